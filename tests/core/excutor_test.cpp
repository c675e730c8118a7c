/*
 * Drives a frame-based task scheduler through a simulated world and checks when, on which thread
 * and in what order scheduled work runs. Tests hand closures or a coroutine to Schedule with a
 * delay in seconds and a flag for waiting on the network, move the world by frames with Step or by
 * seconds with Advance, and read what the work left in captured locals. Those locals belong to the
 * test body, so the work has to run before the body ends. The last two tests cover a timed
 * callback component and a cache of wait objects.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <stdexcept>
#include <thread>
#include <vector>

#include "World.h"
#include "core/Callback.h"
#include "core/Excutor.h"
#include "core/Yielder.h"
#include "engine/core/MainThread.h"
#include "engine/core/Time.h"
#include "platform/reachability/Reachability.h"
#include "platform/reachability/sim/ReachabilitySim.h"

using testing_support::World;

namespace {

class Scheduler : public World {
protected:
    Scheduler() {
        vyn::Excutor::Instance();
        Step();  // the scheduler's component starts
    }
    // Install is static, so the simulated network would outlive the fixture; installing null
    // replaces it.
    ~Scheduler() override { platform::Reachability::Install(nullptr); }

    // Member initializers run before the constructor's body, so this network is in place when the
    // scheduler is first reached and stepped.
    std::shared_ptr<platform::sim::ReachabilitySim> network =
        platform::sim::ReachabilitySim::Install(platform::sim::ReachabilitySimSettings{});

    std::vector<long long> frames;  // the frame in which each task ran
    void Record() { frames.push_back(engine::Time::frameCount()); }
};

TEST_F(Scheduler, TasksWithoutDelayRunOnePerFrameInOrder) {
    std::vector<int> order;
    for (int i = 0; i < 3; ++i)
        vyn::Excutor::Schedule([this, &order, i] { order.push_back(i), Record(); }, 0, false);
    // Five frames are more than three tasks need. Only differences between recorded frames are
    // checked, since the constructor has already used up a frame.
    Step(5);
    EXPECT_EQ(order, (std::vector<int>{0, 1, 2}));
    ASSERT_EQ(frames.size(), 3u);
    EXPECT_EQ(frames[1], frames[0] + 1);
    EXPECT_EQ(frames[2], frames[1] + 1);
}

// A task that waits for another thread which hands work over meanwhile (as an SDK thread does
// while it holds a lock the task needs): the hand-over must not wait for the task.
TEST_F(Scheduler, AThreadHandingOverWorkDoesNotWaitForTheRunningTask) {
    struct Shared {
        std::promise<void> handedOver;
        std::atomic<bool> ranLater{false};
    };
    // Held by shared_ptr because a detached producer may still touch it after the test body has
    // returned.
    const auto shared = std::make_shared<Shared>();
    // Starts as timeout, so a task that never runs fails the assertion below as well.
    std::future_status waited = std::future_status::timeout;
    vyn::Excutor::Schedule(
        [&waited, shared] {
            std::thread producer([shared] {
                vyn::Excutor::Schedule([shared] { shared->ranLater = true; }, 0, false);
                shared->handedOver.set_value();
            });
            // Bounded, and the producer let go when it is stuck, so that a regression fails
            // instead of hanging the suite.
            waited = shared->handedOver.get_future().wait_for(std::chrono::seconds(10));
            // A std::thread destroyed while joinable terminates the process, so both outcomes must
            // let go of it. Joining is bounded here because the producer has nothing left to do
            // once the promise is set.
            if (waited == std::future_status::ready) {
                producer.join();
            } else {
                producer.detach();
            }
        },
        0, false);
    Step(3);
    ASSERT_EQ(waited, std::future_status::ready);
    EXPECT_TRUE(shared->ranLater);
}

TEST_F(Scheduler, ADelayIsRealTimeAndRunsWhileTheGameIsPaused) {
    // With the scale at 0 game time stands still, yet the 1 s delay must elapse: not at 0.9 s, but
    // by 1.1 s.
    engine::Time::SetTimeScale(0);
    bool ran = false;
    vyn::Excutor::Schedule([&] { ran = true; }, 1, false);
    Advance(0.9);
    EXPECT_FALSE(ran);
    Advance(0.2);
    EXPECT_TRUE(ran);
}

TEST_F(Scheduler, WaitInternetHoldsTasksUntilOnlineAfterTheirDelay) {
    network->SetOnline(false);
    bool immediate = false, delayed = false;
    vyn::Excutor::Schedule([&] { immediate = true; }, 0, true);
    vyn::Excutor::Schedule([&] { delayed = true; }, 2, true);
    // Three seconds outlast the 2 s delay, so from here on only the missing network holds back the
    // second task.
    Advance(3);
    EXPECT_FALSE(immediate);
    EXPECT_FALSE(delayed);
    network->SetOnline(true);
    Step(4);
    EXPECT_TRUE(immediate);
    EXPECT_TRUE(delayed);
}

TEST_F(Scheduler, AThrowingTaskIsLoggedAndLaterTasksStillRun) {
    bool later = false;
    vyn::Excutor::Schedule([] { throw std::runtime_error("task failed"); }, 0, false);
    vyn::Excutor::Schedule([&] { later = true; }, 0, false);
    Step(3);
    EXPECT_TRUE(later);
    EXPECT_TRUE(log_.Contains("task failed"));
}

TEST_F(Scheduler, AbsentWorkIsIgnoredAndValuesAreCapturedWhenScheduled) {
    vyn::Excutor::Schedule(std::function<void()>(), 0, false);
    vyn::Excutor::Schedule(engine::Routine(), 0, false);
    // Both kinds of empty work are dropped inside Schedule. Had they been queued, they would also
    // use up frames ahead of the next task, which gets a single Step.
    EXPECT_EQ(vyn::Excutor::Instance()->queuedTasks(), 0u);
    EXPECT_EQ(vyn::Excutor::Instance()->queuedRoutines(), 0u);

    int value = 5, seen = 0;
    // The argument is copied at this call, so the task sees 5 although the variable is 9 by the
    // time it runs.
    vyn::Excutor::Schedule<int>([&](int v) { seen = v; }, value, 0, false);
    value = 9;
    Step();
    EXPECT_EQ(seen, 5);
}

// Counts once when started and once after the next frame, so 2 means it was both started and
// resumed. The pointer must outlive the coroutine.
engine::Routine Counting(int* steps) {
    ++*steps;
    co_await engine::NextFrame{};
    ++*steps;
}

TEST_F(Scheduler, RoutinesStartOnTheSchedulersComponent) {
    int steps = 0;
    vyn::Excutor::Schedule(Counting(&steps), 0.5f, false);
    // The coroutine object already exists, but 0 steps at 0.45 s shows that its body waits for the
    // 0.5 s delay.
    Advance(0.45);
    EXPECT_EQ(steps, 0);
    Advance(0.2);
    Step(2);
    EXPECT_EQ(steps, 2);
}

TEST_F(Scheduler, TasksScheduledFromManyThreadsAllRunOnTheMainThreadInEachThreadsOrder) {
    constexpr int kThreads = 8;
    constexpr int kTasks = 10000;
    // Sized before the threads start, so the inner vectors never move. They need no lock as long
    // as tasks run on the main thread alone, which offMain checks.
    std::vector<std::vector<int>> seen(kThreads);
    std::atomic<int> offMain{0};
    std::atomic<int> done{0};
    std::vector<std::thread> producers;
    for (int t = 0; t < kThreads; ++t) {
        producers.emplace_back([&, t] {
            for (int i = 0; i < kTasks; ++i) {
                vyn::Excutor::Schedule(
                    [&, t, i] {
                        if (!engine::MainThread::IsCurrent()) ++offMain;
                        seen[t].push_back(i);
                    },
                    0, false);
            }
            ++done;
        });
    }
    // The main loop drains while the producers run.
    int total = 0;
    // Counts tasks that ran, not tasks handed over, so the loop ends only when all 80,000 are
    // done.
    while (total < kThreads * kTasks) {
        Step();
        total = 0;
        for (auto& s : seen)
            total += static_cast<int>(s.size());
        // The bound of 800,000 frames is ten per task, so lost tasks end the test instead of
        // looping forever.
        ASSERT_LT(engine::Time::frameCount(), 10 * kThreads * kTasks) << "tasks were lost";
    }
    for (auto& p : producers)
        p.join();
    EXPECT_EQ(offMain.load(), 0);
    // Order is checked within each producer only; how the threads interleave is left open.
    for (int t = 0; t < kThreads; ++t) {
        ASSERT_EQ(seen[t].size(), static_cast<size_t>(kTasks));
        for (int i = 0; i < kTasks; ++i)
            ASSERT_EQ(seen[t][i], i) << "thread " << t;
    }
}

TEST_F(Scheduler, TheCallbackComponentFiresAfterItsDelayThenEveryPeriod) {
    int fired = 0, once = 0;
    auto* repeating = engine::GameObject::Create("repeating")->AddComponent<vyn::Callback>();
    repeating->delayFirst = 1;
    repeating->loopDuration = 2;
    repeating->callback.push_back([&] { ++fired; });
    auto* single = engine::GameObject::Create("single")->AddComponent<vyn::Callback>();
    single->loop = false;
    single->callback.push_back([&] { ++once; });
    // Stops just after the third firing, at 1 + 2 + 2 = 5 s; the next would come at 7 s.
    Advance(5.1);
    EXPECT_EQ(fired, 3);  // at 1, 3 and 5 s
    EXPECT_EQ(once, 1);
}

TEST(Yielder, CachesOneWaitObjectPerDuration) {
    EXPECT_EQ(&vyn::Yielder::Wait(0.5f), &vyn::Yielder::Wait(0.5f));
    // Wait objects are compared by address, so 500 ms must land on the very entry that 0.5 s uses.
    EXPECT_EQ(&vyn::Yielder::WaitForMiliseconds(500), &vyn::Yielder::Wait(0.5f));
    EXPECT_NE(&vyn::Yielder::Wait(0.25f), &vyn::Yielder::Wait(0.5f));
    EXPECT_EQ(&vyn::Yielder::WaitRealtime(1), &vyn::Yielder::WaitRealtime(1));
}

}  // namespace
