#pragma once
// Touches and keys of the current frame. The host queues what happened since the last frame;
// at the start of a frame it becomes the frame's input. Fingers held down report Stationary
// until they move or lift. Main thread only.
#include <string>
#include <vector>

#include "engine/core/Math.h"

namespace engine {

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

struct Touch {
    int fingerId = 0;
    Vector2 position;  // screen pixels, origin bottom-left
    TouchPhase phase = TouchPhase::Began;
    Vector2 deltaPosition;  // movement since the last frame (zero in the frame it began)
};

// F2, F9 and F12 are desktop keys for the program's own use (the game's network switch, its ad test
// screen and the log console's stand-in for a four-finger touch).
enum class KeyCode { Escape, Space, Return, Backspace, F2, F9, F12, Other };

class InputState {
public:
    // The running engine's input (made on first use; it begins each frame's input).
    static InputState& Current();

    void QueueTouch(int fingerId, Vector2 position, TouchPhase phase);
    void QueueKeyDown(KeyCode key);
    // Typed text (UTF-8), as the keyboard composed it.
    void QueueText(const std::string& typed);
    void BeginFrame();

    const std::vector<Touch>& touches() const { return touches_; }
    bool KeyDown(KeyCode key) const;
    const std::string& text() const { return text_; }

private:
    std::vector<Touch> queued_;
    std::vector<Touch> touches_;
    std::vector<KeyCode> queuedKeys_;
    std::vector<KeyCode> keysDown_;
    std::string queuedText_;
    std::string text_;
};

class Input {
public:
    static int touchCount();
    static Touch GetTouch(int index);
    static bool GetKeyDown(KeyCode key);
    // The text typed this frame; empty when none.
    static const std::string& inputString();
};

}  // namespace engine
