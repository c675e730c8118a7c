/*
 * Drives the simulator's job thread with a clock moved by hand and with a real-time one. With the
 * manual clock, a test posts jobs, calls Advance, and reads the results as soon as it returns,
 * since due jobs have finished by then. The real-time tests have no such step to wait on and use
 * promises and atomics instead. Jobs record themselves in a mutex-guarded list that also notes
 * whether they stayed off the test's thread.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <future>
#include <memory>
#include <mutex>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/LogCapture.h"
#include "platform/sim/SimThread.h"

using platform::sim::SimThread;

namespace {

using namespace std::chrono_literals;

// What the jobs did, in order; written on the simulator's thread.
class Ran {
public:
    // The returned function keeps a pointer to this Ran, so the Ran must outlive the job. The
    // tests declare it before the SimThread, which is therefore destroyed first.
    std::function<void()> Job(std::string name) {
        return [this, name] {
            std::lock_guard lock(mutex_);
            names_.push_back(name);
            offTestThread_ = offTestThread_ && std::this_thread::get_id() != test_;
        };
    }
    std::vector<std::string> names() const {
        std::lock_guard lock(mutex_);
        return names_;
    }
    // Turns false for good once a job runs on the thread that built this object. It is also true
    // when nothing ran, so check names() as well.
    bool offTestThread() const {
        std::lock_guard lock(mutex_);
        return offTestThread_;
    }

private:
    mutable std::mutex mutex_;
    std::vector<std::string> names_;
    bool offTestThread_ = true;
    const std::thread::id test_ = std::this_thread::get_id();
};

using Names = std::vector<std::string>;

// The clock stands at 0, 10, 29 and 30 ms after the four steps, so "c", due at 30, is still
// missing after the third.
TEST(SimThreadTest, AManualClockRunsJobsInDueOrderOnlyAsFarAsItIsAdvanced) {
    Ran ran;
    SimThread thread(true);
    thread.Post(30ms, ran.Job("c"));
    thread.Post(10ms, ran.Job("a"));
    thread.Post(10ms, ran.Job("b"));
    thread.Post(0ms, ran.Job("now"));
    EXPECT_TRUE(ran.names().empty()) << "nothing before the test advances";
    thread.Advance();
    EXPECT_EQ(ran.names(), Names{"now"});
    thread.Advance(10ms);
    EXPECT_EQ(ran.names(), (Names{"now", "a", "b"})) << "equal times in the order of posting";
    thread.Advance(19ms);
    EXPECT_EQ(ran.names().size(), 3u);
    thread.Advance(1ms);
    EXPECT_EQ(ran.names(), (Names{"now", "a", "b", "c"}));
    EXPECT_TRUE(ran.offTestThread());
}

TEST(SimThreadTest, JobsThatJobsPostForTheSameTimeRunBeforeAdvanceReturns) {
    Ran ran;
    SimThread thread(true);
    const auto next = ran.Job("second");
    // The job runs at 5 ms and posts "second" for 5 ms and "later" for 6 ms. The step to 5 ms must
    // pick up the first of these although it was posted while the step was under way.
    thread.Post(5ms, [&] {
        ran.Job("first")();
        thread.Post(0ms, next);
        thread.Post(1ms, ran.Job("later"));
    });
    thread.Advance(5ms);
    EXPECT_EQ(ran.names(), (Names{"first", "second"}));
    thread.Advance(1ms);
    EXPECT_EQ(ran.names(), (Names{"first", "second", "later"}));
}

// A job sees the clock at its own due time: what it posts is timed from there, and runs within
// the same step when that step reaches it.
TEST(SimThreadTest, AJobPostedByAJobIsTimedFromItsDueTimeWithinOneStep) {
    Ran ran;
    SimThread thread(true);
    const auto start = thread.Now();
    std::chrono::system_clock::duration seenByFirst{}, seenBySecond{};
    thread.Post(30s, [&] {
        seenByFirst = thread.Now() - start;
        thread.Post(1s, [&] {
            seenBySecond = thread.Now() - start;
            ran.Job("second")();
        });
    });
    // One step covers both jobs: 30 s, then 30 + 1 = 31 s. Were the inner job timed from the end
    // of the step, it would fall due at 32 s and not run here.
    thread.Advance(31s);
    EXPECT_EQ(ran.names(), (Names{"second"}));
    EXPECT_EQ(seenByFirst, 30s);
    EXPECT_EQ(seenBySecond, 31s);
    EXPECT_EQ(thread.Now() - start, 31s);
}

TEST(SimThreadTest, TheManualWallClockMovesOnlyWithTheSteps) {
    SimThread thread(true);
    const auto start = thread.Now();
    EXPECT_EQ(thread.Now(), start);
    thread.Advance(12h);
    thread.Advance(1500ms);
    EXPECT_EQ(thread.Now() - start, 12h + 1500ms);
}

TEST(SimThreadTest, AThrowingJobIsLoggedAndTheThreadGoesOn) {
    engine::LogCapture log;
    Ran ran;
    SimThread thread(true);
    thread.Post(0ms, [] { throw std::runtime_error("broken answer"); });
    thread.Post(0ms, ran.Job("after"));
    thread.Advance();
    EXPECT_EQ(ran.names(), Names{"after"});
    EXPECT_TRUE(log.Contains("[Sim] An answer on a simulator's thread threw: broken answer"));
}

TEST(SimThreadTest, AdvancingARealTimeClockIsRefused) {
    engine::LogCapture log;
    SimThread thread(false);
    // The call must return at once with one logged error; it neither moves the clock nor waits an
    // hour.
    thread.Advance(1h);
    EXPECT_EQ(log.CountOfType(engine::LogType::Error), 1);
}

TEST(SimThreadTest, InRealTimeADueJobRunsWithoutAStep) {
    SimThread thread(false);
    std::promise<std::thread::id> ran;
    thread.Post(1ms, [&] { ran.set_value(std::this_thread::get_id()); });
    std::future<std::thread::id> id = ran.get_future();
    ASSERT_EQ(id.wait_for(10s), std::future_status::ready);
    EXPECT_NE(id.get(), std::this_thread::get_id());
}

TEST(SimThreadTest, DestructionDropsWaitingJobsAndWaitsForTheRunningOne) {
    std::atomic<bool> dropped = false;
    std::atomic<bool> finished = false;
    std::promise<void> started;
    {
        SimThread thread(false);
        thread.Post(1h, [&] { dropped = true; });
        thread.Post(0ms, [&] {
            // Signals that the job has begun. Without this the scope could end first, and the job
            // would be dropped as a waiting one instead of being waited for.
            started.set_value();
            std::this_thread::sleep_for(20ms);
            finished = true;
        });
        ASSERT_EQ(started.get_future().wait_for(10s), std::future_status::ready);
    }
    EXPECT_TRUE(finished) << "joined after the running job";
    EXPECT_FALSE(dropped);
}

TEST(SimThreadTest, AJobMayDestroyTheThreadItRunsOn) {
    auto thread = std::make_unique<SimThread>(false);
    std::promise<void> done;
    thread->Post(0ms, [&] {
        // The destructor runs on the very thread it would normally join, so it must not wait for
        // itself. The job uses its captures again after the reset, so the callable has to outlive
        // the SimThread object.
        thread.reset();
        done.set_value();
    });
    ASSERT_EQ(done.get_future().wait_for(10s), std::future_status::ready);
    EXPECT_EQ(thread, nullptr);
}

}  // namespace
