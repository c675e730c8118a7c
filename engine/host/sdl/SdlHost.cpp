/*
 * Runs the engine in a desktop window. The constructor brings up SDL, window, renderer, engine,
 * sound and UI drawing in that order, and stops at the first of SDL, window or renderer that
 * fails, leaving the reason in error_. Each step then drains SDL's events into the engine's input
 * queue, measures the real time since the last step and hands it to Engine::RunFrame, whose render
 * notification comes back to Draw. The quit_ flag links the events to the loops: once set it stays
 * set, and no further frame runs.
 */
#include "engine/host/sdl/SdlHost.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/host/sdl/OffscreenCanvas.h"
#include "engine/host/sdl/SdlAudioBackend.h"

namespace engine {

namespace {
// A frame longer than this (a breakpoint, a dragged window) counts as this long.
constexpr double kMaxFrameSeconds = 0.25;
// Becomes a whole number of milliseconds in Tick: 1/60 s gives a wait of 16 ms, which comes on top
// of the time the frame itself took.
constexpr double kSoftwareFrameSeconds = 1.0 / 60.0;
// Real frames jitter: two frames of lookahead keep every restart ahead of the sound card.
constexpr int kSoundCardLookaheadFrames = 2048;
}  // namespace

// The device is opened before an AudioSystem is built around it, so a null result means there is
// no sound and the host runs on without it. A lookahead of zero or less in the config selects the
// default of 2048 frames.
std::unique_ptr<AudioSystem> SdlHost::OpenSoundCard(const HostConfig& config) {
    auto device = std::make_unique<SdlAudioBackend>();
    if (!device->Open(kDefaultMixRate)) return nullptr;
    AudioSystemConfig audio;
    audio.lookaheadFrames =
        config.audioLookaheadFrames > 0 ? config.audioLookaheadFrames : kSoundCardLookaheadFrames;
    return std::make_unique<AudioSystem>(std::move(device), audio);
}

// The counters are subtracted as integers before the conversion, which keeps the precision of
// large counter values. This clock is not capped, unlike the frame times given to the engine.
double SdlHost::clockSeconds() const {
    return static_cast<double>(SDL_GetPerformanceCounter() - started_) /
           static_cast<double>(SDL_GetPerformanceFrequency());
}

// Takes the engine's own coordinates, with y running upwards, so nothing is flipped here as
// ToScreen does for the mouse. It leaves mouseDown_ alone.
void SdlHost::Touch(int fingerId, Vector2 position, TouchPhase phase) {
    InputState::Current().QueueTouch(fingerId, position, phase);
}

void SdlHost::KeyDown(KeyCode key) {
    InputState::Current().QueueKeyDown(key);
}

bool SdlHost::StartRecording(const std::string& path) {
    Log::Error("SdlHost: the sound card plays the mix; it is not recorded to " + path);
    return false;
}

// Draws a new picture on a separate canvas instead of reading the window back, so the window's
// size does not matter to this code.
bool SdlHost::SaveScreenshot(const std::string& path) {
    if (!ok()) return false;
    OffscreenCanvas canvas;
    canvas.Render();
    return canvas.ok() && canvas.SavePng(path);
}

void SdlHost::SetStatusText(const std::string& text) {
    if (!window_) return;
    // Built from the stored title each time, so texts replace one another: "Game" with "Paused"
    // gives "Game - Paused", and the next text does not pile up behind it.
    const std::string title = text.empty() ? title_ : title_ + " - " + text;
    SDL_SetWindowTitle(window_.get(), title.c_str());
}

SdlHost::SdlHost(const HostConfig& config) : title_(config.title) {
    // Both clocks start before anything can fail, so clockSeconds works even on a host that did
    // not start.
    started_ = SDL_GetPerformanceCounter();
    lastStep_ = started_;
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        error_ = std::string("SDL could not start: ") + SDL_GetError();
        Log::Error(error_);
        return;
    }
    videoInitialised_ = true;
    window_.reset(SDL_CreateWindow(config.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                   config.windowWidth, config.windowHeight, SDL_WINDOW_RESIZABLE));
    if (!window_) {
        error_ = std::string("Window could not open: ") + SDL_GetError();
        Log::Error(error_);
        return;
    }
    // The first attempt asks for vsync, and its success is what vsync_ records. The software
    // fallback is made without it, and Tick then has to pace the loop.
    renderer_.reset(
        SDL_CreateRenderer(window_.get(), -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC));
    vsync_ = renderer_ != nullptr;
    if (!renderer_) renderer_.reset(SDL_CreateRenderer(window_.get(), -1, SDL_RENDERER_SOFTWARE));
    if (!renderer_) {
        error_ = std::string("Renderer could not start: ") + SDL_GetError();
        Log::Error(error_);
        return;
    }
    // Typed text arrives as SDL_TEXTINPUT only while text input is on; input fields read it.
    SDL_StartTextInput();
    // SDL scales the picture into the window and the mouse back into screen pixels.
    SDL_RenderSetLogicalSize(renderer_.get(), config.engine.screen.width, config.engine.screen.height);

    // Created only once a renderer exists, so a non-null engine_ implies a working window. ok()
    // relies on this, and so do the event handlers that use engine_ unchecked.
    engine_ = std::make_unique<Engine>(config.engine);
    if (config.audio) audio_ = OpenSoundCard(config);
    ui_ = std::make_unique<UiRenderer>(renderer_.get());
    // Subscribed last, because Draw uses ui_ and renderer_ without checking them. The callback
    // captures this, so it must be disconnected before those members go.
    renderConnection_ = engine_->render().Subscribe([this] { Draw(); });
}

// The order matters. Drawing is cut off first, the audio goes before the engine, and ui_ gives up
// its textures while the renderer that made them still exists. The renderer goes before its
// window, and SDL's subsystems last.
SdlHost::~SdlHost() {
    renderConnection_.Disconnect();
    audio_.reset();
    engine_.reset();
    ui_.reset();
    renderer_.reset();
    window_.reset();
    if (videoInitialised_) SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
}

void SdlHost::Run(double seconds) {
    if (!ok()) return;
    // Without this the time between construction, or an earlier run, and this call would count as
    // the first frame.
    RestartFrameClock();
    double elapsed = 0;
    while (!quit_ && (seconds <= 0 || elapsed < seconds)) {
        if (!Tick()) break;
        // Adds the capped frame time, so a stall of 3 seconds moves this limit on by 0.25.
        elapsed += lastStepSeconds_;
    }
}

void SdlHost::RunFrames(int frames) {
    if (!ok()) return;
    RestartFrameClock();
    for (int i = 0; i < frames && !quit_; ++i)
        if (!Tick()) break;
}

bool SdlHost::Tick() {
    if (!Step()) return false;
    // Without vsync (the software fallback) the loop would spin as fast as it can.
    if (!vsync_) SDL_Delay(static_cast<Uint32>(kSoftwareFrameSeconds * 1000));
    return true;
}

// Events come before the frame so that input queued now is there when the engine runs. A quit
// found among them ends the step before any frame is run.
bool SdlHost::Step() {
    if (!ok()) return false;
    PumpEvents();
    if (quit_) return false;
    const double frequency = static_cast<double>(SDL_GetPerformanceFrequency());
    const Uint64 now = SDL_GetPerformanceCounter();
    // A gap of 2 seconds is passed on as 0.25. As lastStep_ still moves to now, the excess is
    // dropped and not made up in later frames.
    lastStepSeconds_ = std::min(static_cast<double>(now - lastStep_) / frequency, kMaxFrameSeconds);
    lastStep_ = now;
    engine_->RunFrame(lastStepSeconds_);
    return true;
}

// With a screen 720 high, y = 0 at the top becomes 720 and y = 700 becomes 20.
Vector2 SdlHost::ToScreen(int x, int y) const {
    // Mouse coordinates arrive in screen pixels (the logical size), with y running downwards.
    return {static_cast<float>(x), static_cast<float>(Screen::height() - y)};
}

void SdlHost::PumpEvents() {
    InputState& input = InputState::Current();
    SDL_Event event;
    while (SDL_PollEvent(&event)) {
        // An event claimed by the filter skips everything below, including SDL_QUIT and the window
        // events.
        if (eventFilter_ && eventFilter_(event)) continue;
        switch (event.type) {
            case SDL_QUIT:
                quit_ = true;
                break;
            case SDL_MOUSEBUTTONDOWN:
                if (event.button.button != SDL_BUTTON_LEFT) break;
                mouseDown_ = true;
                input.QueueTouch(0, ToScreen(event.button.x, event.button.y), TouchPhase::Began);
                break;
            case SDL_MOUSEMOTION:
                // Motion counts only during a press that was seen here; plain hovering makes no
                // touch.
                if (mouseDown_)
                    input.QueueTouch(0, ToScreen(event.motion.x, event.motion.y), TouchPhase::Moved);
                break;
            case SDL_MOUSEBUTTONUP:
                // A release without a recorded press is dropped, so the engine gets no Ended
                // without a Began.
                if (event.button.button != SDL_BUTTON_LEFT || !mouseDown_) break;
                mouseDown_ = false;
                input.QueueTouch(0, ToScreen(event.button.x, event.button.y), TouchPhase::Ended);
                break;
            case SDL_KEYDOWN:
                // Key repeat is left out, so holding a key down queues it once.
                if (event.key.repeat) break;
                if (event.key.keysym.sym == SDLK_ESCAPE) input.QueueKeyDown(KeyCode::Escape);
                if (event.key.keysym.sym == SDLK_SPACE) input.QueueKeyDown(KeyCode::Space);
                if (event.key.keysym.sym == SDLK_RETURN) input.QueueKeyDown(KeyCode::Return);
                if (event.key.keysym.sym == SDLK_BACKSPACE) input.QueueKeyDown(KeyCode::Backspace);
                if (event.key.keysym.sym == SDLK_F2) input.QueueKeyDown(KeyCode::F2);
                if (event.key.keysym.sym == SDLK_F9) input.QueueKeyDown(KeyCode::F9);
                if (event.key.keysym.sym == SDLK_F12) input.QueueKeyDown(KeyCode::F12);
                break;
            case SDL_TEXTINPUT:
                input.QueueText(event.text.text);
                break;
            case SDL_WINDOWEVENT:
                HandleWindowEvent(event.window);
                break;
            default:
                break;
        }
    }
}

void SdlHost::HandleWindowEvent(const SDL_WindowEvent& event) {
    switch (event.event) {
        case SDL_WINDOWEVENT_FOCUS_GAINED:
            engine_->NotifyFocus(true);
            break;
        case SDL_WINDOWEVENT_FOCUS_LOST:
            engine_->NotifyFocus(false);
            break;
        case SDL_WINDOWEVENT_MINIMIZED:
            if (minimised_) break;
            minimised_ = true;
            engine_->NotifyPause(true);
            break;
        // SDL also reports this when a maximised window returns to its normal size. The minimised_
        // flag lets only the return from minimising end the pause.
        case SDL_WINDOWEVENT_RESTORED:
            if (!minimised_) break;
            minimised_ = false;
            engine_->NotifyPause(false);
            break;
        default:
            break;
    }
}

void SdlHost::Draw() {
    ui_->Draw();
    // With vsync this call waits for the display, which is what paces the loop when Tick does not
    // sleep.
    SDL_RenderPresent(renderer_.get());
}

}  // namespace engine
