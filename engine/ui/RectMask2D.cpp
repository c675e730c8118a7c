/*
 * Works out what rectangle the masks leave of a graphic and tests points against it. Each call
 * walks the parents afresh; no result is kept.
 */
#include "engine/ui/RectMask2D.h"

#include <algorithm>

#include "engine/ui/RectTransform.h"
#include "engine/world/GameObject.h"

namespace engine {

namespace {
Rect Overlap(const Rect& a, const Rect& b) {
    const float x = std::max(a.x, b.x);
    const float y = std::max(a.y, b.y);
    const float right = std::min(a.xMax(), b.xMax());
    const float top = std::min(a.yMax(), b.yMax());
    // Disjoint inputs give zero size, not a negative one: spans 0 to 10 and 20 to 30 give x 20,
    // width 0.
    return {x, y, std::max(0.0f, right - x), std::max(0.0f, top - y)};
}
}  // namespace

std::optional<Rect> ClipRectOf(const Graphic& graphic) {
    std::optional<Rect> clip;
    for (const Transform* t = &graphic.transform(); t; t = t->parent()) {
        const auto* mask = t->gameObject().GetComponent<RectMask2D>();
        const RectTransform* rect = t->asRect();
        if (!mask || !mask->enabled() || !rect) continue;
        const Rect bounds = rect->worldRect();
        // An empty overlap is still a value, so it stays distinct from having no mask at all.
        clip = clip ? Overlap(*clip, bounds) : bounds;
    }
    return clip;
}

bool InsideClip(const Graphic& graphic, Vector2 screenPoint) {
    const std::optional<Rect> clip = ClipRectOf(graphic);
    if (!clip) return true;
    return screenPoint.x >= clip->x && screenPoint.x <= clip->xMax() && screenPoint.y >= clip->y &&
           screenPoint.y <= clip->yMax();
}

}  // namespace engine
