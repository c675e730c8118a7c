#pragma once
// The desktop host: a window showing the screen (scaled to fit), the real clock driving
// Engine::RunFrame, the mouse as touch 0, Escape as the back key, F2, F9 and F12 as KeyCode::F2,
// KeyCode::F9 and KeyCode::F12, pause and focus from the window's events, one picture drawn per frame on the
// engine's render notification, the status text in the window's title, and the sound card
// (SdlAudioBackend) as the audio sink when the config asks for audio and one opens.
// Main thread only.
#include <functional>
#include <memory>
#include <string>

#include "engine/audio/AudioSystem.h"
#include "engine/core/Engine.h"
#include "engine/core/Signal.h"
#include "engine/host/Host.h"
#include "engine/host/sdl/SdlHandles.h"
#include "engine/host/sdl/UiRenderer.h"

namespace engine {

class SdlHost final : public Host {
public:
    explicit SdlHost(const HostConfig& config = {});
    ~SdlHost() override;
    SdlHost(const SdlHost&) = delete;  // deleted on purpose: it owns the window and the engine
    SdlHost& operator=(const SdlHost&) = delete;

    // False when SDL or the window could not start (see error()).
    bool ok() const { return engine_ != nullptr && renderer_ != nullptr; }
    const std::string& error() const { return error_; }
    Engine& engine() override { return *engine_; }

    double clockSeconds() const override;
    // Runs frames until the window is closed, Quit is called or `seconds` of real time have
    // passed (0: no limit).
    void Run(double seconds) override;
    void Quit() override { quit_ = true; }
    // Runs `frames` frames, fewer when the window is closed or Quit is called first.
    void RunFrames(int frames);

    // The one-frame step that Run and RunFrames repeat, for a host whose platform drives the loop
    // (a browser calls it once per display refresh): the events, then one frame of the real time
    // since the previous step (since RestartFrameClock for the first). False, running no frame,
    // when the host is quitting. It never waits: Run sleeps between steps without vsync.
    bool Step();
    // The next step measures its frame from now.
    void RestartFrameClock() { lastStep_ = SDL_GetPerformanceCounter(); }
    // The filter sees every event before the host; an event it answers true for is its own and
    // the host does not handle it. Empty: the host handles every event.
    void SetEventFilter(std::function<bool(const SDL_Event&)> filter) { eventFilter_ = std::move(filter); }
    // The window and its renderer, for a host built on this one.
    SDL_Window* window() const { return window_.get(); }
    SDL_Renderer* renderer() const { return renderer_.get(); }

    // The sound card as an audio system; none (logged) when no device opens.
    static std::unique_ptr<AudioSystem> OpenSoundCard(const HostConfig& config);

    void Touch(int fingerId, Vector2 position, TouchPhase phase) override;
    void KeyDown(KeyCode key) override;
    // None when the config asked for no audio or no sound card opened.
    AudioSystem* audio() override { return audio_.get(); }
    // The sound card plays the mix: nothing is recorded.
    bool StartRecording(const std::string& path) override;
    void StopRecording() override {}
    // The screen drawn now into an off-screen picture, as the window shows it.
    bool SaveScreenshot(const std::string& path) override;
    // The window's title becomes "<title> - <text>" (the title alone for empty text).
    void SetStatusText(const std::string& text) override;

private:
    // Step, then the wait that keeps a loop without vsync at the software frame rate.
    bool Tick();
    void PumpEvents();
    void HandleWindowEvent(const SDL_WindowEvent& event);
    Vector2 ToScreen(int x, int y) const;
    void Draw();

    std::string error_;
    std::string title_;
    bool videoInitialised_ = false;
    sdl::WindowPtr window_;
    sdl::RendererPtr renderer_;
    bool vsync_ = false;
    Uint64 started_ = 0;
    Uint64 lastStep_ = 0;
    double lastStepSeconds_ = 0;
    std::function<bool(const SDL_Event&)> eventFilter_;
    // The engine goes before the window; the audio system before the engine, whose frame it joins.
    std::unique_ptr<Engine> engine_;
    std::unique_ptr<AudioSystem> audio_;
    std::unique_ptr<UiRenderer> ui_;
    Connection renderConnection_;
    bool mouseDown_ = false;
    bool minimised_ = false;
    bool quit_ = false;
};

}  // namespace engine
