/*
 * Turns each frame's touches into clicks, following one finger at a time. Update claims a finger
 * that goes down on the collider in pressedFinger_, holds it until it ends or is canceled, and
 * raises onClick if it also ends on the collider.
 */
#include "ui/Button3D.h"

#include <algorithm>

#include "engine/graphics/Camera.h"
#include "engine/graphics/Renderer.h"
#include "engine/input/Input.h"
#include "engine/world/GameObject.h"

namespace vyn {

void Button3D::SetContentText(const std::string& s) {
    if (contentText) contentText->SetText(s);
}

void Button3D::SetState(bool interact) {
    interactable = interact;
    if (disableMask) disableMask->SetActive(!interact);
}

bool Button3D::IsUnder(engine::Vector2 screenPoint) const {
    const engine::Camera* camera = engine::Camera::main();
    const auto* collider = GetComponent<engine::BoxCollider>();
    if (!camera || !collider) return false;
    // Only x and y are tested, so depth does not matter.
    const engine::Vector3 world = camera->ScreenToWorldPoint({screenPoint.x, screenPoint.y, 0});
    return collider->ContainsWorldPoint({world.x, world.y});
}

bool Button3D::WasHeld(int fingerId) const {
    return std::find(heldFingers_.begin(), heldFingers_.end(), fingerId) != heldFingers_.end();
}

void Button3D::Update() {
    std::vector<int> held;
    for (int i = 0; i < engine::Input::touchCount(); ++i) {
        const engine::Touch touch = engine::Input::GetTouch(i);
        const bool began = touch.phase == engine::TouchPhase::Began;
        const bool ended = touch.phase == engine::TouchPhase::Ended;
        const bool canceled = touch.phase == engine::TouchPhase::Canceled;
        if (!ended && !canceled) held.push_back(touch.fingerId);
        // A press and release within one frame arrives as an end alone.
        const bool pressed = began || (ended && !WasHeld(touch.fingerId));
        // While one finger is claimed, no other can take its place. A lone end is claimed here and
        // released below in the same pass.
        if (pressed && !pressedFinger_ && IsUnder(touch.position)) pressedFinger_ = touch.fingerId;
        if (canceled && pressedFinger_ == touch.fingerId) pressedFinger_.reset();
        if (!ended || pressedFinger_ != touch.fingerId) continue;
        pressedFinger_.reset();
        // Interactable is read at release only, so a press made while disabled still clicks if
        // enabled by then.
        if (interactable && IsUnder(touch.position)) onClick.Raise();
    }
    // Replaced only after the loop, since WasHeld must see the previous frame's fingers.
    heldFingers_ = std::move(held);
}

}  // namespace vyn
