#pragma once
// One background thread that runs jobs in order, for work that must not hold up a frame (reading
// and parsing asset files). Jobs hand their results back to the main thread themselves
// (Engine::Post). The destructor finishes the job in progress, drops the rest and joins.
// Post from any thread.
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

namespace engine {

class WorkerThread {
public:
    WorkerThread();
    ~WorkerThread();
    WorkerThread(const WorkerThread&) = delete;  // deleted on purpose: owns a thread
    WorkerThread& operator=(const WorkerThread&) = delete;

    void Post(std::function<void()> job);
    // Blocks until every job posted so far has run (the headless host keeps its virtual clock
    // from racing the background this way).
    void WaitIdle();

private:
    void Run();

    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<std::function<void()>> jobs_;
    std::condition_variable idle_;
    bool busy_ = false;
    bool stopping_ = false;
    std::thread thread_;
};

}  // namespace engine
