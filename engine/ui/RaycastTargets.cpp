#include "engine/ui/RaycastTargets.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/ui/DrawOrder.h"
#include "engine/ui/RectMask2D.h"
#include "engine/world/GameObject.h"
#include "engine/world/World.h"

namespace engine {

namespace {
// Whether a mask sits on the graphic's object or an ancestor (enabled or not: enabling one is a
// change of the hierarchy, and the clip reads its state when it tests).
bool UnderMask(const Graphic& graphic) {
    for (const Transform* t = &graphic.transform(); t; t = t->parent())
        if (t->gameObject().GetComponent<RectMask2D>()) return true;
    return false;
}
}  // namespace

void RaycastTargets::Refresh() {
    World& world = World::Current();
    if (world_ != &world || hierarchyVersion_ != world.hierarchyVersion()) {
        world_ = &world;
        hierarchyVersion_ = world.hierarchyVersion();
        boundsCurrent_ = false;
        targets_.clear();
        masked_.clear();
        for (Graphic* graphic : GraphicsInDrawOrder()) {
            if (!graphic->raycastTarget()) continue;
            targets_.push_back(graphic);
            masked_.push_back(UnderMask(*graphic));
        }
    }
    if (!boundsCurrent_ || layoutVersion_ != world.layoutVersion()) {
        layoutVersion_ = world.layoutVersion();
        boundsCurrent_ = true;
        RefreshBounds();
    }
}

void RaycastTargets::RefreshBounds() {
    const size_t count = targets_.size();
    minX_.resize(count);
    minY_.resize(count);
    maxX_.resize(count);
    maxY_.resize(count);
    for (size_t i = 0; i < count; ++i) {
        const RectTransform* rect = targets_[i]->transform().asRect();
        if (!rect) {
            minX_[i] = minY_[i] = std::numeric_limits<float>::infinity();
            maxX_[i] = maxY_[i] = -std::numeric_limits<float>::infinity();
            continue;
        }
        const Rect bounds = rect->worldRect();
        const float size = std::max(
            {std::abs(bounds.x), std::abs(bounds.y), std::abs(bounds.xMax()), std::abs(bounds.yMax())});
        const float margin = 0.5f + 1e-4f * size;
        minX_[i] = bounds.x - margin;
        minY_[i] = bounds.y - margin;
        maxX_[i] = bounds.xMax() + margin;
        maxY_[i] = bounds.yMax() + margin;
    }
}

bool RaycastTargets::Holds(size_t index, Vector2 p) const {
    return p.x >= minX_[index] && p.x <= maxX_[index] && p.y >= minY_[index] && p.y <= maxY_[index];
}

bool RaycastTargets::BlockHolds(size_t begin, Vector2 p) const {
    // A fixed count without branches, so that the compiler tests the bounds side by side.
    const float* minX = minX_.data() + begin;
    const float* maxX = maxX_.data() + begin;
    const float* minY = minY_.data() + begin;
    const float* maxY = maxY_.data() + begin;
    int holding = 0;
    for (size_t i = 0; i < kBlock; ++i)
        holding += static_cast<int>(p.x >= minX[i]) & static_cast<int>(p.x <= maxX[i]) &
                   static_cast<int>(p.y >= minY[i]) & static_cast<int>(p.y <= maxY[i]);
    return holding != 0;
}

size_t RaycastTargets::NextCandidate(size_t end, Vector2 p) const {
    // Most bounds miss the point: whole blocks are passed over while none holds it.
    while (end >= kBlock && !BlockHolds(end - kBlock, p))
        end -= kBlock;
    for (size_t i = end; i > 0; --i)
        if (Holds(i - 1, p)) return i;
    return 0;
}

bool RaycastTargets::Hits(size_t index, Vector2 screenPoint) const {
    const Graphic& graphic = *targets_[index];
    return graphic.Raycast(screenPoint) && (!masked_[index] || InsideClip(graphic, screenPoint));
}

Graphic* RaycastTargets::TopHit(Vector2 screenPoint) {
    Refresh();
    for (size_t end = NextCandidate(targets_.size(), screenPoint); end > 0;
         end = NextCandidate(end - 1, screenPoint))
        if (Hits(end - 1, screenPoint)) return targets_[end - 1];
    return nullptr;
}

std::vector<Graphic*> RaycastTargets::AllHits(Vector2 screenPoint) {
    Refresh();
    std::vector<Graphic*> hits;
    for (size_t end = NextCandidate(targets_.size(), screenPoint); end > 0;
         end = NextCandidate(end - 1, screenPoint))
        if (Hits(end - 1, screenPoint)) hits.push_back(targets_[end - 1]);
    return hits;
}

}  // namespace engine
