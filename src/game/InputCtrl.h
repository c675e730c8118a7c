#pragma once
// Touch helpers over the engine's input. Touches are indexed from 0 in the order the engine
// reports them; an index at or beyond the current count reads as "no touch". Main thread only.
#include "engine/core/Math.h"

namespace vyn {

class InputCtrl {
public:
    static bool IsPointerOverUI();
    static bool IsTouchBegin(int touchIdx);
    static bool IsTouchEnd(int touchIdx);
    static bool IsDragging(int touchIdx);
    static bool IsHoldingNotDrag(int touchIdx);
    // Screen pixels; (0, 0) without that touch.
    static engine::Vector2 TouchPosition(int touchIdx);
    static engine::Vector3 TouchPosition(int touchIdx, float z);
    static engine::Vector2 DeltaTouchPosition(int touchIdx);
    static bool IsTouchOnLeftScreen(int touchIdx);
    static bool IsTouchOnTopScreen(int touchIdx);
};

}  // namespace vyn
