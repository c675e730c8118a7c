#include "engine/host/headless/HeadlessHost.h"

#include <algorithm>

#include "engine/audio/AudioSystem.h"
#include "engine/audio/OfflineAudioBackend.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/WorkerThread.h"
#include "engine/graphics/Camera.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/world/GameObject.h"
#include "engine/world/SceneManager.h"

namespace engine {

namespace {
// A drag longer than this many frames (about five hours at 60 frames a second) is cut short.
constexpr double kMaxDragFrames = 1e6;

AudioSystemConfig AudioConfig(const HostConfig& config) {
    AudioSystemConfig audio;
    if (config.audioLookaheadFrames > 0) audio.lookaheadFrames = config.audioLookaheadFrames;
    return audio;
}

// Whether the object is named by `path`: "Name", or "Parent/Name" and so on up its parents.
bool Matches(const GameObject& object, const std::string& path) {
    const GameObject* current = &object;
    std::string rest = path;
    while (true) {
        const size_t slash = rest.rfind('/');
        const std::string name = slash == std::string::npos ? rest : rest.substr(slash + 1);
        if (!current || current->name() != name) return false;
        if (slash == std::string::npos) return true;
        rest = rest.substr(0, slash);
        Transform* parent = current->transform().parent();
        current = parent ? &parent->gameObject() : nullptr;
    }
}
}  // namespace

HeadlessHost::HeadlessHost(const HostConfig& config) : HeadlessHost(config, nullptr) {}

HeadlessHost::HeadlessHost(const HostConfig& config, std::unique_ptr<AudioDevice> device)
    : engine_(std::make_unique<Engine>(config.engine)), frameSeconds_(config.frameSeconds) {
    if (device) {
        audio_ = std::make_unique<AudioSystem>(std::move(device), AudioConfig(config));
        return;
    }
    if (!config.audio) return;
    auto offline = std::make_unique<OfflineAudioBackend>();
    offline_ = offline.get();
    audio_ = std::make_unique<AudioSystem>(std::move(offline), AudioConfig(config));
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
    clock_ += seconds;
    // The frame's audio batch was sent at its end; the device renders the frame's time after it.
    if (offline_) offline_->Advance(seconds);
}

void HeadlessHost::StepFrames(int frames) {
    for (int i = 0; i < frames && !quit_; ++i)
        Step();
}

void HeadlessHost::Advance(double seconds) {
    // Whole frames first, then the remainder, so that the clock lands on the exact time.
    while (seconds >= frameSeconds_ - 1e-12 && !quit_) {
        Step();
        seconds -= frameSeconds_;
    }
    if (seconds > 1e-9 && !quit_) Step(seconds);
}

void HeadlessHost::Touch(int fingerId, Vector2 position, TouchPhase phase) {
    InputState::Current().QueueTouch(fingerId, position, phase);
}
void HeadlessHost::KeyDown(KeyCode key) {
    InputState::Current().QueueKeyDown(key);
}

void HeadlessHost::Press(int fingerId, Vector2 at) {
    Touch(fingerId, at, TouchPhase::Began);
    Step();
}

void HeadlessHost::Move(int fingerId, Vector2 from, Vector2 to, int frames) {
    for (int i = 1; i <= frames; ++i) {
        Touch(fingerId, Lerp(from, to, static_cast<float>(i) / static_cast<float>(frames)),
              TouchPhase::Moved);
        Step();
    }
}

void HeadlessHost::Lift(int fingerId, Vector2 at) {
    Touch(fingerId, at, TouchPhase::Ended);
    Step();
}

void HeadlessHost::Tap(Vector2 at) {
    Press(0, at);
    Lift(0, at);
}

void HeadlessHost::Drag(Vector2 from, Vector2 to, double seconds) {
    Drag(from, to, seconds, 0);
}

void HeadlessHost::Drag(Vector2 from, Vector2 to, double seconds, double holdSeconds) {
    double steps = seconds / frameSeconds_;
    if (!(steps >= 1)) steps = 1;  // also when the length is not a number
    Press(0, from);
    Move(0, from, to, static_cast<int>(std::min(steps, kMaxDragFrames)));
    const double holdFrames = holdSeconds / frameSeconds_;
    if (holdFrames >= 1) Move(0, to, to, static_cast<int>(std::min(holdFrames, kMaxDragFrames)));
    Lift(0, to);
}

std::optional<Vector2> HeadlessHost::Locate(const std::string& path) const {
    Canvas::ForceUpdateCanvases();
    for (Scene* scene : SceneManager::Current().loadedScenes()) {
        for (GameObject* object : scene->AllObjects()) {
            if (!object->activeInHierarchy() || !Matches(*object, path)) continue;
            if (auto point = ScreenPointOf(object->transform())) return point;
        }
    }
    return std::nullopt;
}

std::optional<Vector2> HeadlessHost::ScreenPointOf(const Transform& transform) {
    if (auto* rect = dynamic_cast<const RectTransform*>(&transform)) {
        const Rect r = rect->worldRect();
        return Vector2{r.x + r.width / 2, r.y + r.height / 2};
    }
    if (Camera* camera = Camera::main()) {
        const Vector3 p = camera->WorldToScreenPoint(transform.position());
        return Vector2{p.x, p.y};
    }
    return std::nullopt;
}

bool HeadlessHost::StartRecording(const std::string& path) {
    if (!offline_) {
        Log::Error("HeadlessHost: the mix can only be recorded from the offline audio device");
        return false;
    }
    return offline_->StartRecording(path);
}

void HeadlessHost::StopRecording() {
    if (offline_) offline_->StopRecording();
}

bool HeadlessHost::SaveScreenshot(const std::string& path) {
    return surface_ && surface_->SavePng(path);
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
void HeadlessHost::MemoryUsageChanged(MemoryUsage usage) {
    engine_->NotifyMemoryUsage(usage);
}

}  // namespace engine
