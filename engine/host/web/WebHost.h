#pragma once
// The browser host: the desktop host's window, drawn by SDL's emscripten video onto the page's
// #canvas, and its one-frame step, which the browser calls once per display refresh
// (emscripten_set_main_loop) instead of a loop that would block the page. On top of the desktop
// host: the touch screen's fingers as touches beside the mouse (TouchFingers), the page's visibility as the
// application's pause and the window's focus as its focus, both sent the moment the page reports them, and
// Web Audio through SDL's audio device in blocks large enough for a main thread that also runs the frames.
// Main thread only.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "engine/audio/AudioSystem.h"
#include "engine/core/Engine.h"
#include "engine/core/Signal.h"
#include "engine/host/Host.h"
#include "engine/host/sdl/SdlHost.h"
#include "engine/host/sdl/TouchFingers.h"

namespace engine {

class WebHost final : public Host {
public:
    explicit WebHost(const HostConfig& config = {});
    ~WebHost() override;
    WebHost(const WebHost&) = delete;  // deleted on purpose: it owns the canvas and the engine
    WebHost& operator=(const WebHost&) = delete;

    // False when SDL or the canvas could not start (see error()).
    bool ok() const { return desktop_->ok(); }
    const std::string& error() const { return desktop_->error(); }
    Engine& engine() override { return desktop_->engine(); }

    double clockSeconds() const override { return desktop_->clockSeconds(); }
    // Hands the frames to the browser and returns at once: from then on one frame runs per
    // display refresh until Quit, or until `seconds` of real time have passed (0: no limit).
    void Run(double seconds) override;
    // Ends the frames after the current one; the stop callback then runs.
    void Quit() override;
    // Runs once the frames have ended (Quit or the end of Run's time), outside every call of this
    // host, so that it may destroy the host.
    void SetStopCallback(std::function<void()> stopped) { stopped_ = std::move(stopped); }
    bool running() const { return running_; }
    // Frames drawn on the canvas so far.
    std::int64_t framesDrawn() const { return framesDrawn_; }

    void Touch(int fingerId, Vector2 position, TouchPhase phase) override;
    void KeyDown(KeyCode key) override;
    // None when the config asked for no audio or the page has no Web Audio.
    AudioSystem* audio() override { return audio_.get(); }
    // Web Audio plays the mix: nothing is recorded.
    bool StartRecording(const std::string& path) override;
    void StopRecording() override {}
    // The screen drawn now into an off-screen picture written to the page's file system.
    bool SaveScreenshot(const std::string& path) override;
    // The page's title becomes "<title> - <text>".
    void SetStatusText(const std::string& text) override { desktop_->SetStatusText(text); }

private:
    static void Frame(void* self);
    // The events this host handles instead of the desktop host's: pointers and focus.
    bool TakeEvent(const SDL_Event& event);
    void SetVisible(bool visible);
    void SetFocused(bool focused);
    void Stop();

    std::unique_ptr<SdlHost> desktop_;
    // After the engine, whose frame it joins; destroyed before it.
    std::unique_ptr<AudioSystem> audio_;
    Connection drawn_;
    std::function<void()> stopped_;
    TouchFingers fingers_;
    bool hidden_ = false;
    bool focused_ = true;
    bool running_ = false;
    double endSeconds_ = 0;
    std::int64_t framesDrawn_ = 0;
};

}  // namespace engine
