#pragma once
// The running engine: the root of one run. It keeps time, the main-thread task hand-off, the
// background worker, the notifications of the application's life and the frame's phases, and
// the run state in which the layers above keep theirs (objects and scenes, tweens, input,
// resources, ...). One engine runs at a time; `Current()` is the one documented way to reach it.
// A host (headless or SDL) owns it, drives its frames and feeds it input.
//
// One frame, on the main thread, raises the phases in this order (posted tasks run after Input):
//   Input -> Starts -> Updates -> Routines -> Tweens -> LateUpdates -> EndOfFrameRoutines
//   -> Destroys -> SceneLoads -> EndOfFrame (commits) -> Render -> AudioFlush
// Main thread only, except Post.
#include <array>
#include <cstdint>
#include <functional>
#include <memory>

#include "engine/core/EngineConfig.h"
#include "engine/core/RunState.h"
#include "engine/core/Signal.h"
#include "engine/core/Time.h"

namespace engine {

class WorkerThread;

enum class FramePhase {
    Input,
    Starts,
    Updates,
    Routines,
    Tweens,
    LateUpdates,
    EndOfFrameRoutines,
    Destroys,
    SceneLoads,
    EndOfFrame,  // after the frame's destroys and scene loads: services commit what the frame wrote
    Render,
    AudioFlush,  // last in the frame: audio commands go to the mixer
};
inline constexpr std::size_t kFramePhaseCount = static_cast<std::size_t>(FramePhase::AudioFlush) + 1;

// How much of the device's memory the application uses, as the platform grades it.
enum class MemoryUsage { Unknown, Low, Medium, High, Critical };
// "Unknown", "Low", "Medium", "High" or "Critical".
const char* MemoryUsageName(MemoryUsage usage);

class Engine {
public:
    explicit Engine(const EngineConfig& config = {});
    // Raises quitting, then shutdown (every object is destroyed there, surviving ones included),
    // commits, and destroys the run state.
    ~Engine();
    Engine(const Engine&) = delete;  // deleted on purpose: one engine per run
    Engine& operator=(const Engine&) = delete;

    static Engine& Current();
    static bool HasCurrent();

    // Process-wide state of the framework's singletons that belongs to one run registers a reset
    // here; every new engine calls them before anything else. The engine's own layers keep their
    // per-run state in state() instead.
    static void AddRunReset(std::function<void()> reset);

    RunState& state() { return state_; }

    void RunFrame(double realDeltaSeconds);

    // Any thread: runs `task` on the main thread at the start of the next frame, before Update.
    void Post(std::function<void()> task);
    // The engine's background thread (asset reads and the like).
    WorkerThread& worker() { return *worker_; }

    void NotifyPause(bool paused);
    void NotifyFocus(bool focused);
    void NotifyLowMemory();
    // The platform graded the application's memory use anew (raised for every report, also an
    // unchanged grade; listeners compare with what they saw last).
    void NotifyMemoryUsage(MemoryUsage usage);
    // True while a frame runs its update phases (scene loads asked for then take effect at its end).
    bool inFrame() const { return inFrame_; }

    TimeState& time() { return time_; }

    Signal<>& phase(FramePhase phase) { return phases_[static_cast<std::size_t>(phase)]; }
    Signal<>& endOfFrame() { return phase(FramePhase::EndOfFrame); }
    Signal<>& render() { return phase(FramePhase::Render); }
    Signal<>& audioFlush() { return phase(FramePhase::AudioFlush); }

    // The components' OnApplicationPause / OnApplicationFocus run on the first signal, then the
    // services' subscribers of the second (so a save on pause sees what the components wrote).
    Signal<bool>& pauseHooks() { return pauseHooks_; }
    Signal<bool>& paused() { return paused_; }
    Signal<bool>& focusHooks() { return focusHooks_; }
    Signal<bool>& focusChanged() { return focusChanged_; }
    Signal<>& lowMemory() { return lowMemory_; }
    Signal<MemoryUsage>& memoryUsageChanged() { return memoryUsageChanged_; }
    Signal<>& quitting() { return quitting_; }
    // While the engine is destroyed, after quitting: the world destroys every object here.
    Signal<>& shutdown() { return shutdown_; }

private:
    void Raise(FramePhase phase) { phases_[static_cast<std::size_t>(phase)].Raise(); }
    void RunPosted();

    TimeState time_;
    std::array<Signal<>, kFramePhaseCount> phases_;
    Signal<bool> pauseHooks_;
    Signal<bool> paused_;
    Signal<bool> focusHooks_;
    Signal<bool> focusChanged_;
    Signal<> lowMemory_;
    Signal<MemoryUsage> memoryUsageChanged_;
    Signal<> quitting_;
    Signal<> shutdown_;
    bool inFrame_ = false;
    struct Posted;  // the tasks handed over from other threads, under their lock
    std::unique_ptr<Posted> posted_;
    // Declared after the signals it subscribes to, so that it is destroyed before them.
    RunState state_;
    std::unique_ptr<WorkerThread> worker_;  // last member: joined first, before what its jobs post to
};

}  // namespace engine
