/*
 * Turns queued touches, keys and text into one frame's input. The Queue calls only append;
 * BeginFrame, run in the engine's Input phase, merges them into the current state and empties the
 * queues. The static Input calls read that state, so an event queued after the phase shows up in
 * the next frame.
 */
#include "engine/input/Input.h"

#include <algorithm>

#include "engine/core/Engine.h"

namespace engine {

namespace {
// The running engine's input, fed at the start of each frame.
struct RunInput {
    InputState state;
    // The handler captures this, so the object must stay at one address while subscribed.
    Connection beginFrame =
        Engine::Current().phase(FramePhase::Input).Subscribe([this] { state.BeginFrame(); });
};
}  // namespace

InputState& InputState::Current() {
    return Engine::Current().state().Get<RunInput>().state;
}

void InputState::QueueTouch(int fingerId, Vector2 position, TouchPhase phase) {
    queued_.push_back({fingerId, position, phase, {}});
}

void InputState::QueueKeyDown(KeyCode key) {
    queuedKeys_.push_back(key);
}

void InputState::QueueText(const std::string& typed) {
    queuedText_ += typed;
}

void InputState::BeginFrame() {
    // Fingers still down from the last frame carry on as Stationary unless an event says otherwise.
    std::vector<Touch> next;
    for (const Touch& touch : touches_) {
        // A lifted or cancelled finger is reported for one frame, then dropped here.
        if (touch.phase == TouchPhase::Ended || touch.phase == TouchPhase::Canceled) continue;
        next.push_back({touch.fingerId, touch.position, TouchPhase::Stationary, {}});
    }
    for (const Touch& event : queued_) {
        auto held = std::find_if(next.begin(), next.end(),
                                 [&](const Touch& t) { return t.fingerId == event.fingerId; });
        if (held == next.end()) {
            next.push_back(event);
            next.back().deltaPosition = {};
        } else {
            // Several events of one finger in one frame: keep a press visible as Began.
            const bool began = held->phase == TouchPhase::Began;
            // Position minus delta gives back where the finger was at the last frame, so several
            // moves add up: from x 10, events at 14 and 17 give deltas 4, then 17 - (14 - 4) = 7.
            const Vector2 from{held->position.x - held->deltaPosition.x,
                               held->position.y - held->deltaPosition.y};
            *held = event;
            held->deltaPosition =
                began ? Vector2{} : Vector2{event.position.x - from.x, event.position.y - from.y};
            if (began && event.phase == TouchPhase::Moved) held->phase = TouchPhase::Began;
        }
    }
    touches_ = std::move(next);
    queued_.clear();
    keysDown_ = std::move(queuedKeys_);
    // A moved-from container has unspecified contents, so it is cleared before reuse.
    queuedKeys_.clear();
    text_ = std::move(queuedText_);
    queuedText_.clear();
}

bool InputState::KeyDown(KeyCode key) const {
    return std::find(keysDown_.begin(), keysDown_.end(), key) != keysDown_.end();
}

int Input::touchCount() {
    return static_cast<int>(InputState::Current().touches().size());
}
Touch Input::GetTouch(int index) {
    // at() throws std::out_of_range for a bad index; a negative one becomes a huge size_t and
    // throws too.
    return InputState::Current().touches().at(static_cast<size_t>(index));
}
bool Input::GetKeyDown(KeyCode key) {
    return InputState::Current().KeyDown(key);
}
const std::string& Input::inputString() {
    return InputState::Current().text();
}

}  // namespace engine
