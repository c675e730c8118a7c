/*
 * Checks how coroutines run on a component: where in the frame they resume, which clock their
 * waits follow, and what stops them. The coroutines report through pointers to journals, flags and
 * counters owned by the tests, so those must outlive the routine. Each test starts routines, moves
 * time with Step or Advance, and compares what was reported. Delayed and repeating calls are
 * tested on the same clock.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "World.h"
#include "engine/core/Time.h"
#include "engine/world/GameObject.h"
#include "engine/world/RoutineRunner.h"
#include "engine/world/World.h"

using testing_support::World;

namespace {

// The "late" entry marks a fixed point in the frame against which the routine's own entries are
// ordered.
class Host : public engine::Component {
public:
    std::vector<std::string> journal;

protected:
    void LateUpdate() override { journal.push_back("late"); }
};

engine::Routine Frames(std::vector<std::string>* journal) {
    journal->push_back("start");
    co_await engine::NextFrame{};
    journal->push_back("next");
    co_await engine::WaitForEndOfFrame{};
    journal->push_back("end-of-frame");
}

// Sets the flag only after the wait has ended; realTime picks the clock.
engine::Routine Wait(float seconds, bool realTime, bool* done) {
    if (realTime) {
        co_await engine::WaitForSecondsRealtime{seconds};
    } else {
        co_await engine::WaitForSeconds{seconds};
    }
    *done = true;
}

engine::Routine Child(std::vector<std::string>* journal) {
    journal->push_back("child");
    co_await engine::NextFrame{};
    co_await engine::NextFrame{};
    journal->push_back("child done");
}

engine::Routine Parent(std::vector<std::string>* journal) {
    journal->push_back("parent");
    // Suspends this routine until the child has returned, not just until its first wait.
    co_await Child(journal);
    journal->push_back("parent done");
}

// The condition reads the flag through the pointer at each check, so the test can change it
// between frames.
engine::Routine Until(const bool* flag, int* resumed) {
    co_await engine::WaitUntil([flag] { return *flag; });
    ++*resumed;
}

// Has no end of its own and must be stopped from outside. It counts once on starting and once for
// each frame it resumes in.
engine::Routine Forever(int* ticks) {
    while (true) {
        ++*ticks;
        co_await engine::NextFrame{};
    }
}

using Routines = World;

TEST_F(Routines, RunToFirstWaitAtOnceThenOncePerFrame) {
    auto* host = engine::GameObject::Create("host")->AddComponent<Host>();
    Step();  // the host starts
    host->journal.clear();
    host->StartRoutine(Frames(&host->journal));
    EXPECT_EQ(host->journal, (std::vector<std::string>{"start"}));
    Step();
    // The routine resumes after Update and before LateUpdate; its end-of-frame wait after LateUpdate.
    EXPECT_EQ(host->journal, (std::vector<std::string>{"start", "next", "late", "end-of-frame"}));
}

TEST_F(Routines, GameTimeStopsWithTheTimeScaleRealTimeDoesNot) {
    auto* host = engine::GameObject::Create("host")->AddComponent<Host>();
    bool gameDone = false, realDone = false;
    // With the scale at 0, game time stands still while real time passes 1 second, so only the
    // second wait ends. Both Advance calls go slightly past the full second.
    engine::Time::SetTimeScale(0);
    host->StartRoutine(Wait(1, false, &gameDone));
    host->StartRoutine(Wait(1, true, &realDone));
    Advance(1.05);
    EXPECT_FALSE(gameDone);
    EXPECT_TRUE(realDone);
    engine::Time::SetTimeScale(1);
    Advance(1.05);
    EXPECT_TRUE(gameDone);
}

TEST_F(Routines, ANestedRoutineRunsToItsEndBeforeTheParentGoesOn) {
    auto* host = engine::GameObject::Create("host")->AddComponent<Host>();
    std::vector<std::string> journal;
    host->StartRoutine(Parent(&journal));
    // No frame has run yet: the parent and the child it awaits both run to the child's first wait
    // inside StartRoutine.
    EXPECT_EQ(journal, (std::vector<std::string>{"parent", "child"}));
    // The child waits two frames. The third leaves room for the parent to go on, without fixing
    // the frame in which it does.
    Step(3);
    EXPECT_EQ(journal, (std::vector<std::string>{"parent", "child", "child done", "parent done"}));
}

TEST_F(Routines, WaitUntilChecksEveryFrame) {
    auto* host = engine::GameObject::Create("host")->AddComponent<Host>();
    bool flag = false;
    int resumed = 0;
    host->StartRoutine(Until(&flag, &resumed));
    Step(5);
    EXPECT_EQ(resumed, 0);
    flag = true;
    Step();
    EXPECT_EQ(resumed, 1);
}

TEST_F(Routines, StopWithTheirObjectOrOnRequest) {
    auto* object = engine::GameObject::Create("host");
    auto* host = object->AddComponent<Host>();
    int a = 0, b = 0;
    engine::RoutineHandle first = host->StartRoutine(Forever(&a));
    host->StartRoutine(Forever(&b));
    Step(2);
    host->StopRoutine(first);
    Step(2);
    // The first routine counts 1 at its start and 2 in two frames, then is stopped; the second
    // gets two more frames, 1 + 2 + 2 = 5.
    EXPECT_EQ(a, 3);
    EXPECT_EQ(b, 5);

    object->SetActive(false);  // deactivation stops every routine of the object
    Step(2);
    // Activating the object again does not bring its routines back: the count stays at 5.
    object->SetActive(true);
    Step(2);
    EXPECT_EQ(b, 5);
    EXPECT_EQ(engine::World::Current().routines().runningCount(), 0u);
}

TEST_F(Routines, InvokeAndInvokeRepeatingUseGameTime) {
    auto* host = engine::GameObject::Create("host")->AddComponent<Host>();
    int once = 0, repeated = 0;
    host->Invoke([&] { ++once; }, 0.5f);
    host->InvokeRepeating([&] { ++repeated; }, 0.25f, 0.5f);
    Advance(1.3);
    EXPECT_EQ(once, 1);
    EXPECT_EQ(repeated, 3);  // at 0.25, 0.75 and 1.25
    // The repeating call would be due again at 1.75 and 2.25, both within the next second, so an
    // unchanged count shows that it was cancelled.
    host->CancelInvoke();
    Advance(1);
    EXPECT_EQ(repeated, 3);
}

TEST_F(Routines, AnInactiveComponentCannotStartARoutine) {
    auto* object = engine::GameObject::Create("host");
    auto* host = object->AddComponent<Host>();
    object->SetActive(false);
    int ticks = 0;
    // The returned handle tests false and the body does not run even to its first wait, so ticks
    // stays 0.
    EXPECT_FALSE(host->StartRoutine(Forever(&ticks)));
    EXPECT_EQ(ticks, 0);
    EXPECT_EQ(log_.CountOfType(engine::LogType::Error), 1);
}

}  // namespace
