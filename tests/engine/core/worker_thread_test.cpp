// The engine's background thread: order, WaitIdle, faults in jobs, and shutdown with work left.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <stdexcept>
#include <thread>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/LogCapture.h"
#include "engine/core/WorkerThread.h"

namespace {

using engine::WorkerThread;

TEST(WorkerThread, RunsJobsInOrderOffTheCallingThread) {
    WorkerThread worker;
    std::vector<int> order;  // written by the worker only; read after WaitIdle
    std::atomic<bool> offThread{true};
    const auto caller = std::this_thread::get_id();
    // Each job copies i, because it may run after the loop has moved on. The other captures are
    // references, which hold because WaitIdle returns before those locals go out of scope.
    for (int i = 0; i < 100; ++i)
        worker.Post([&, i] {
            if (std::this_thread::get_id() == caller) offThread = false;
            order.push_back(i);
        });
    worker.WaitIdle();
    ASSERT_EQ(order.size(), 100u);
    for (int i = 0; i < 100; ++i)
        EXPECT_EQ(order[static_cast<size_t>(i)], i);
    EXPECT_TRUE(offThread);
}

TEST(WorkerThread, WaitIdleReturnsOnlyAfterTheJobInProgressEnds) {
    WorkerThread worker;
    std::atomic<bool> started{false}, finished{false};
    worker.Post([&] {
        started = true;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        finished = true;
    });
    // Once the job has started, WaitIdle must wait for a running job and not merely for an empty
    // queue. The 50 ms sleep makes an early return show as finished still being false.
    while (!started)
        std::this_thread::yield();
    worker.WaitIdle();
    EXPECT_TRUE(finished);
    worker.WaitIdle();  // idle already: returns at once
}

TEST(WorkerThread, AJobThatThrowsIsLoggedAndTheNextJobsStillRun) {
    engine::LogCapture log;
    WorkerThread worker;
    std::atomic<int> ran{0};
    worker.Post([] { throw std::runtime_error("disk on fire"); });
    worker.Post([] { throw 42; });  // not a std::exception: must not end the process
    worker.Post([&] { ++ran; });
    worker.WaitIdle();
    // The last job counts only if the thread outlived both throws. Two jobs failed, but the
    // message counted below appears once, for the std::exception.
    EXPECT_EQ(ran, 1);
    EXPECT_TRUE(log.Contains("Exception in a background job: disk on fire"));
    EXPECT_EQ(log.Count("Exception in a background job"), 1);
}

TEST(WorkerThread, JobsPostedFromManyThreadsAllRun) {
    WorkerThread worker;
    std::atomic<int> ran{0};
    std::vector<std::thread> posters;
    for (int t = 0; t < 4; ++t)
        posters.emplace_back([&] {
            for (int i = 0; i < 250; ++i)
                worker.Post([&] { ++ran; });
        });
    // Joining first means all 4 x 250 jobs are posted before WaitIdle; otherwise the worker could
    // fall idle between two posts and the count would be short.
    for (auto& poster : posters)
        poster.join();
    worker.WaitIdle();
    EXPECT_EQ(ran, 1000);
}

TEST(WorkerThread, DestructionFinishesTheJobInProgressAndDropsTheRest) {
    std::atomic<bool> started{false}, finished{false};
    std::atomic<int> dropped{0};
    {
        WorkerThread worker;
        worker.Post([&] {
            started = true;
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
            finished = true;
        });
        // These queue up behind the sleeping job. A job adds to the counter only by running, so 0
        // at the end means that none of the ten ran.
        for (int i = 0; i < 10; ++i)
            worker.Post([&] { ++dropped; });
        // Without this wait the destructor could begin before the first job does, and that job
        // might be dropped too.
        while (!started)
            std::this_thread::yield();
    }
    EXPECT_TRUE(finished);
    EXPECT_EQ(dropped, 0);
}

}  // namespace
