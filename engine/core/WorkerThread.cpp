/*
 * Runs queued jobs one by one on an owned thread. One mutex guards the queue and both flags; wake_
 * tells Run about work or stopping, idle_ tells waiters that the queue has drained.
 */
#include "engine/core/WorkerThread.h"

#include <fmt/format.h>

#include "engine/core/Log.h"

namespace engine {

// thread_ is the last member declared, so the mutex, conditions and flags exist before Run uses
// them.
WorkerThread::WorkerThread() : thread_([this] { Run(); }) {}

WorkerThread::~WorkerThread() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
        jobs_.clear();
    }
    wake_.notify_one();
    idle_.notify_all();
    thread_.join();
}

void WorkerThread::Post(std::function<void()> job) {
    if (!job) return;
    {
        std::lock_guard lock(mutex_);
        if (stopping_) return;
        jobs_.push_back(std::move(job));
    }
    wake_.notify_one();
}

void WorkerThread::WaitIdle() {
    std::unique_lock lock(mutex_);
    // A running job has already left the queue, so busy_ must be tested too.
    idle_.wait(lock, [this] { return stopping_ || (jobs_.empty() && !busy_); });
}

void WorkerThread::Run() {
    while (true) {
        std::function<void()> job;
        {
            std::unique_lock lock(mutex_);
            busy_ = false;
            if (jobs_.empty()) idle_.notify_all();
            wake_.wait(lock, [this] { return stopping_ || !jobs_.empty(); });
            if (stopping_) return;
            job = std::move(jobs_.front());
            jobs_.pop_front();
            busy_ = true;
        }
        try {
            // Runs without the lock, so a job can itself call Post.
            job();
        } catch (const std::exception& e) {
            Log::Error(fmt::format("Exception in a background job: {}", e.what()));
        } catch (...) {
            // Anything else thrown would end the process from this thread.
            Log::Error("Exception in a background job");
        }
    }
}

}  // namespace engine
