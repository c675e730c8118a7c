#pragma once
// The running engine: time, scenes, the frame's component lists, routines, tweens and input, and
// the notifications of the application's life. One engine runs at a time (`Current()`); a host
// (headless or SDL) owns it, drives its frames and feeds it input.
//
// One frame, on the main thread, in this order:
//   input -> posted tasks -> Start / Update -> routines -> tweens -> LateUpdate -> end-of-frame waits
//   -> pending destroys -> scene loads -> endOfFrame (commits) -> render -> audioFlush
// Main thread only.
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

#include "engine/core/Application.h"
#include "engine/core/Signal.h"
#include "engine/input/Input.h"
#include "engine/time/Time.h"

namespace engine {

class SceneManager;
class RoutineRunner;
class FrameLoop;
class TweenService;
class WorkerThread;

struct EngineConfig {
    ApplicationConfig application;
    ScreenConfig screen;
    std::uint32_t randomSeed = 12345;  // fixed unless the program asks for a fresh one
};

class Engine {
public:
    explicit Engine(const EngineConfig& config = {});
    ~Engine();                       // raises quitting, then destroys every object (surviving ones included)
    Engine(const Engine&) = delete;  // deleted on purpose: one engine per run
    Engine& operator=(const Engine&) = delete;

    static Engine& Current();
    static bool HasCurrent();

    // Process-wide state that belongs to one run (singleton instances and the like) registers a
    // reset here; every new engine starts a new run and calls them.
    static void AddRunReset(std::function<void()> reset);

    void RunFrame(double realDeltaSeconds);

    // Any thread: runs `task` on the main thread at the start of the next frame, before Update.
    void Post(std::function<void()> task);
    // The engine's background thread (asset reads and the like).
    WorkerThread& worker() { return *worker_; }

    void NotifyPause(bool paused);
    void NotifyFocus(bool focused);
    void NotifyLowMemory();
    // True while a frame runs (scene loads asked for then take effect at its end).
    bool inFrame() const { return inFrame_; }

    TimeState& time() { return time_; }
    SceneManager& scenes() { return *scenes_; }
    RoutineRunner& routines() { return *routines_; }
    FrameLoop& frame() { return *frame_; }
    TweenService& tweens() { return *tweens_; }
    InputState& input() { return input_; }

    Signal<bool>& paused() { return paused_; }
    Signal<bool>& focusChanged() { return focusChanged_; }
    Signal<>& lowMemory() { return lowMemory_; }
    Signal<>& quitting() { return quitting_; }
    // After the frame's destroys and scene loads: services commit what the frame wrote.
    Signal<>& endOfFrame() { return endOfFrame_; }
    Signal<>& render() { return render_; }
    // Last in the frame: audio commands go to the mixer.
    Signal<>& audioFlush() { return audioFlush_; }

private:
    void RunPosted();

    TimeState time_;
    InputState input_;
    std::unique_ptr<FrameLoop> frame_;
    std::unique_ptr<RoutineRunner> routines_;
    std::unique_ptr<TweenService> tweens_;
    std::unique_ptr<SceneManager> scenes_;
    Signal<bool> paused_;
    Signal<bool> focusChanged_;
    Signal<> lowMemory_;
    Signal<> quitting_;
    Signal<> endOfFrame_;
    Signal<> render_;
    Signal<> audioFlush_;
    bool inFrame_ = false;
    std::mutex postedLock_;
    std::vector<std::function<void()>> posted_;
    std::atomic<bool> hasPosted_{false};
    std::unique_ptr<WorkerThread> worker_;  // last member: joined first, before what its jobs post to
};

}  // namespace engine
