#include "engine/host/template/TemplateHost.h"

#include "engine/core/Log.h"

namespace engine {

TemplateHost::TemplateHost(const HostConfig& config)
    : engine_(std::make_unique<Engine>(config.engine)), frameSeconds_(config.frameSeconds) {
    // Platform: open the window or view here, and size the screen (config.engine.screen) to it.
    // Platform: when config.audio, open the sound device as an AudioDevice and make the audio
    // system after the engine: audio_ = std::make_unique<AudioSystem>(std::move(device));
    // Platform: subscribe a draw of the loaded scenes to engine_->render().
}

TemplateHost::~TemplateHost() {
    // The engine's objects (audio sources among them) go first, then the audio they used.
    engine_.reset();
    audio_.reset();
    // Platform: close the window and the device here.
}

double TemplateHost::clockSeconds() const {
    // Platform: the platform's monotonic clock since start.
    return clock_;
}

void TemplateHost::Run(double seconds) {
    const double end = clock_ + seconds;
    while (!quit_ && (seconds <= 0 || clock_ < end))
        Tick();
}

void TemplateHost::Tick() {
    // Platform: pump the platform's events here: pointer and touch events into Touch, the back
    // key into KeyDown, going to the background into engine_->NotifyPause, focus into NotifyFocus,
    // the system's memory warning into NotifyLowMemory, its memory-use grade into
    // NotifyMemoryUsage, a close request into Quit.
    // Platform: measure the frame on the real clock; a fixed step stands in for it.
    const double delta = frameSeconds_;
    engine_->RunFrame(delta);
    clock_ += delta;
    // Platform: wait for the display's next refresh, or sleep out the rest of the frame.
}

void TemplateHost::Touch(int fingerId, Vector2 position, TouchPhase phase) {
    InputState::Current().QueueTouch(fingerId, position, phase);
}

void TemplateHost::KeyDown(KeyCode key) {
    InputState::Current().QueueKeyDown(key);
}

void TemplateHost::SetStatusText(const std::string& text) {
    // Platform: show the text where the person sees it (a window's title, a status bar).
    (void)text;
}

bool TemplateHost::StartRecording(const std::string& path) {
    Log::Error("TemplateHost: the mix is not recorded to " + path);
    return false;
}

bool TemplateHost::SaveScreenshot(const std::string& path) {
    // Platform: read the shown picture back and write it as PNG.
    Log::Error("TemplateHost: no screenshot is written to " + path);
    return false;
}

}  // namespace engine
