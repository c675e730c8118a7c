#include "engine/host/headless/HeadlessHost.h"

namespace engine {

HeadlessHost::HeadlessHost(const HeadlessConfig& config)
    : engine_(std::make_unique<Engine>(config.engine)), frameSeconds_(config.frameSeconds) {}

HeadlessHost::~HeadlessHost() = default;

void HeadlessHost::Step() { engine_->RunFrame(frameSeconds_); }
void HeadlessHost::Step(double seconds) { engine_->RunFrame(seconds); }

void HeadlessHost::StepFrames(int frames) {
    for (int i = 0; i < frames; ++i) Step();
}

void HeadlessHost::Advance(double seconds) {
    // Whole frames first, then the remainder, so that the clock lands on the exact time.
    while (seconds >= frameSeconds_ - 1e-12) {
        Step();
        seconds -= frameSeconds_;
    }
    if (seconds > 1e-9) Step(seconds);
}

void HeadlessHost::Touch(int fingerId, Vector2 position, TouchPhase phase) {
    engine_->input().QueueTouch(fingerId, position, phase);
}
void HeadlessHost::KeyDown(KeyCode key) { engine_->input().QueueKeyDown(key); }
void HeadlessHost::Pause(bool paused) { engine_->NotifyPause(paused); }
void HeadlessHost::Focus(bool focused) { engine_->NotifyFocus(focused); }
void HeadlessHost::LowMemory() { engine_->NotifyLowMemory(); }

}  // namespace engine
