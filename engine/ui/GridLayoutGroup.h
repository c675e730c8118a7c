#pragma once
// Places the active children of its element in a grid of equal cells, from the top-left corner,
// row by row. Disabling the component leaves the children where they are, so a screen can switch
// the grid off and move its cells by hand. Main thread only.
#include "engine/ui/RectTransform.h"
#include "engine/world/Component.h"

namespace engine {

struct RectOffset {
    float left = 0, right = 0, top = 0, bottom = 0;
};

class GridLayoutGroup : public Component {
public:
    enum class Constraint { Flexible, FixedColumnCount };

    Vector2 cellSize{100, 100};
    Vector2 spacing{0, 0};
    RectOffset padding;
    Constraint constraint = Constraint::Flexible;
    int constraintCount = 2;

    // Columns of the grid: the constraint's count, or as many as fit the width (at least 1).
    int ColumnCount() const;
    // Places the children now.
    void SetLayout();

protected:
    void OnEnable() override;
    void OnDisable() override;
    void LateUpdate() override { SetLayout(); }
};

// Rebuilds layouts at once instead of waiting for the frame's update.
class LayoutRebuilder {
public:
    // Every enabled layout group on the element and below it.
    static void ForceRebuildLayoutImmediate(RectTransform& element);
};

}  // namespace engine
