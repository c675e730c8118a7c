#pragma once
// The desktop host: a window showing the screen (scaled to fit), the real clock driving
// Engine::RunFrame, the mouse as touch 0, Escape as the back key, pause and focus from the
// window's events, and one picture drawn per frame on the engine's render notification.
// Main thread only.
#include <functional>
#include <memory>
#include <string>

#include "engine/audio/AudioSystem.h"
#include "engine/host/Engine.h"
#include "engine/host/sdl/SdlHandles.h"
#include "engine/host/sdl/UiRenderer.h"

namespace engine {

struct SdlHostConfig {
    EngineConfig engine;
    std::string title = "Tonkle";
    // The window's size; the screen (engine.screen) is scaled into it keeping its aspect.
    int windowWidth = 540;
    int windowHeight = 960;
    // The audio device back-end is plugged in here: called once the engine exists, it makes the
    // audio system (with engine/audio/sdl/SdlAudioBackend on the desktop). Empty: no sound.
    std::function<std::unique_ptr<AudioSystem>()> makeAudio;
};

class SdlHost {
public:
    explicit SdlHost(const SdlHostConfig& config = {});
    ~SdlHost();
    SdlHost(const SdlHost&) = delete;  // deleted on purpose: it owns the window and the engine
    SdlHost& operator=(const SdlHost&) = delete;

    // False when SDL or the window could not start (see error()).
    bool ok() const { return engine_ != nullptr && renderer_ != nullptr; }
    const std::string& error() const { return error_; }
    Engine& engine() { return *engine_; }

    // Runs frames until the window is closed, Quit is called or `seconds` of real time have
    // passed (0: no limit).
    void Run(double seconds = 0);
    // Runs `frames` frames, fewer when the window is closed or Quit is called first.
    void RunFrames(int frames);
    void Quit() { quit_ = true; }

private:
    // Events, then one frame of the real time since `last`; answers the frame's length, or a
    // negative value when the host is quitting instead.
    double Tick(Uint64& last);
    void PumpEvents();
    void HandleWindowEvent(const SDL_WindowEvent& event);
    Vector2 ToScreen(int x, int y) const;
    void Draw();

    std::string error_;
    bool videoInitialised_ = false;
    sdl::WindowPtr window_;
    sdl::RendererPtr renderer_;
    bool vsync_ = false;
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
