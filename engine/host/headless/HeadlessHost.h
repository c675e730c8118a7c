#pragma once
// The headless host: runs the engine on a virtual clock that its user drives. The engine's
// background jobs finish before each frame, so a run does not depend on the machine's speed.
// Tests, the script runner and the headless game advance it frame by frame (`Step`) or by time
// (`Advance`), tap, drag and find objects on the screen, and inject pause, focus, low-memory and
// memory-usage notifications. Audio is rendered offline in step with the clock (or played by a device the
// program passes in); screenshots need a surface (engine/host/sdl gives an off-screen one).
// Main thread only.
#include <memory>
#include <optional>
#include <string>

#include "engine/core/Engine.h"
#include "engine/host/Host.h"

namespace engine {

class AudioDevice;
class OfflineAudioBackend;
class Transform;

class HeadlessHost final : public Host {
public:
    explicit HeadlessHost(const HostConfig& config = {});
    // With `device` the mixer plays through it (a sound card) instead of the offline device.
    HeadlessHost(const HostConfig& config, std::unique_ptr<AudioDevice> device);
    ~HeadlessHost() override;
    HeadlessHost(const HeadlessHost&) = delete;  // deleted on purpose: it owns the engine
    HeadlessHost& operator=(const HeadlessHost&) = delete;

    Engine& engine() override { return *engine_; }
    double clockSeconds() const override { return clock_; }
    void Run(double seconds) override { Advance(seconds); }
    // Ends the run: Advance and StepFrames play no more frames (Step still plays the one asked for).
    void Quit() override { quit_ = true; }
    bool quitting() const { return quit_; }
    void Touch(int fingerId, Vector2 position, TouchPhase phase) override;
    void KeyDown(KeyCode key) override;
    AudioSystem* audio() override { return audio_.get(); }
    bool StartRecording(const std::string& path) override;
    void StopRecording() override;
    bool SaveScreenshot(const std::string& path) override;
    // No window shows it.
    void SetStatusText(const std::string& text) override { (void)text; }

    // Where screenshots are drawn; none: SaveScreenshot answers false.
    void SetSurface(std::unique_ptr<Surface> surface) { surface_ = std::move(surface); }

    // One frame of the fixed step, or of the given length.
    void Step();
    void Step(double seconds);
    // Frames until `seconds` of virtual time have passed (the last frame may be shorter).
    void Advance(double seconds);
    void StepFrames(int frames);

    // Touches, each followed by one frame. A finger presses at a screen point, moves in `frames`
    // even steps (one frame each) and lifts where it is.
    void Press(int fingerId, Vector2 at);
    void Move(int fingerId, Vector2 from, Vector2 to, int frames);
    void Lift(int fingerId, Vector2 at);
    // A press and a release on a screen point, a frame apart.
    void Tap(Vector2 at);
    // Finger 0 presses at `from`, moves to `to` over `seconds` (at least one frame) and lifts.
    void Drag(Vector2 from, Vector2 to, double seconds);
    // The same, resting on `to` for `holdSeconds` before the release, as a finger does.
    void Drag(Vector2 from, Vector2 to, double seconds, double holdSeconds);

    // The screen point of the centre of the first active object that `path` names ("Name", or
    // "Parent/Name" and so on up its parents); absent when there is none.
    std::optional<Vector2> Locate(const std::string& path) const;
    // The screen point of an object: its rectangle's centre, or where the main camera shows it;
    // absent for a world object when there is no camera.
    static std::optional<Vector2> ScreenPointOf(const Transform& transform);

    void Pause(bool paused);
    void Focus(bool focused);
    void LowMemory();
    void MemoryUsageChanged(MemoryUsage usage);

    double frameSeconds() const { return frameSeconds_; }
    // Absent when the mixer plays through a device passed in, or the config asked for no audio.
    OfflineAudioBackend* offlineAudio() { return offline_; }

private:
    std::unique_ptr<Engine> engine_;
    std::unique_ptr<AudioSystem> audio_;
    std::unique_ptr<Surface> surface_;
    OfflineAudioBackend* offline_ = nullptr;
    double frameSeconds_;
    double clock_ = 0;
    bool quit_ = false;
};

}  // namespace engine
