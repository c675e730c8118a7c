/*
 * Carries one engine from set-up through its frames to teardown. Other threads hand work in
 * through Post, and RunPosted drains that queue once a frame on the main thread. `current` is set
 * before the resets and configuration run and cleared after the run state is gone, so code called
 * during either can still reach the engine.
 */
#include "engine/core/Engine.h"

#include <atomic>
#include <cassert>
#include <mutex>
#include <vector>

#include "engine/core/Guarded.h"
#include "engine/core/MainThread.h"
#include "engine/core/Random.h"
#include "engine/core/WorkerThread.h"

namespace engine {

// `any` changes only under the lock but is read without it, so a frame with no posted tasks skips
// the mutex.
struct Engine::Posted {
    std::mutex lock;
    std::vector<std::function<void()>> tasks;
    std::atomic<bool> any{false};
};

namespace {
Engine* current = nullptr;  // the one running engine

std::vector<std::function<void()>>& RunResets() {
    // Built on first use, so a registration during static initialisation finds it ready.
    static std::vector<std::function<void()>> resets;  // process-wide: registered once per class
    return resets;
}
}  // namespace

Engine::Engine(const EngineConfig& config) : posted_(std::make_unique<Posted>()) {
    assert(current == nullptr && "one engine at a time");
    current = this;
    MainThread::Adopt();
    // Runs before the configuration below, so a reset cannot undo values set for this run.
    for (auto& reset : RunResets())
        reset();
    Application::Configure(config.application);
    Random::InitState(config.randomSeed);
    Screen::Configure(config.screen);
    worker_ = std::make_unique<WorkerThread>();
}

Engine::~Engine() {
    worker_.reset();  // no job posts into a half torn-down engine
    quitting_.Raise();
    shutdown_.Raise();
    // Writes made while objects were torn down are committed too.
    endOfFrame().Raise();
    // Cleared by hand because members are destroyed only after this body, when `current` is
    // already null.
    state_.Clear();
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
    Raise(FramePhase::Input);
    RunPosted();
    Raise(FramePhase::Starts);
    Raise(FramePhase::Updates);
    Raise(FramePhase::Routines);
    Raise(FramePhase::Tweens);
    Raise(FramePhase::LateUpdates);
    Raise(FramePhase::EndOfFrameRoutines);
    Raise(FramePhase::Destroys);
    // Lowered before SceneLoads, so code run by that phase and the later ones sees inFrame() as
    // false.
    inFrame_ = false;
    Raise(FramePhase::SceneLoads);
    Raise(FramePhase::EndOfFrame);
    Raise(FramePhase::Render);
    Raise(FramePhase::AudioFlush);
}

void Engine::Post(std::function<void()> task) {
    // Calling an empty std::function would throw when the queue is drained.
    if (!task) return;
    std::lock_guard lock(posted_->lock);
    posted_->tasks.push_back(std::move(task));
    posted_->any.store(true, std::memory_order_release);
}

void Engine::RunPosted() {
    if (!posted_->any.load(std::memory_order_acquire)) return;
    std::vector<std::function<void()>> tasks;
    {
        std::lock_guard lock(posted_->lock);
        // Taking the whole queue lets tasks run without the lock: one that calls Post does not
        // deadlock, and its new task waits for the next frame.
        tasks.swap(posted_->tasks);
        // Must stay under the lock; otherwise a Post just after the swap could have its flag wiped
        // and its task left waiting.
        posted_->any.store(false, std::memory_order_release);
    }
    for (auto& task : tasks)
        Guarded("the engine", "a posted task", task);
}

void Engine::NotifyPause(bool paused) {
    pauseHooks_.Raise(paused);
    paused_.Raise(paused);
}

void Engine::NotifyFocus(bool focused) {
    focusHooks_.Raise(focused);
    focusChanged_.Raise(focused);
}

void Engine::NotifyLowMemory() {
    lowMemory_.Raise();
}

void Engine::NotifyMemoryUsage(MemoryUsage usage) {
    memoryUsageChanged_.Raise(usage);
}

const char* MemoryUsageName(MemoryUsage usage) {
    switch (usage) {
        case MemoryUsage::Low:
            return "Low";
        case MemoryUsage::Medium:
            return "Medium";
        case MemoryUsage::High:
            return "High";
        case MemoryUsage::Critical:
            return "Critical";
        default:
            return "Unknown";
    }
}

}  // namespace engine
