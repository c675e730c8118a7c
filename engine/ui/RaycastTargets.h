#pragma once
// The live ray-cast targets of the interface in draw order, with the screen bounds of their
// rectangles, kept between hit tests: the list is rebuilt when the world's hierarchy changed since
// (World::hierarchyVersion), unless every change concerned objects that carry no target, canvas
// or mask; the bounds are measured again when the layout changed (World::layoutVersion), only
// those of the targets below the moved transforms when the world names them. The bounds
// are sorted into a grid of screen cells, each listing the targets whose bounds reach into it, so
// a hit test asks only the graphics of the point's cell whose bounds hold the point. Answers are
// those of a walk over GraphicsInDrawOrder at the time of the call. Main thread only.
#include <cstdint>
#include <vector>

#include "engine/core/Math.h"
#include "engine/ui/Graphic.h"

namespace engine {

class GameObject;
class Transform;
class World;

class RaycastTargets {
public:
    // The topmost target hit at the screen point (inside what the masks leave of it), or none.
    Graphic* TopHit(Vector2 screenPoint);
    // Every target hit at the point, topmost first.
    std::vector<Graphic*> AllHits(Vector2 screenPoint);

private:
    void Refresh();
    // Whether every change since the list was made concerned objects that carry nothing the list
    // depends on.
    bool OnlyUnrelatedObjectsChanged(const World& world);
    void Rebuild();
    void RefreshBounds();
    void RefreshBoundsBelow(const std::vector<Transform*>& moved);
    void MeasureBounds(size_t index);
    void RefreshGrid();
    // Whether the target at `index` is hit at the point; its bounds hold the point.
    bool Hits(size_t index, Vector2 screenPoint) const;
    bool Holds(size_t index, Vector2 screenPoint) const;
    // The cell of the grid that holds a point, the nearest one for a point outside the grid.
    size_t ColumnOf(float x) const;
    size_t RowOf(float y) const;
    // Calls fn(cell) for every cell of the grid that target i's bounds touch; a target
    // without bounds touches none.
    template <class Fn>
    void ForEachCellOf(size_t i, Fn&& fn) const {
        if (!(minX_[i] <= maxX_[i] && minY_[i] <= maxY_[i])) return;
        const size_t c0 = ColumnOf(minX_[i]), c1 = ColumnOf(maxX_[i]);
        const size_t r0 = RowOf(minY_[i]), r1 = RowOf(maxY_[i]);
        for (size_t r = r0; r <= r1; ++r)
            for (size_t c = c0; c <= c1; ++c)
                fn(r * columns_ + c);
    }
    // Visits the targets of the point's cell whose bounds hold the point, topmost first, until
    // `visit` returns false.
    template <class Visit>
    void ForEachCandidate(Vector2 screenPoint, Visit&& visit) const;

    static constexpr size_t kMaxCells = 4096;
    static constexpr size_t kEntriesPerTarget = 8;
    // Past this many moved transforms every bound is measured again.
    static constexpr size_t kMaxMovedTransforms = 16;

    World* world_ = nullptr;
    std::uint64_t hierarchyVersion_ = 0;
    std::uint64_t layoutVersion_ = 0;
    bool boundsCurrent_ = false;
    std::vector<Graphic*> targets_;  // bottom first
    std::vector<bool> masked_;       // whether a mask may clip the target
    // The screen bounds of each target's rectangle, a little widened so that rounding never
    // rejects a point on an edge; empty for a graphic without a rectangle, which is never hit.
    std::vector<float> minX_, minY_, maxX_, maxY_;
    // The grid over the bounds of all targets: `columns_` by `rows_` cells from (gridX_, gridY_),
    // row by row; the targets of cell c are cellTargets_[cellStart_[c] .. cellStart_[c + 1]),
    // bottom first.
    float gridX_ = 0, gridY_ = 0;
    float columnsPerUnit_ = 0, rowsPerUnit_ = 0;
    size_t columns_ = 0, rows_ = 0;
    std::vector<std::uint32_t> cellStart_;
    std::vector<std::uint32_t> cellTargets_;
    // Kept so that a refresh does not allocate.
    std::vector<GameObject*> scratchObjects_;
    std::vector<Transform*> scratchTransforms_;
};

}  // namespace engine
