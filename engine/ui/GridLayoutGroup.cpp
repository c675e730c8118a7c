/*
 * Computes cell positions from a running index over the active children, writing anchors, size and
 * position into each. The grid is laid out again on enabling and every late update, so manual
 * moves last only while it is disabled.
 */
#include "engine/ui/GridLayoutGroup.h"

#include <algorithm>
#include <cmath>

#include "engine/world/GameObject.h"
#include "engine/world/LiveSet.h"

namespace engine {

int GridLayoutGroup::ColumnCount() const {
    if (constraint == Constraint::FixedColumnCount) return std::max(constraintCount, 1);
    const auto* rect = dynamic_cast<const RectTransform*>(&transform());
    if (!rect) return 1;
    const float width = rect->rect().width - padding.left - padding.right;
    const float step = cellSize.x + spacing.x;
    if (step <= 0) return 1;
    // A row of n cells has n - 1 gaps, hence the extra spacing. Width 430 with cells of 100 and
    // spacing 10 gives 440 / 110 = 4 columns.
    return std::max(1, static_cast<int>(std::floor((width + spacing.x) / step)));
}

void GridLayoutGroup::SetLayout() {
    const auto* rect = dynamic_cast<const RectTransform*>(&transform());
    if (!rect) return;
    const int columns = ColumnCount();
    int index = 0;
    for (Transform* child : rect->children()) {
        auto* cell = dynamic_cast<RectTransform*>(child);
        // Skipped children take no index, so they leave no hole.
        if (!cell || !cell->gameObject().activeSelf()) continue;
        const int column = index % columns;
        const int row = index / columns;
        ++index;
        cell->SetAnchors({0, 1}, {0, 1});
        cell->SetSizeDelta(cellSize);
        const Vector2 pivot = cell->pivot();
        const float x =
            padding.left + static_cast<float>(column) * (cellSize.x + spacing.x) + pivot.x * cellSize.x;
        const float y =
            padding.top + static_cast<float>(row) * (cellSize.y + spacing.y) + (1 - pivot.y) * cellSize.y;
        // Anchored at the top left, y grows upwards, hence the minus. With those sizes, no padding
        // and centred pivots, index 5 lands at (160, -160).
        cell->SetAnchoredPosition({x, -y});
    }
}

void LayoutRebuilder::ForceRebuildLayoutImmediate(RectTransform& element) {
    for (GridLayoutGroup* grid : element.gameObject().GetComponentsInChildren<GridLayoutGroup>())
        if (grid->enabled()) grid->SetLayout();
}

void GridLayoutGroup::OnEnable() {
    LiveSet<GridLayoutGroup>::Add(this);
    SetLayout();
}

void GridLayoutGroup::OnDisable() {
    LiveSet<GridLayoutGroup>::Remove(this);
}

}  // namespace engine
