#pragma once
// The live ray-cast targets of the interface in draw order, with the screen bounds of their
// rectangles, kept between hit tests: the list is rebuilt when the world's hierarchy changed since
// (World::hierarchyVersion), the bounds when the layout changed (World::layoutVersion). A hit test
// then asks only the graphics whose bounds hold the point. Answers are those of a walk over
// GraphicsInDrawOrder at the time of the call. Main thread only.
#include <cstdint>
#include <vector>

#include "engine/core/Math.h"
#include "engine/ui/Graphic.h"

namespace engine {

class World;

class RaycastTargets {
public:
    // The topmost target hit at the screen point (inside what the masks leave of it), or none.
    Graphic* TopHit(Vector2 screenPoint);
    // Every target hit at the point, topmost first.
    std::vector<Graphic*> AllHits(Vector2 screenPoint);

private:
    void Refresh();
    void RefreshBounds();
    // Whether the target at `index` is hit at the point; its bounds hold the point.
    bool Hits(size_t index, Vector2 screenPoint) const;
    // The index past the topmost target below `end` whose bounds hold the point; 0 when none.
    size_t NextCandidate(size_t end, Vector2 screenPoint) const;
    bool Holds(size_t index, Vector2 screenPoint) const;
    // Whether any of the kBlock bounds from `begin` on holds the point.
    bool BlockHolds(size_t begin, Vector2 screenPoint) const;

    static constexpr size_t kBlock = 16;

    World* world_ = nullptr;
    std::uint64_t hierarchyVersion_ = 0;
    std::uint64_t layoutVersion_ = 0;
    bool boundsCurrent_ = false;
    std::vector<Graphic*> targets_;  // bottom first
    std::vector<bool> masked_;       // whether a mask may clip the target
    // The screen bounds of each target's rectangle, a little widened so that rounding never
    // rejects a point on an edge; empty for a graphic without a rectangle, which is never hit.
    std::vector<float> minX_, minY_, maxX_, maxY_;
};

}  // namespace engine
