#pragma once
// The framework's work queue on the main thread. Any thread hands it a task (optionally with a
// captured value) or a routine, optionally after a real-time delay and optionally only once the
// device is online. Each frame it runs at most one task and starts at most one routine, in the
// order they were queued.
//
// Schedule may be called from any thread once the instance exists (start-up creates it on the
// main thread); tasks run and routines start only on the main thread. A task is taken from its
// queue under the queue's lock and run after the lock is released, so a producer never waits for a
// task to finish; a task may schedule more work.
#include <atomic>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>

#include "core/SingletonBehaviour.h"
#include "engine/world/Routine.h"

namespace vyn {

class Excutor : public SingletonBehaviourDontDestroy<Excutor> {
public:
    static void Schedule(std::function<void()> task, float delayTime, bool waitInternet);
    template <class T>
    static void Schedule(std::function<void(T)> task, T value, float delayTime, bool waitInternet) {
        if (!task) return;
        Schedule([task = std::move(task), value = std::move(value)] { task(value); }, delayTime,
                 waitInternet);
    }
    static void Schedule(engine::Routine enumerator, float delayTime, bool waitInternet);

    // For tests and diagnostics: work waiting in the two queues.
    size_t queuedTasks() const;
    size_t queuedRoutines() const;

protected:
    void OnAwake() override;
    void Update() override { ExcuteTasks(); }
    void OnDestroy() override;

private:
    // The queues outlive the component for the rest of the run, so that a thread that schedules
    // while the component goes away never touches freed memory.
    struct Queues {
        std::recursive_mutex tasksLock;
        std::deque<std::function<void()>> tasks;
        std::atomic<size_t> taskCount{0};
        std::recursive_mutex enumeratorsLock;
        std::deque<engine::Routine> enumerators;
        std::atomic<size_t> enumeratorCount{0};
        std::unique_ptr<engine::WaitUntil> ieWaitInternet;  // shared by every routine waiting to be online
    };

    static Queues* LiveQueues();
    static void Queue(std::function<void()> task, float delayTime, bool waitInternet);
    static void Queue(engine::Routine routine, float delayTime, bool waitInternet);
    static engine::Routine IEDelay(std::function<void()> task, float delayTime, bool waitForInternet);
    static engine::Routine IEDelay(engine::Routine routine, float delayTime, bool waitForInternet);
    static engine::Routine IEWaitInternet(std::function<void()> task);
    static engine::Routine IEWaitInternet(engine::Routine routine);
    static const engine::WaitUntil& WaitInternet();

    void ExcuteTasks();

    std::shared_ptr<Queues> queues_;
    static inline std::atomic<Queues*> live_{nullptr};
    static inline std::shared_ptr<Queues> runQueues_;  // keeps the last queues until the run ends
};

}  // namespace vyn
