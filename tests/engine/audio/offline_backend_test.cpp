/*
 * Checks that the offline backend turns steps of virtual time into exact amounts of rendered
 * audio, and that a recording holds the same samples as the mix. A backend is opened, given a
 * mixer and then advanced; nothing is rendered between those steps, which makes its frame counts
 * predictable.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <string>

#include "World.h"
#include "audio_test_support.h"
#include "engine/audio/Mixer.h"

using namespace engine;
using testing_support::TempDir;

namespace {

// The expected total is steps * stepSeconds * sampleRate in exact arithmetic, though most of these
// step lengths have no exact double value.
struct StepCase {
    std::string name;
    double stepSeconds;
    int sampleRate;
    int steps;
    std::int64_t expectedFrames;
};
void PrintTo(const StepCase& c, std::ostream* os) {
    *os << c.name;
}

class OfflineSteps : public ::testing::TestWithParam<StepCase> {};

TEST_P(OfflineSteps, RenderExactlyWhatTheVirtualClockAddsUpTo) {
    const StepCase& c = GetParam();
    Mixer mixer({.sampleRate = c.sampleRate});
    OfflineAudioBackend backend;
    ASSERT_TRUE(backend.Open(c.sampleRate));
    backend.Start(mixer);
    // The extremes start at opposite ends so that the first step sets both.
    std::int64_t fewest = INT64_MAX;
    std::int64_t most = 0;
    for (int i = 0; i < c.steps; ++i) {
        const std::int64_t before = backend.renderedFrames();
        backend.Advance(c.stepSeconds);
        fewest = std::min(fewest, backend.renderedFrames() - before);
        most = std::max(most, backend.renderedFrames() - before);
    }
    EXPECT_EQ(backend.renderedFrames(), c.expectedFrames);
    // The backend and the mixer count separately, and a difference would mean that audio was
    // counted but not rendered, or the reverse.
    EXPECT_EQ(mixer.renderedFrames(), c.expectedFrames);
    EXPECT_LE(most - fewest, 1) << "fractions carry over rather than bunch up";
}

// At 48000 Hz a step of 1/144 second is 333.33 frames, so steps must alternate between 333 and 334
// and three of them give 1000. Dropping the fraction would lose a frame every three steps.
INSTANTIATE_TEST_SUITE_P(OfflineAudioBackend, OfflineSteps,
                         ::testing::Values(StepCase{"Sixtieths", 1.0 / 60, 48000, 36000, 36000 * 800},
                                           StepCase{"ThirtiethsAt44k", 1.0 / 30, 44100, 9000, 9000 * 1470},
                                           StepCase{"Hundred44ths", 1.0 / 144, 48000, 144 * 300, 48000 * 300},
                                           StepCase{"Sevenths", 1.0 / 7, 44100, 7 * 200, 44100 * 200}),
                         [](const auto& info) { return info.param.name; });

TEST(OfflineAudioBackend, RecordsExactlyWhatItRendered) {
    TempDir dir;
    const std::string path = (dir.path() / "session.wav").string();
    audio_test::OfflineMix mix;
    // Recording starts before the first frame, so the file lines up with the beginning of the mix
    // output.
    ASSERT_TRUE(mix.backend().StartRecording(path));
    mix.audio().Play(audio_test::PositionClip(3000), {.loop = true, .volume = 0.5f});
    // Impulses on one channel only make the two channels differ, so swapped channels would show.
    mix.audio().Play(audio_test::ImpulseClip(1000, 1, {0, 999}));
    mix.Frames(10);
    ASSERT_TRUE(mix.backend().StopRecording());
    mix.Frames(2);  // no longer recorded

    const auto recorded = AudioClip::Load(path, 0);
    EXPECT_EQ(recorded->channels(), 2);
    EXPECT_EQ(recorded->sampleRate(), kDefaultMixRate);
    ASSERT_EQ(recorded->lengthFrames(), 10 * audio_test::OfflineMix::kFrameSamples);
    // The comparison is exact, so the file must keep the float values unrounded. The length was
    // asserted first because mix.out has grown by two more frames since.
    EXPECT_TRUE(std::equal(recorded->samples().begin(), recorded->samples().end(), mix.out.begin()));
}

}  // namespace
