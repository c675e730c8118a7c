/*
 * Checks a curve that interpolates between keys by cubic segments shaped by the keys' tangents.
 * Keys are held in time order, and times outside them are clamped to the end keys or looped,
 * chosen separately for each side. The tests build curves from keys or with Linear and compare
 * sampled values, including curves with no keys, one key, or two keys at one time.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "engine/graphics/AnimationCurve.h"

using engine::AnimationCurve;
using engine::Keyframe;
using engine::WrapMode;

namespace {

struct At {
    float time;
    float expected;
};

void ExpectValues(const AnimationCurve& curve, const std::vector<At>& points, const char* what) {
    // The small tolerance covers float rounding; the label and time in the message tell which
    // sample of a table failed.
    for (const At& p : points)
        EXPECT_NEAR(curve.Evaluate(p.time), p.expected, 1e-5f) << what << " at " << p.time;
}

TEST(AnimationCurve, WithoutKeysIsZeroAndWithOneKeyIsThatKeyEverywhere) {
    AnimationCurve empty;
    ExpectValues(empty, {{-5, 0}, {0, 0}, {3, 0}}, "no keys");

    // The steep tangents must have no effect, as there is no second key to form a segment with.
    // Looping is tried too, because the span to repeat has zero length.
    AnimationCurve single({{2, 7, 100, -100}});
    ExpectValues(single, {{-5, 7}, {2, 7}, {2.5f, 7}, {1e6f, 7}}, "one key");
    single.preWrapMode = WrapMode::Loop;
    single.postWrapMode = WrapMode::Loop;
    ExpectValues(single, {{-5, 7}, {2, 7}, {9, 7}}, "one key, looping");
}

TEST(AnimationCurve, ALineIsStraightBetweenItsEndsAndClampsOutside) {
    // From time 1 to 3 the value rises by 10, so 5 per unit: at 1.5 it is 10 + 0.5 x 5 = 12.5.
    const AnimationCurve line = AnimationCurve::Linear(1, 10, 3, 20);
    ExpectValues(
        line,
        {{-100, 10}, {0, 10}, {1, 10}, {1.5f, 12.5f}, {2, 15}, {2.9f, 19.5f}, {3, 20}, {4, 20}, {1e9f, 20}},
        "1..3 from 10 to 20");
    const AnimationCurve falling = AnimationCurve::Linear(0, 1, 1, 0);
    ExpectValues(falling, {{-1, 1}, {0.25f, 0.75f}, {0.5f, 0.5f}, {2, 0}}, "falling");
}

TEST(AnimationCurve, PassesThroughEveryKeyAndUsesItsTangents) {
    // Flat tangents: an ease in and out, slow at the keys, through the middle at half way.
    const AnimationCurve eased({{0, 0, 0, 0}, {1, 1, 0, 0}});
    // With flat tangents the cubic is 3t² - 2t³; at 0.25 that is 0.1875 - 0.03125 = 0.15625.
    ExpectValues(eased, {{0, 0}, {0.25f, 0.15625f}, {0.5f, 0.5f}, {0.75f, 0.84375f}, {1, 1}},
                 "flat tangents");

    // Steep tangents at the start overshoot the straight line; the keys still hold exactly.
    const AnimationCurve steep({{0, 0, 0, 4}, {1, 1, 0, 0}});
    // The last number of a key is its outgoing slope. A slope of 4 adds 4 x (t³ - 2t² + t) =
    // 0.5625 to the flat curve's 0.15625, giving about 0.72 at 0.25.
    EXPECT_GT(steep.Evaluate(0.25f), 0.25f + 0.3f);

    // The key at 0.5 has different slopes on its two sides, and the last two keys share a value
    // but not a slope; neither may move the curve off a key.
    const AnimationCurve many({{0, 3, 1, 1}, {0.5f, -2, 5, -5}, {2, 8, 0, 0}, {2.25f, 8, 3, 3}});
    for (const Keyframe& key : many.keys())
        EXPECT_FLOAT_EQ(many.Evaluate(key.time), key.value) << "key at " << key.time;
}

TEST(AnimationCurve, KeysAreKeptInTimeOrderWhateverOrderTheyCameIn) {
    AnimationCurve curve({{2, 20}, {0, 0}, {1, 10}});
    // One key goes into the middle and one before the first. The samples at -2 and 3 then show
    // that clamping uses the earliest and latest keys, not the first and last ones given.
    curve.AddKey({0.5f, 5});
    curve.AddKey({-1, -10});
    std::vector<float> times;
    for (const Keyframe& key : curve.keys())
        times.push_back(key.time);
    EXPECT_EQ(times, (std::vector<float>{-1, 0, 0.5f, 1, 2}));
    ExpectValues(curve, {{-2, -10}, {0.5f, 5}, {1, 10}, {3, 20}}, "sorted");
}

TEST(AnimationCurve, LoopingRepeatsTheKeysOnBothSides) {
    AnimationCurve saw = AnimationCurve::Linear(1, 0, 3, 10);
    saw.preWrapMode = WrapMode::Loop;
    saw.postWrapMode = WrapMode::Loop;
    // The span is 2 long and starts at 1. Time 102.5 is 101.5 past the start, which leaves 1.5 and
    // so reads time 2.5: 7.5. Before the start it wraps upwards: 0.5 is 0.5 short of the start and
    // also reads 2.5.
    ExpectValues(saw, {{1.5f, 2.5f}, {3.5f, 2.5f}, {5.5f, 2.5f}, {102.5f, 7.5f}, {0.5f, 7.5f}, {-2.5f, 2.5f}},
                 "looping both ways");

    AnimationCurve after = AnimationCurve::Linear(1, 0, 3, 10);
    after.postWrapMode = WrapMode::Loop;
    ExpectValues(after, {{0, 0}, {-7, 0}, {4, 5}}, "clamped before, looping after");
}

TEST(AnimationCurve, KeysThatShareOneTimeNeverDivideByZero) {
    for (const WrapMode mode : {WrapMode::Clamp, WrapMode::Loop}) {
        // Both keys lie at time 1, so the segment and the looping span have zero length. Times
        // before them give the first value and times after them the second, in either mode; at
        // time 1 itself either is accepted.
        AnimationCurve step = AnimationCurve::Linear(1, 3, 1, 7);
        step.preWrapMode = mode;
        step.postWrapMode = mode;
        for (const float time : {-10.0f, 0.0f, 1.0f, 2.0f, 50.0f}) {
            const float value = step.Evaluate(time);
            EXPECT_TRUE(value == 3 || value == 7) << "at " << time << ": " << value;
        }
        EXPECT_FLOAT_EQ(step.Evaluate(0), 3);
        EXPECT_FLOAT_EQ(step.Evaluate(2), 7);
    }
}

}  // namespace
