/*
 * Translates SDL mouse and finger events into numbered touches with y running upwards. Take sorts
 * an event by type and passes it to the mouse or finger path, and both share slots_, where the
 * index is the engine's finger number and the value says who holds it. A down event claims a slot,
 * motion is reported only for a holder, and an up event frees the slot, so the events must be
 * given in the order they arrived.
 */
#include "engine/host/sdl/TouchFingers.h"

namespace engine {

bool TouchFingers::IsPointerEvent(const SDL_Event& event) {
    switch (event.type) {
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
        case SDL_MOUSEMOTION:
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP:
            return true;
        default:
            return false;
    }
}

std::optional<PointerTouch> TouchFingers::Take(const SDL_Event& event, Vector2 screen) {
    switch (event.type) {
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
        case SDL_MOUSEMOTION:
            return TakeMouse(event, screen);
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP:
            return TakeFinger(event.tfinger, screen);
        default:
            return std::nullopt;
    }
}

std::optional<PointerTouch> TouchFingers::TakeMouse(const SDL_Event& event, Vector2 screen) {
    if (event.type == SDL_MOUSEMOTION) {
        // Drops motion made up from a finger, and also hovering or a drag whose press was refused,
        // since slot 0 is not the mouse's then.
        if (event.motion.which == SDL_TOUCH_MOUSEID || slots_[0] != kMouse) return std::nullopt;
        return PointerTouch{
            0,
            {static_cast<float>(event.motion.x), screen.y - static_cast<float>(event.motion.y)},
            TouchPhase::Moved};
    }
    const SDL_MouseButtonEvent& button = event.button;
    if (button.which == SDL_TOUCH_MOUSEID || button.button != SDL_BUTTON_LEFT) return std::nullopt;
    const Vector2 position{static_cast<float>(button.x), screen.y - static_cast<float>(button.y)};
    if (event.type == SDL_MOUSEBUTTONDOWN) {
        // The mouse can use slot 0 only. If a finger has it, the whole press is ignored, because
        // its motion and release fail the kMouse checks too.
        if (slots_[0] != kFree) return std::nullopt;
        slots_[0] = kMouse;
        return PointerTouch{0, position, TouchPhase::Began};
    }
    if (slots_[0] != kMouse) return std::nullopt;
    slots_[0] = kFree;
    return PointerTouch{0, position, TouchPhase::Ended};
}

std::optional<PointerTouch> TouchFingers::TakeFinger(const SDL_TouchFingerEvent& finger, Vector2 screen) {
    // SDL gives finger positions as shares of the screen. On a screen of 1000 by 500, a finger at
    // (0.25, 0.2) lands at (250, 400).
    const Vector2 position{finger.x * screen.x, (1.0f - finger.y) * screen.y};
    const std::int64_t id = finger.fingerId;
    int slot = SlotOf(id);
    if (finger.type == SDL_FINGERDOWN) {
        // A finger that goes down again without having lifted (a lost up event) starts anew.
        if (slot < 0) slot = FreeSlot();
        // All slots are taken. The finger stays unknown, so its later motion and up events end at
        // the check below.
        if (slot < 0) return std::nullopt;
        slots_[static_cast<size_t>(slot)] = id;
        return PointerTouch{slot, position, TouchPhase::Began};
    }
    if (slot < 0) return std::nullopt;
    if (finger.type == SDL_FINGERMOTION) return PointerTouch{slot, position, TouchPhase::Moved};
    slots_[static_cast<size_t>(slot)] = kFree;
    return PointerTouch{slot, position, TouchPhase::Ended};
}

// Searches from 0 upwards, so a search for kFree yields the lowest free number. That is how
// FreeSlot works.
int TouchFingers::SlotOf(std::int64_t holder) const {
    for (int i = 0; i < kMaxFingers; ++i)
        if (slots_[static_cast<size_t>(i)] == holder) return i;
    return -1;
}

int TouchFingers::FreeSlot() const {
    return SlotOf(kFree);
}

}  // namespace engine
