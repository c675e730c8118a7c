#include "platform/sim/SimThread.h"

#include <condition_variable>
#include <exception>
#include <map>
#include <mutex>

#include <fmt/format.h>

#include "engine/core/Log.h"

namespace platform::sim {

struct SimThread::State {
    explicit State(bool manualClock) : manual(manualClock), start(std::chrono::steady_clock::now()) {}

    // Under `mutex`.
    Duration Elapsed() const { return manual ? manualNow : std::chrono::steady_clock::now() - start; }
    bool DueJobsDone() const {
        return stopping || (!running && (jobs.empty() || jobs.begin()->first > manualTarget));
    }

    const bool manual;
    const std::chrono::steady_clock::time_point start;
    std::mutex mutex;
    std::condition_variable wake;                         // to the thread: a job, a step or the stop
    std::condition_variable idle;                         // to Advance: the thread waits for the clock
    std::multimap<Duration, std::function<void()>> jobs;  // by due time since the start
    // Manual mode: the clock as the jobs see it, which moves to each job's due time before it
    // runs, and where the test's current Advance ends; between Advances both are the same.
    Duration manualNow{0};
    Duration manualTarget{0};
    bool advancing = false;  // manual mode: jobs run only while a test's Advance waits for them
    bool running = false;
    bool stopping = false;
};

namespace {

void RunGuarded(const std::function<void()>& job) {
    try {
        job();
    } catch (const std::exception& e) {
        engine::Log::Error(fmt::format("[Sim] An answer on a simulator's thread threw: {}", e.what()));
    } catch (...) {
        // Anything thrown further would end the process from this thread.
        engine::Log::Error("[Sim] An answer on a simulator's thread threw");
    }
}

}  // namespace

SimThread::SimThread(bool manual)
    : manual_(manual),
      startWall_(std::chrono::system_clock::now()),
      state_(std::make_shared<State>(manual)),
      thread_([state = state_] { Run(state); }) {}

SimThread::~SimThread() {
    std::multimap<Duration, std::function<void()>> dropped;
    {
        std::lock_guard lock(state_->mutex);
        state_->stopping = true;
        dropped.swap(state_->jobs);
    }
    state_->wake.notify_all();
    state_->idle.notify_all();
    if (thread_.get_id() == std::this_thread::get_id()) {
        thread_.detach();
    } else {
        thread_.join();
    }
}

void SimThread::Post(Duration delay, std::function<void()> job) {
    if (!job) return;
    State& state = *state_;
    std::lock_guard lock(state.mutex);
    if (state.stopping) return;
    state.jobs.emplace(state.Elapsed() + std::max(delay, Duration::zero()), std::move(job));
    // A manual clock's jobs run only inside an Advance, which wakes the thread itself.
    if (state.manual && !state.advancing) return;
    // Under the lock, and nothing of this object after it: the job may destroy its owner (and this
    // thread object) as soon as the lock is let go; the state lives on with the thread.
    state.wake.notify_all();
}

void SimThread::Advance(Duration step) {
    if (!manual_) {
        engine::Log::Error("[Sim] Only a simulator in manual mode has a clock to advance");
        return;
    }
    if (thread_.get_id() == std::this_thread::get_id()) {
        engine::Log::Error("[Sim] A simulator's clock cannot be advanced from its own thread");
        return;
    }
    std::unique_lock lock(state_->mutex);
    state_->manualTarget = state_->manualNow + std::max(step, Duration::zero());
    // With nothing due by the target the clock just moves on; the thread sleeps through it.
    if (!state_->DueJobsDone()) {
        state_->advancing = true;
        state_->wake.notify_all();
        state_->idle.wait(lock, [this] { return state_->DueJobsDone(); });
    }
    state_->manualNow = state_->manualTarget;
    state_->advancing = false;
}

std::chrono::system_clock::time_point SimThread::Now() const {
    if (!manual_) return std::chrono::system_clock::now();
    std::lock_guard lock(state_->mutex);
    return startWall_ + std::chrono::duration_cast<std::chrono::system_clock::duration>(state_->manualNow);
}

void SimThread::Run(const std::shared_ptr<State>& state) {
    State& s = *state;
    std::unique_lock lock(s.mutex);
    while (!s.stopping) {
        if (s.jobs.empty()) {
            s.idle.notify_all();
            s.wake.wait(lock);
            continue;
        }
        const auto first = s.jobs.begin();
        const Duration now = s.manual ? s.manualTarget : s.Elapsed();
        if (first->first > now || (s.manual && !s.advancing)) {
            s.idle.notify_all();
            if (s.manual) {
                s.wake.wait(lock);
            } else {
                s.wake.wait_for(lock, first->first - now);
            }
            continue;
        }
        if (s.manual) s.manualNow = std::max(s.manualNow, first->first);
        std::function<void()> job = std::move(first->second);
        s.jobs.erase(first);
        s.running = true;
        lock.unlock();
        RunGuarded(job);
        // Released unlocked: what it holds may be the simulator's last owner.
        job = nullptr;
        lock.lock();
        s.running = false;
    }
    s.idle.notify_all();
}

}  // namespace platform::sim
