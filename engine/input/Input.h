#pragma once
// Touches and keys of the current frame. The host queues what happened since the last frame;
// at the start of a frame it becomes the frame's input. Fingers held down report Stationary
// until they move or lift. Main thread only.
#include <vector>

#include "engine/core/Math.h"

namespace engine {

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

struct Touch {
    int fingerId = 0;
    Vector2 position;  // screen pixels, origin bottom-left
    TouchPhase phase = TouchPhase::Began;
};

enum class KeyCode { Escape, Space, Return, Backspace, Other };

class InputState {
public:
    void QueueTouch(int fingerId, Vector2 position, TouchPhase phase);
    void QueueKeyDown(KeyCode key);
    void BeginFrame();

    const std::vector<Touch>& touches() const { return touches_; }
    bool KeyDown(KeyCode key) const;

private:
    std::vector<Touch> queued_;
    std::vector<Touch> touches_;
    std::vector<KeyCode> queuedKeys_;
    std::vector<KeyCode> keysDown_;
};

class Input {
public:
    static int touchCount();
    static Touch GetTouch(int index);
    static bool GetKeyDown(KeyCode key);
};

}  // namespace engine
