#include "core/Excutor.h"

#include "core/Networker.h"
#include "core/Yielder.h"
#include "engine/core/MainThread.h"

namespace vyn {

void Excutor::OnAwake() {
    static const bool registered = [] {
        engine::Engine::AddRunReset([] {
            live_.store(nullptr);
            runQueues_.reset();
        });
        return true;
    }();
    (void)registered;
    queues_ = std::make_shared<Queues>();
    runQueues_ = queues_;
    live_.store(queues_.get(), std::memory_order_release);
}

void Excutor::OnDestroy() {
    if (live_.load() == queues_.get()) live_.store(nullptr);
    SingletonBehaviourDontDestroy<Excutor>::OnDestroy();
}

Excutor::Queues* Excutor::LiveQueues() {
    // On the main thread the first use creates the instance; other threads use the live one.
    if (engine::MainThread::IsCurrent()) Instance();
    Queues* queues = live_.load(std::memory_order_acquire);
    if (!queues) Logs::LogError("[Excutor] No instance to schedule on; the work is dropped.");
    return queues;
}

void Excutor::Schedule(std::function<void()> task, float delayTime, bool waitInternet) {
    if (!task) return;
    Queue(std::move(task), delayTime, waitInternet);
}

void Excutor::Schedule(engine::Routine enumerator, float delayTime, bool waitInternet) {
    if (!enumerator) return;
    Queue(std::move(enumerator), delayTime, waitInternet);
}

void Excutor::Queue(std::function<void()> task, float delayTime, bool waitInternet) {
    Queues* q = LiveQueues();
    if (!q) return;
    if (delayTime > 0 || waitInternet) {
        engine::Routine routine = delayTime > 0 ? IEDelay(std::move(task), delayTime, waitInternet)
                                                : IEWaitInternet(std::move(task));
        std::lock_guard lock(q->enumeratorsLock);
        q->enumerators.push_back(std::move(routine));
        q->enumeratorCount.fetch_add(1, std::memory_order_release);
        return;
    }
    std::lock_guard lock(q->tasksLock);
    q->tasks.push_back(std::move(task));
    q->taskCount.fetch_add(1, std::memory_order_release);
}

void Excutor::Queue(engine::Routine routine, float delayTime, bool waitInternet) {
    Queues* q = LiveQueues();
    if (!q) return;
    if (delayTime > 0) {
        routine = IEDelay(std::move(routine), delayTime, waitInternet);
    } else if (waitInternet) {
        routine = IEWaitInternet(std::move(routine));
    }
    std::lock_guard lock(q->enumeratorsLock);
    q->enumerators.push_back(std::move(routine));
    q->enumeratorCount.fetch_add(1, std::memory_order_release);
}

engine::Routine Excutor::IEDelay(std::function<void()> task, float delayTime, bool waitForInternet) {
    co_await Yielder::WaitRealtime(delayTime);
    Queue(std::move(task), 0, waitForInternet);
}

engine::Routine Excutor::IEDelay(engine::Routine routine, float delayTime, bool waitForInternet) {
    co_await Yielder::WaitRealtime(delayTime);
    Queue(std::move(routine), 0, waitForInternet);
}

const engine::WaitUntil& Excutor::WaitInternet() {
    Queues* q = live_.load(std::memory_order_acquire);
    if (!q->ieWaitInternet)
        q->ieWaitInternet =
            std::make_unique<engine::WaitUntil>([] { return Networker::IsInternetAvaiable(); });
    return *q->ieWaitInternet;
}

engine::Routine Excutor::IEWaitInternet(std::function<void()> task) {
    if (!Networker::IsInternetAvaiable()) co_await WaitInternet();
    Queue(std::move(task), 0, false);
}

engine::Routine Excutor::IEWaitInternet(engine::Routine routine) {
    if (!Networker::IsInternetAvaiable()) co_await WaitInternet();
    Queue(std::move(routine), 0, false);
}

void Excutor::ExcuteTasks() {
    Queues& q = *queues_;
    if (q.taskCount.load(std::memory_order_acquire) > 0) {
        std::function<void()> task;
        {
            std::lock_guard lock(q.tasksLock);
            if (!q.tasks.empty()) {
                task = std::move(q.tasks.front());
                q.tasks.pop_front();
                q.taskCount.fetch_sub(1, std::memory_order_release);
            }
        }
        // Run after the lock is released, so that a thread handing work over never waits for a
        // task: an SDK thread may hand over while it holds a lock of its own that the task takes
        // (subscribing to the SDK's events). An exception leaves through here, and no routine is
        // started in this frame.
        if (task) task();
    }
    if (q.enumeratorCount.load(std::memory_order_acquire) > 0) {
        engine::Routine routine;
        {
            std::lock_guard lock(q.enumeratorsLock);
            if (!q.enumerators.empty()) {
                routine = std::move(q.enumerators.front());
                q.enumerators.pop_front();
                q.enumeratorCount.fetch_sub(1, std::memory_order_release);
            }
        }
        // Started after the lock is released: its first step may queue a task, and the tasks lock
        // is only ever taken before this one (a task that schedules delayed work), never after it.
        if (routine) StartRoutine(std::move(routine));
    }
}

size_t Excutor::queuedTasks() const {
    return queues_->taskCount.load();
}
size_t Excutor::queuedRoutines() const {
    return queues_->enumeratorCount.load();
}

}  // namespace vyn
