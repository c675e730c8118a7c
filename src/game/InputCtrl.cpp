/*
 * Answers questions about touches from the engine's current input and keeps no state of its own.
 * The phase tests and position reads check the index with HasTouch before they call GetTouch, so a
 * missing touch gives false or a zero vector. A touch has one phase at a time, so at most one of
 * the begin, end, drag and hold tests is true for it.
 */
#include "game/InputCtrl.h"

#include "engine/core/Application.h"
#include "engine/graphics/Camera.h"
#include "engine/input/Input.h"
#include "engine/ui/EventSystem.h"

namespace vyn {

namespace {
bool HasTouch(int touchIdx) {
    // With two touches, indices 0 and 1 pass, while 2 and negative ones are refused.
    return touchIdx >= 0 && touchIdx < engine::Input::touchCount();
}

engine::TouchPhase Phase(int touchIdx) {
    return engine::Input::GetTouch(touchIdx).phase;
}

bool RaycastHits(engine::EventSystem& events, engine::Vector2 point) {
    return !events.RaycastAll(point).empty();
}
}  // namespace

bool InputCtrl::IsPointerOverUI() {
    engine::EventSystem* events = engine::EventSystem::current();
    if (!events) return false;
    // This query covers pointer 0 only; the loop below raycasts at each touch, so a second finger
    // over the UI counts too.
    if (events->IsPointerOverGameObject(0)) return true;
    const int count = engine::Input::touchCount();
    // Without touches the pointer is the mouse, which the engine reports as touch 0 while pressed.
    if (count == 0) return false;
    for (int i = 0; i < count; ++i)
        if (RaycastHits(*events, engine::Input::GetTouch(i).position)) return true;
    return false;
}

bool InputCtrl::IsTouchBegin(int touchIdx) {
    return HasTouch(touchIdx) && Phase(touchIdx) == engine::TouchPhase::Began;
}

bool InputCtrl::IsTouchEnd(int touchIdx) {
    if (!HasTouch(touchIdx)) return false;
    const engine::TouchPhase phase = Phase(touchIdx);
    // A cancelled touch counts as ended, so whoever waits for the end is also told when the system
    // takes the touch away.
    return phase == engine::TouchPhase::Ended || phase == engine::TouchPhase::Canceled;
}

bool InputCtrl::IsDragging(int touchIdx) {
    return HasTouch(touchIdx) && Phase(touchIdx) == engine::TouchPhase::Moved;
}

bool InputCtrl::IsHoldingNotDrag(int touchIdx) {
    // The frame in which a touch begins counts as neither holding nor dragging.
    return HasTouch(touchIdx) && Phase(touchIdx) == engine::TouchPhase::Stationary;
}

engine::Vector2 InputCtrl::TouchPosition(int touchIdx) {
    return HasTouch(touchIdx) ? engine::Input::GetTouch(touchIdx).position : engine::Vector2{0, 0};
}

engine::Vector3 InputCtrl::TouchPosition(int touchIdx, float z) {
    const engine::Vector2 p = TouchPosition(touchIdx);
    // z passes through unchanged, so a caller can supply the camera distance that
    // ScreenToWorldPoint expects.
    return {p.x, p.y, z};
}

engine::Vector2 InputCtrl::DeltaTouchPosition(int touchIdx) {
    return HasTouch(touchIdx) ? engine::Input::GetTouch(touchIdx).deltaPosition : engine::Vector2{0, 0};
}

bool InputCtrl::IsTouchOnLeftScreen(int touchIdx) {
    if (!engine::Camera::main() || engine::Screen::width() <= 0) return false;
    // The cast keeps the division fractional: at width 1000, x = 499 gives 0.499 and is left,
    // while x = 500 gives 0.5 and is not.
    return TouchPosition(touchIdx).x / static_cast<float>(engine::Screen::width()) < 0.5f;
}

bool InputCtrl::IsTouchOnTopScreen(int touchIdx) {
    if (!engine::Camera::main() || engine::Screen::height() <= 0) return false;
    // Screen y grows upward, so the top half lies above 0.5; the exact middle does not count.
    return TouchPosition(touchIdx).y / static_cast<float>(engine::Screen::height()) > 0.5f;
}

}  // namespace vyn
