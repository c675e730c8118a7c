#include "engine/host/headless/HeadlessHost.h"

#include "engine/core/WorkerThread.h"

namespace engine {

HeadlessHost::HeadlessHost(const HeadlessConfig& config)
    : engine_(std::make_unique<Engine>(config.engine)), frameSeconds_(config.frameSeconds) {
    if (!config.audio) return;
    auto backend = std::make_unique<OfflineAudioBackend>();
    offline_ = backend.get();
    audio_ = std::make_unique<AudioSystem>(std::move(backend));
}

HeadlessHost::~HeadlessHost() {
    // The engine's objects (audio sources among them) go first, then the audio they used.
    engine_.reset();
    audio_.reset();
}

void HeadlessHost::Step() {
    Step(frameSeconds_);
}

void HeadlessHost::Step(double seconds) {
    // Background jobs (asset reads) finish before the next frame: on a virtual clock they would
    // otherwise race real time, and a run would depend on how busy the machine is.
    engine_->worker().WaitIdle();
    engine_->RunFrame(seconds);
    // The frame's audio batch was sent at its end; the device renders the frame's time after it.
    if (offline_) offline_->Advance(seconds);
}

void HeadlessHost::StepFrames(int frames) {
    for (int i = 0; i < frames; ++i)
        Step();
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
void HeadlessHost::KeyDown(KeyCode key) {
    engine_->input().QueueKeyDown(key);
}
void HeadlessHost::Pause(bool paused) {
    engine_->NotifyPause(paused);
}
void HeadlessHost::Focus(bool focused) {
    engine_->NotifyFocus(focused);
}
void HeadlessHost::LowMemory() {
    engine_->NotifyLowMemory();
}

}  // namespace engine
