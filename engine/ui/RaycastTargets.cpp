#include "engine/ui/RaycastTargets.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/ui/Canvas.h"
#include "engine/ui/DrawOrder.h"
#include "engine/ui/RectMask2D.h"
#include "engine/world/ComponentCasts.h"
#include "engine/world/GameObject.h"
#include "engine/world/World.h"

namespace engine {

namespace {
// The objects a subtree may have for a look into it to be cheaper than measuring bounds again.
constexpr size_t kSubtreeWalk = 64;

// Whether a mask sits on the graphic's object or an ancestor (enabled or not: enabling one is a
// change of the hierarchy, and the clip reads its state when it tests).
bool UnderMask(const Graphic& graphic) {
    for (const Transform* t = &graphic.transform(); t; t = t->parent())
        if (t->gameObject().GetComponent<RectMask2D>()) return true;
    return false;
}

// Whether a change of the object's activation or of its components' state can change the
// targets: it carries a target, a canvas (which sorts and hides) or a mask.
bool MattersForTargets(const GameObject& object, ComponentCasts& casts) {
    for (const auto& component : object.components()) {
        Component* c = component.get();
        if (const Graphic* graphic = casts.Cast<Graphic>(c); graphic && graphic->raycastTarget()) return true;
        if (casts.Cast<Canvas>(c) || casts.Cast<RectMask2D>(c)) return true;
    }
    return false;
}

// Whether a target may hang at or below the transform: false only when a short walk of its
// subtree meets no graphic that takes touches.
bool MayHoldTargets(const Transform& transform, ComponentCasts& casts, size_t& budget) {
    if (budget == 0) return true;
    --budget;
    for (const auto& component : transform.gameObject().components())
        if (const Graphic* graphic = casts.Cast<Graphic>(component.get());
            graphic && graphic->raycastTarget())
            return true;
    for (const Transform* child : transform.children())
        if (MayHoldTargets(*child, casts, budget)) return true;
    return false;
}
}  // namespace

void RaycastTargets::Refresh() {
    World& world = World::Current();
    if (world_ != &world || hierarchyVersion_ != world.hierarchyVersion()) {
        if (world_ != &world || !OnlyUnrelatedObjectsChanged(world)) Rebuild();
        world_ = &world;
        hierarchyVersion_ = world.hierarchyVersion();
    }
    if (!boundsCurrent_) {
        RefreshBounds();
    } else if (layoutVersion_ != world.layoutVersion()) {
        scratchTransforms_.clear();
        if (world.LayoutChangesSince(layoutVersion_, scratchTransforms_) &&
            scratchTransforms_.size() <= kMaxMovedTransforms) {
            // Moves of small subtrees without targets change no bounds.
            ComponentCasts& casts = ComponentCasts::Current();
            std::erase_if(scratchTransforms_, [&](const Transform* moved) {
                size_t budget = kSubtreeWalk;
                return !MayHoldTargets(*moved, casts, budget);
            });
            if (!scratchTransforms_.empty()) RefreshBoundsBelow(scratchTransforms_);
        } else {
            RefreshBounds();
        }
    }
    layoutVersion_ = world.layoutVersion();
    boundsCurrent_ = true;
}

bool RaycastTargets::OnlyUnrelatedObjectsChanged(const World& world) {
    scratchObjects_.clear();
    if (!world.ObjectChangesSince(hierarchyVersion_, scratchObjects_)) return false;
    ComponentCasts& casts = ComponentCasts::Current();
    for (const GameObject* object : scratchObjects_)
        if (MattersForTargets(*object, casts)) return false;
    return true;
}

void RaycastTargets::Rebuild() {
    boundsCurrent_ = false;
    targets_.clear();
    masked_.clear();
    for (Graphic* graphic : GraphicsInDrawOrder()) {
        if (!graphic->raycastTarget()) continue;
        targets_.push_back(graphic);
        masked_.push_back(UnderMask(*graphic));
    }
}

void RaycastTargets::RefreshBounds() {
    const size_t count = targets_.size();
    minX_.resize(count);
    minY_.resize(count);
    maxX_.resize(count);
    maxY_.resize(count);
    for (size_t i = 0; i < count; ++i)
        MeasureBounds(i);
    RefreshGrid();
}

void RaycastTargets::RefreshBoundsBelow(const std::vector<Transform*>& moved) {
    bool changed = false;
    for (size_t i = 0; i < targets_.size(); ++i) {
        bool below = false;
        for (const Transform* t = &targets_[i]->transform(); t && !below; t = t->parent())
            below = std::find(moved.begin(), moved.end(), t) != moved.end();
        if (!below) continue;
        const float before[] = {minX_[i], minY_[i], maxX_[i], maxY_[i]};
        MeasureBounds(i);
        changed |=
            before[0] != minX_[i] || before[1] != minY_[i] || before[2] != maxX_[i] || before[3] != maxY_[i];
    }
    if (changed) RefreshGrid();
}

void RaycastTargets::MeasureBounds(size_t i) {
    const RectTransform* rect = targets_[i]->transform().asRect();
    if (!rect) {
        minX_[i] = minY_[i] = std::numeric_limits<float>::infinity();
        maxX_[i] = maxY_[i] = -std::numeric_limits<float>::infinity();
        return;
    }
    const Rect bounds = rect->worldRect();
    const float size =
        std::max({std::abs(bounds.x), std::abs(bounds.y), std::abs(bounds.xMax()), std::abs(bounds.yMax())});
    const float margin = 0.5f + 1e-4f * size;
    minX_[i] = bounds.x - margin;
    minY_[i] = bounds.y - margin;
    maxX_[i] = bounds.xMax() + margin;
    maxY_[i] = bounds.yMax() + margin;
}

bool RaycastTargets::Holds(size_t index, Vector2 p) const {
    return p.x >= minX_[index] && p.x <= maxX_[index] && p.y >= minY_[index] && p.y <= maxY_[index];
}

namespace {
// The cell along one axis of a coordinate: monotonic in the coordinate, so that bounds that hold a
// point reach into the point's cell; NaN goes to the first cell.
size_t CellAlong(float coordinate, float origin, float cellsPerUnit, size_t cells) {
    const float at = (coordinate - origin) * cellsPerUnit;
    if (!(at >= 0)) return 0;
    if (at >= static_cast<float>(cells)) return cells - 1;
    return std::min(static_cast<size_t>(at), cells - 1);
}
}  // namespace

size_t RaycastTargets::ColumnOf(float x) const {
    return CellAlong(x, gridX_, columnsPerUnit_, columns_);
}
size_t RaycastTargets::RowOf(float y) const {
    return CellAlong(y, gridY_, rowsPerUnit_, rows_);
}

void RaycastTargets::RefreshGrid() {
    columns_ = rows_ = 0;
    cellStart_.assign(1, 0);
    cellTargets_.clear();
    const size_t count = targets_.size();
    float left = std::numeric_limits<float>::infinity(), bottom = left;
    float right = -left, top = -left;
    size_t placed = 0;
    for (size_t i = 0; i < count; ++i) {
        if (!(minX_[i] <= maxX_[i] && minY_[i] <= maxY_[i])) continue;  // never hit
        left = std::min(left, minX_[i]);
        bottom = std::min(bottom, minY_[i]);
        right = std::max(right, maxX_[i]);
        top = std::max(top, maxY_[i]);
        ++placed;
    }
    if (placed == 0) return;

    // About one cell per target, shaped like the area they cover; coarser while large targets,
    // listed in every cell they reach, would make the lists much longer than the targets.
    const float width = std::max(right - left, 1.0f);
    const float height = std::max(top - bottom, 1.0f);
    const double cells = static_cast<double>(std::clamp<size_t>(placed, 1, kMaxCells));
    size_t columns = std::clamp<size_t>(static_cast<size_t>(std::sqrt(cells * width / height)), 1, kMaxCells);
    size_t rows = std::clamp<size_t>(static_cast<size_t>(cells / static_cast<double>(columns)), 1, kMaxCells);
    std::vector<std::uint32_t> counts;
    while (true) {
        gridX_ = left;
        gridY_ = bottom;
        columns_ = columns;
        rows_ = rows;
        columnsPerUnit_ = static_cast<float>(columns) / width;
        rowsPerUnit_ = static_cast<float>(rows) / height;
        counts.assign(columns * rows, 0);
        size_t entries = 0;
        for (size_t i = 0; i < count; ++i)
            ForEachCellOf(i, [&](size_t cell) {
                ++counts[cell];
                ++entries;
            });
        if (entries <= kEntriesPerTarget * placed + columns * rows || (columns == 1 && rows == 1)) break;
        columns = (columns + 1) / 2;
        rows = (rows + 1) / 2;
    }

    cellStart_.assign(columns_ * rows_ + 1, 0);
    for (size_t cell = 0; cell < counts.size(); ++cell)
        cellStart_[cell + 1] = cellStart_[cell] + counts[cell];
    cellTargets_.resize(cellStart_.back());
    std::vector<std::uint32_t> next(cellStart_.begin(), cellStart_.end() - 1);
    for (size_t i = 0; i < count; ++i)
        ForEachCellOf(i, [&](size_t cell) { cellTargets_[next[cell]++] = static_cast<std::uint32_t>(i); });
}

bool RaycastTargets::Hits(size_t index, Vector2 screenPoint) const {
    const Graphic& graphic = *targets_[index];
    return graphic.Raycast(screenPoint) && (!masked_[index] || InsideClip(graphic, screenPoint));
}

template <class Visit>
void RaycastTargets::ForEachCandidate(Vector2 screenPoint, Visit&& visit) const {
    if (columns_ == 0) return;
    const size_t cell = RowOf(screenPoint.y) * columns_ + ColumnOf(screenPoint.x);
    for (std::uint32_t k = cellStart_[cell + 1]; k > cellStart_[cell]; --k) {
        const std::uint32_t index = cellTargets_[k - 1];
        if (Holds(index, screenPoint) && !visit(index)) return;
    }
}

Graphic* RaycastTargets::TopHit(Vector2 screenPoint) {
    Refresh();
    Graphic* top = nullptr;
    ForEachCandidate(screenPoint, [&](size_t index) {
        if (!Hits(index, screenPoint)) return true;
        top = targets_[index];
        return false;
    });
    return top;
}

std::vector<Graphic*> RaycastTargets::AllHits(Vector2 screenPoint) {
    Refresh();
    std::vector<Graphic*> hits;
    ForEachCandidate(screenPoint, [&](size_t index) {
        if (Hits(index, screenPoint)) hits.push_back(targets_[index]);
        return true;
    });
    return hits;
}

}  // namespace engine
