#pragma once
// Turns SDL's pointer events into the engine's touches for a host with a touch screen: each finger
// takes the lowest finger number that is free when it goes down and keeps it until it lifts, and
// the left mouse button is finger 0 while it is held (a finger that goes down then takes another
// number; a mouse press while a finger holds 0 is ignored). The mouse events SDL makes up from a
// finger (SDL_TOUCH_MOUSEID) make no touch, since the finger's own events do.
// Main thread only.
#include <array>
#include <cstdint>
#include <optional>

#include <SDL.h>

#include "engine/core/Math.h"
#include "engine/input/Input.h"

namespace engine {

struct PointerTouch {
    int fingerId = 0;
    Vector2 position;  // screen pixels, origin bottom-left
    TouchPhase phase = TouchPhase::Began;
};

class TouchFingers {
public:
    // Fingers held at once; more are ignored until one lifts.
    static constexpr int kMaxFingers = 10;

    TouchFingers() { slots_.fill(kFree); }

    // Whether the event is a pointer event (mouse button or motion, finger down, motion or up):
    // those are this object's to turn into touches.
    static bool IsPointerEvent(const SDL_Event& event);
    // The touch a pointer event makes, if any. Positions: mouse events in the renderer's logical
    // pixels (SDL_RenderSetLogicalSize), finger events normalised over its viewport, both with y
    // running downwards; `screen` is the screen's size in pixels.
    std::optional<PointerTouch> Take(const SDL_Event& event, Vector2 screen);

private:
    static constexpr std::int64_t kFree = -1;
    static constexpr std::int64_t kMouse = -2;

    std::optional<PointerTouch> TakeMouse(const SDL_Event& event, Vector2 screen);
    std::optional<PointerTouch> TakeFinger(const SDL_TouchFingerEvent& finger, Vector2 screen);
    int SlotOf(std::int64_t holder) const;
    int FreeSlot() const;

    // What holds each finger number: an SDL finger id, the mouse, or nothing.
    std::array<std::int64_t, kMaxFingers> slots_;
};

}  // namespace engine
