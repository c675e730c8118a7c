/*
 * Builds the services of one run, drives them frame by frame and takes them down in a set order.
 * The constructor publishes the engine through a file-level pointer that Current reads, so only
 * one may exist at a time. Other threads hand work over through Post, which fills a locked queue
 * that RunPosted empties early in the frame. Pause, focus and low-memory notices go out at once,
 * outside that sequence.
 */
#include "engine/host/Engine.h"

#include <cassert>
#include <vector>

#include "engine/core/MainThread.h"
#include "engine/core/Random.h"
#include "engine/core/WorkerThread.h"
#include "engine/object/FrameLoop.h"
#include "engine/object/GameObject.h"
#include "engine/object/Guarded.h"
#include "engine/routine/RoutineRunner.h"
#include "engine/scene/SceneManager.h"
#include "engine/tween/Tween.h"

namespace engine {

namespace {
Engine* current = nullptr;  // the one running engine

std::vector<std::function<void()>>& RunResets() {
    // Built on first use, so AddRunReset also works from static initialisers in other files.
    static std::vector<std::function<void()>> resets;  // process-wide: registered once per class
    return resets;
}

// Every live component of the loaded scenes.
template <class Fn>
void ForEachLiveComponent(SceneManager& scenes, Fn&& fn) {
    for (Scene* scene : scenes.loadedScenes()) {
        for (GameObject* object : scene->AllObjects()) {
            if (!object->activeInHierarchy()) continue;
            for (auto& component : object->components())
                if (component->isActiveAndEnabled()) fn(*component);
        }
    }
}
}  // namespace

Engine::Engine(const EngineConfig& config) {
    assert(current == nullptr && "one engine at a time");
    current = this;
    MainThread::Adopt();
    // The services do not exist yet: a reset may call Current(), but scenes() or tweens() would
    // dereference a null pointer.
    for (auto& reset : RunResets())
        reset();
    Application::Configure(config.application);
    Random::InitState(config.randomSeed);
    Screen::Configure(config.screen);
    frame_ = std::make_unique<FrameLoop>();
    routines_ = std::make_unique<RoutineRunner>();
    tweens_ = std::make_unique<TweenService>();
    scenes_ = std::make_unique<SceneManager>();
    worker_ = std::make_unique<WorkerThread>();
}

Engine::~Engine() {
    worker_.reset();  // no job posts into a half torn-down engine
    quitting_.Raise();
    scenes_->DestroyEverything();
    frame_->RunPendingDestroys();
    // Writes made while objects were torn down are committed too.
    endOfFrame_.Raise();
    routines_->StopEverything();
    tweens_->KillAll();
    // Reverse order of construction, with `current` still set so that code run by these
    // destructors can reach the engine. A service already reset is null by then.
    scenes_.reset();
    tweens_.reset();
    routines_.reset();
    frame_.reset();
    current = nullptr;
}

Engine& Engine::Current() {
    assert(current && "no engine is running");
    return *current;
}

bool Engine::HasCurrent() {
    return current != nullptr;
}

void Engine::AddRunReset(std::function<void()> reset) {
    RunResets().push_back(std::move(reset));
}

void Engine::RunFrame(double realDeltaSeconds) {
    ENGINE_ASSERT_MAIN_THREAD();
    inFrame_ = true;
    time_.Advance(realDeltaSeconds);
    input_.BeginFrame();
    RunPosted();
    frame_->RunStarts();
    frame_->RunUpdates();
    routines_->ResumeFramePhase();
    tweens_->Advance(static_cast<float>(time_.deltaTime), static_cast<float>(time_.unscaledDeltaTime));
    frame_->RunLateUpdates();
    routines_->ResumeEndOfFramePhase();
    frame_->RunPendingDestroys();
    // Lowered before the loads advance, so they and the signals below see inFrame() as false.
    inFrame_ = false;
    scenes_->AdvanceLoads();
    endOfFrame_.Raise();
    render_.Raise();
    audioFlush_.Raise();
}

void Engine::Post(std::function<void()> task) {
    if (!task) return;
    std::lock_guard lock(postedLock_);
    posted_.push_back(std::move(task));
    hasPosted_.store(true, std::memory_order_release);
}

void Engine::RunPosted() {
    if (!hasPosted_.load(std::memory_order_acquire)) return;
    std::vector<std::function<void()>> tasks;
    {
        std::lock_guard lock(postedLock_);
        // Takes the whole batch and releases the lock before running it, so a task may itself call
        // Post without deadlock. If task A posts B during frame 1, B runs in frame 2.
        tasks.swap(posted_);
        // Cleared under the same lock as the swap; otherwise a Post in between could lose its
        // flag, leaving its task queued until another Post.
        hasPosted_.store(false, std::memory_order_release);
    }
    for (auto& task : tasks)
        Guarded("the engine", "a posted task", task);
}

void Engine::NotifyPause(bool paused) {
    ForEachLiveComponent(*scenes_, [paused](Component& c) {
        Guarded(&c, "OnApplicationPause", [&] { c.OnApplicationPause(paused); });
    });
    paused_.Raise(paused);
}

void Engine::NotifyFocus(bool focused) {
    ForEachLiveComponent(*scenes_, [focused](Component& c) {
        Guarded(&c, "OnApplicationFocus", [&] { c.OnApplicationFocus(focused); });
    });
    focusChanged_.Raise(focused);
}

void Engine::NotifyLowMemory() {
    lowMemory_.Raise();
}

}  // namespace engine
