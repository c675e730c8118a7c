#include "engine/host/web/WebHost.h"

#include <emscripten.h>
#include <emscripten/html5.h>

#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/host/sdl/SdlAudioBackend.h"

namespace engine {

namespace {
// The ScriptProcessorNode behind SDL's Web Audio device calls for a block on the main thread,
// between frames: 2048 frames (43 ms at 48 kHz) outlast a long frame without a gap.
constexpr int kWebAudioBlockFrames = 2048;
// Two blocks ahead of the mixer, so that a frame's batch always reaches it before its sample.
constexpr int kWebAudioLookaheadFrames = 2 * kWebAudioBlockFrames;

// SDL converts when the page's audio context runs at another rate, so the mixer keeps the rate
// the clips are made at and a cycle stays the same number of samples.
std::unique_ptr<AudioSystem> OpenWebAudio(const HostConfig& config) {
    auto device = std::make_unique<SdlAudioBackend>(kWebAudioBlockFrames);
    if (!device->Open(kDefaultMixRate)) return nullptr;
    AudioSystemConfig audio;
    audio.lookaheadFrames =
        config.audioLookaheadFrames > 0 ? config.audioLookaheadFrames : kWebAudioLookaheadFrames;
    return std::make_unique<AudioSystem>(std::move(device), audio);
}

HostConfig WithoutAudio(HostConfig config) {
    config.audio = false;
    return config;
}
}  // namespace

WebHost::WebHost(const HostConfig& config) {
    // Fingers arrive as finger events; the mouse events SDL would make up from them would be a
    // second touch.
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    desktop_ = std::make_unique<SdlHost>(WithoutAudio(config));
    if (!desktop_->ok()) return;
    if (config.audio) audio_ = OpenWebAudio(config);
    desktop_->SetEventFilter([this](const SDL_Event& event) { return TakeEvent(event); });
    drawn_ = engine().render().Subscribe([this] { ++framesDrawn_; });
    const em_visibilitychange_callback_func visibility = [](int, const EmscriptenVisibilityChangeEvent* event,
                                                            void* host) -> EM_BOOL {
        static_cast<WebHost*>(host)->SetVisible(!event->hidden);
        return EM_FALSE;
    };
    const em_focus_callback_func focus = [](int type, const EmscriptenFocusEvent*, void* host) -> EM_BOOL {
        static_cast<WebHost*>(host)->SetFocused(type == EMSCRIPTEN_EVENT_FOCUS);
        return EM_FALSE;
    };
    emscripten_set_visibilitychange_callback(this, EM_FALSE, visibility);
    emscripten_set_focus_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, EM_FALSE, focus);
    emscripten_set_blur_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, EM_FALSE, focus);
}

WebHost::~WebHost() {
    if (running_) emscripten_cancel_main_loop();
    emscripten_set_visibilitychange_callback(this, EM_FALSE, nullptr);
    emscripten_set_focus_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, EM_FALSE, nullptr);
    emscripten_set_blur_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, EM_FALSE, nullptr);
    drawn_.Disconnect();
    if (desktop_) desktop_->SetEventFilter({});
    audio_.reset();
    desktop_.reset();
}

void WebHost::Run(double seconds) {
    if (!ok() || running_) return;
    desktop_->RestartFrameClock();
    endSeconds_ = seconds > 0 ? clockSeconds() + seconds : 0;
    running_ = true;
    // fps 0: the browser's display refresh (requestAnimationFrame) paces the frames. No simulated
    // infinite loop: this returns, and the caller's objects must live on the heap.
    emscripten_set_main_loop_arg(&WebHost::Frame, this, 0, EM_FALSE);
}

void WebHost::Quit() {
    desktop_->Quit();
}

void WebHost::Frame(void* self) {
    auto& host = *static_cast<WebHost*>(self);
    if (!host.running_) return;
    const bool more = host.desktop_->Step();
    if (!more || (host.endSeconds_ > 0 && host.clockSeconds() >= host.endSeconds_)) host.Stop();
}

void WebHost::Stop() {
    emscripten_cancel_main_loop();
    running_ = false;
    if (!stopped_) return;
    emscripten_async_call(
        [](void* self) {
            auto& host = *static_cast<WebHost*>(self);
            const std::function<void()> stopped = std::move(host.stopped_);
            host.stopped_ = nullptr;
            if (stopped) stopped();
        },
        this, 0);
}

void WebHost::Touch(int fingerId, Vector2 position, TouchPhase phase) {
    desktop_->Touch(fingerId, position, phase);
}

void WebHost::KeyDown(KeyCode key) {
    desktop_->KeyDown(key);
}

bool WebHost::StartRecording(const std::string& path) {
    Log::Error("WebHost: Web Audio plays the mix; it is not recorded to " + path);
    return false;
}

bool WebHost::SaveScreenshot(const std::string& path) {
    return desktop_->SaveScreenshot(path);
}

bool WebHost::TakeEvent(const SDL_Event& event) {
    if (TouchFingers::IsPointerEvent(event)) {
        const Vector2 screen{static_cast<float>(Screen::width()), static_cast<float>(Screen::height())};
        if (const std::optional<PointerTouch> touch = fingers_.Take(event, screen))
            InputState::Current().QueueTouch(touch->fingerId, touch->position, touch->phase);
        return true;
    }
    // The page's focus arrives through its own callbacks, at once rather than with the next frame
    // (a hidden page runs no frames).
    if (event.type == SDL_WINDOWEVENT && (event.window.event == SDL_WINDOWEVENT_FOCUS_GAINED ||
                                          event.window.event == SDL_WINDOWEVENT_FOCUS_LOST))
        return true;
    return false;
}

void WebHost::SetVisible(bool visible) {
    if (hidden_ == !visible) return;
    hidden_ = !visible;
    engine().NotifyPause(hidden_);
}

void WebHost::SetFocused(bool focused) {
    if (focused_ == focused) return;
    focused_ = focused;
    engine().NotifyFocus(focused);
}

}  // namespace engine
