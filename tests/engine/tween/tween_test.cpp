/*
 * Runs float and transform tweens over simulated time and checks the value, the callbacks and the
 * number still active. A test starts a tween through a getter and setter or on a transform, lets
 * Advance pass some seconds, then reads what the tween has written. The lambdas hold references to
 * the test's locals, so those must outlive the updates. The curve test at the end calls Evaluate
 * directly and needs no fixture.
 */
#include <gtest/gtest.h>

#include "World.h"
#include "engine/core/Time.h"
#include "engine/tween/Tween.h"
#include "engine/world/GameObject.h"

using testing_support::World;

namespace {

using Tweens = World;

TEST_F(Tweens, ReachTheEndValueAfterDelayAndDuration) {
    float value = 0;
    int completed = 0;
    engine::Tweens::Float([&] { return value; }, [&](float v) { value = v; }, 10, 1)
        .SetDelay(0.5f)
        .SetEase(engine::Ease::Linear)
        .OnComplete([&] { ++completed; });
    Advance(0.49);
    EXPECT_FLOAT_EQ(value, 0);
    // 1.0 s in all, so 0.5 s into the 1 s tween: linear from 0 to 10 gives 5.
    Advance(0.51);
    EXPECT_NEAR(value, 5, 0.2);
    Advance(0.6);
    EXPECT_FLOAT_EQ(value, 10);
    EXPECT_EQ(completed, 1);
    EXPECT_EQ(engine::Tweens::Service().activeCount(), 0u);
}

TEST_F(Tweens, TheStartValueIsTakenWhenTheTweenStarts) {
    float value = 0;
    engine::Tweens::Float([&] { return value; }, [&](float v) { value = v; }, 10, 1)
        .SetDelay(1)
        .SetEase(engine::Ease::Linear);
    value = 8;  // changed during the delay
    // 1 s of delay and half the duration: halfway from 8 to 10 is 9, where a start value read at
    // creation would give 5.
    Advance(1.5);
    EXPECT_NEAR(value, 9, 0.1);
}

TEST_F(Tweens, KillStopsWhereItIsWithoutCompleting) {
    float value = 0;
    int target = 0;
    bool completed = false;
    engine::Tweens::Float([&] { return value; }, [&](float v) { value = v; }, 10, 1)
        .SetEase(engine::Ease::Linear)
        .SetTarget(&target)
        .OnComplete([&] { completed = true; });
    Advance(0.5);
    const float halfway = value;
    EXPECT_EQ(engine::Tweens::Kill(&target), 1);
    Advance(1);
    EXPECT_FLOAT_EQ(value, halfway);
    EXPECT_FALSE(completed);
}

TEST_F(Tweens, RealTimeTweensRunWhileTheGameIsPaused) {
    float game = 0, real = 0;
    engine::Tweens::Float([&] { return game; }, [&](float v) { game = v; }, 1, 0.5f);
    engine::Tweens::Float([&] { return real; }, [&](float v) { real = v; }, 1, 0.5f).SetUpdate(true);
    engine::Time::SetTimeScale(0);
    Advance(1);
    EXPECT_FLOAT_EQ(game, 0);
    EXPECT_FLOAT_EQ(real, 1);
}

TEST_F(Tweens, YoyoLoopsGoBackAndForthAndCallEachStep) {
    float value = 0;
    int steps = 0;
    engine::Tweens::Float([&] { return value; }, [&](float v) { value = v; }, 1, 1)
        .SetEase(engine::Ease::Linear)
        .SetLoops(2, engine::LoopType::Yoyo)
        .OnStepComplete([&] { ++steps; });
    // Half a second into the second loop, which runs from 1 back to 0.
    Advance(1.5);
    EXPECT_NEAR(value, 0.5, 0.05);  // on the way back
    Advance(1);
    EXPECT_FLOAT_EQ(value, 0);
    EXPECT_EQ(steps, 2) << "each loop's end, the last one included";
}

TEST_F(Tweens, ATweenOnATransformDiesWithItsObject) {
    auto* object = engine::GameObject::Create("moving");
    engine::Tweens::LocalMove(object->transform(), {10, 0, 0}, 1);
    Advance(0.5);
    engine::DestroyImmediate(object);
    Advance(1);  // must not touch the destroyed transform
    EXPECT_EQ(engine::Tweens::Service().activeCount(), 0u);
}

TEST(Ease, EveryCurveStartsAtZeroAndEndsAtOne) {
    // Goes through the enum by number from 0 to InOutFlash, so a curve added after that one needs
    // a new bound here.
    for (int e = 0; e <= static_cast<int>(engine::Ease::InOutFlash); ++e) {
        const auto ease = static_cast<engine::Ease>(e);
        EXPECT_NEAR(engine::Evaluate(ease, 0), 0, 1e-5) << e;
        EXPECT_NEAR(engine::Evaluate(ease, 1), 1, 1e-5) << e;
    }
    EXPECT_GT(engine::Evaluate(engine::Ease::OutBack, 0.7f), 1.0f) << "back-out overshoots";
}

}  // namespace
