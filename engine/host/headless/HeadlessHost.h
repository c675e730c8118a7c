#pragma once
// The headless host: runs the engine on a virtual clock that its user drives. The engine's
// background jobs finish before each frame, so a run does not depend on the machine's speed. Tests and the
// headless game advance it frame by frame (`Step`) or by time (`Advance`), and inject touches,
// keys, pause, focus and low-memory notifications. Main thread only.
#include <memory>

#include "engine/audio/AudioSystem.h"
#include "engine/audio/OfflineAudioBackend.h"
#include "engine/host/Engine.h"

namespace engine {

struct HeadlessConfig {
    EngineConfig engine;
    double frameSeconds = 1.0 / 60.0;
    // An offline audio device rendered in step with the virtual clock (to read or record the mix).
    bool audio = false;
};

class HeadlessHost {
public:
    explicit HeadlessHost(const HeadlessConfig& config = {});
    ~HeadlessHost();

    Engine& engine() { return *engine_; }

    // One frame of the fixed step, or of the given length.
    void Step();
    void Step(double seconds);
    // Frames until `seconds` of virtual time have passed (the last frame may be shorter).
    void Advance(double seconds);
    void StepFrames(int frames);

    void Touch(int fingerId, Vector2 position, TouchPhase phase);
    void KeyDown(KeyCode key);
    void Pause(bool paused);
    void Focus(bool focused);
    void LowMemory();

    double frameSeconds() const { return frameSeconds_; }
    // Absent unless the config asked for audio.
    AudioSystem* audio() { return audio_.get(); }
    OfflineAudioBackend* offlineAudio() { return offline_; }

private:
    std::unique_ptr<Engine> engine_;
    std::unique_ptr<AudioSystem> audio_;
    OfflineAudioBackend* offline_ = nullptr;
    double frameSeconds_;
};

}  // namespace engine
