/*
 * Renders audio offline and checks the output sample by sample, so a start, fade or stop has to
 * fall on one exact position. Changes made between two rendered frames take effect together at a
 * batch sample, which lies a lookahead past what is already rendered. The tests therefore note
 * that sample before or right after a call, render enough frames to pass it, and only then look at
 * the output or the voice's state. Test clips carry recognisable content (single impulses, a
 * constant level, or values that encode the position), so a wrong sample shows when and where a
 * voice went astray. The last suite feeds commands to a bare mixer and compares its output with a
 * plain reference sum.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <ostream>
#include <span>
#include <string>
#include <vector>

#include "audio_test_support.h"
#include "engine/core/Log.h"
#include "engine/core/LogCapture.h"

using namespace engine;
using audio_test::ConstantClip;
using audio_test::ImpulseClip;
using audio_test::OfflineMix;
using audio_test::PositionClip;
using audio_test::PositionValue;

namespace {
constexpr int kLeft = 0;
constexpr int kRight = 1;
}  // namespace

// The two plays made before the next frame share one start sample. The third comes a frame later
// and must land exactly one frame's samples after them, which shows that spacing between game
// frames survives in the output.
TEST(Mixer, VoicesStartedInOneFrameBeginOnTheSameSample) {
    OfflineMix mix;
    mix.Frames(3);  // under way, so the batch sample is not simply the lookahead
    const VoiceHandle left = mix.audio().Play(ImpulseClip(4000, kLeft));
    const VoiceHandle right = mix.audio().Play(ImpulseClip(4000, kRight));
    // The start sample is known as soon as Play returns, before any of the voice has been
    // rendered.
    const std::int64_t batch = mix.audio().StartSample(left);
    mix.Frame();
    // The half-height impulse tells this voice from the first one on the same channel: the
    // position list alone would not show which of them sounded at which sample.
    mix.audio().Play(ImpulseClip(4000, kLeft, {0}, 0.5f));
    mix.Frames(6);

    EXPECT_EQ(batch, 3 * OfflineMix::kFrameSamples + mix.audio().lookaheadFrames());
    EXPECT_EQ(mix.audio().StartSample(right), batch);
    EXPECT_EQ(mix.Sounding(kRight), (std::vector<std::int64_t>{batch}));
    EXPECT_EQ(mix.Sounding(kLeft), (std::vector<std::int64_t>{batch, batch + OfflineMix::kFrameSamples}));
    EXPECT_EQ(mix.At(batch + OfflineMix::kFrameSamples, kLeft), 0.5f);
    EXPECT_EQ(mix.audio().mixer().lateStarts(), 0);
}

// One cycle length serves as the length of both clips and as the distance between restarts, so the
// loop wraps and the restarts share a single grid.
struct CycleCase {
    std::string name;
    std::int64_t cycleFrames;
    std::int64_t frameSamples;  // a game frame's length in samples
};
// GoogleTest finds this overload by argument lookup and prints the case's name in failure messages
// instead of the raw bytes of the struct.
void PrintTo(const CycleCase& c, std::ostream* os) {
    *os << c.name;
}

class CycleAlignment : public ::testing::TestWithParam<CycleCase> {};

// An item that the game restarts at the end of every cycle and an item that loops by itself
// must keep hitting the same samples. The game notices a cycle's end on its frame clock (the
// first frame at or after the end, counted from the first play), then schedules the restart on
// the boundary sample.
TEST_P(CycleAlignment, RestartedAndSelfLoopingItemsStayOnOneGridFor100Cycles) {
    const CycleCase& c = GetParam();
    OfflineMix mix;
    mix.Frames(2);
    const auto loopClip = ImpulseClip(c.cycleFrames, kLeft);
    const auto itemClip = ImpulseClip(c.cycleFrames, kRight);
    const VoiceHandle looping = mix.audio().Play(loopClip, {.loop = true});
    const VoiceHandle first = mix.audio().Play(itemClip);
    // Both voices were played in one frame, so this origin holds for the restarted item too.
    const std::int64_t origin = mix.audio().StartSample(looping);
    std::int64_t itemStart = mix.audio().StartSample(first);

    std::int64_t gameSamples = 0;
    int restarts = 0;
    while (restarts < 100) {
        // The game clock starts at the play call while the voices start a lookahead later, and
        // that gap is what makes the restart early enough. With a cycle of 4801 and frames of 800,
        // the end is noticed at 5600, which is 799 samples late on the game clock. The boundary
        // lies at 4801 + 1024 = 5825 after the play call, so 225 samples remain.
        if (gameSamples >= (restarts + 1) * c.cycleFrames) {
            itemStart += itemClip->lengthFrames();  // the previous play may have ended already
            mix.audio().Play(itemClip, {.startSample = itemStart});
            ++restarts;
        }
        mix.Frame(c.frameSamples);
        gameSamples += c.frameSamples;
    }
    // Stopping half a cycle after the last boundary takes in the 100th restart and leaves out the
    // looping voice's next wrap, so both channels must show the same 101 impulses.
    mix.Frame(origin + 100 * c.cycleFrames + c.cycleFrames / 2 - mix.rendered());

    std::vector<std::int64_t> grid;
    for (int n = 0; n <= 100; ++n)
        grid.push_back(origin + n * c.cycleFrames);
    EXPECT_EQ(mix.Sounding(kLeft), grid);
    EXPECT_EQ(mix.Sounding(kRight), grid);
    EXPECT_EQ(mix.audio().mixer().lateStarts(), 0);
}

INSTANTIATE_TEST_SUITE_P(Mixer, CycleAlignment,
                         // Game frames must stay within the lookahead (1024 samples) for restarts to
                         // arrive before their boundary.
                         ::testing::Values(CycleCase{"OddLength", 4801, 800},   // a multiple of nothing
                                           CycleCase{"OneSecond", 48000, 800},  // frames land on it exactly
                                           CycleCase{"FramesLongerThanBlocks", 44100, 1000}),
                         [](const auto& info) { return info.param.name; });

// The clip has a constant level of 1, so the rendered output is the voice's gain itself, and from
// and to are plain output levels.
struct RampCase {
    std::string name;
    float volume;  // at the start
    float from;
    float to;
    // Brings the playing voice to the state the change starts from.
    void (*prepare)(AudioSystem&, VoiceHandle);
    // Called right after the batch sample is read and before another frame is rendered, so the
    // change must begin on that very sample.
    void (*change)(AudioSystem&, VoiceHandle);
};
void PrintTo(const RampCase& c, std::ostream* os) {
    *os << c.name;
}

class VolumeRamp : public ::testing::TestWithParam<RampCase> {};

// Every level change must be spread over the ramp: a jump larger than one ramp step clicks, and a
// ramp that starts elsewhere than the batch sample or never arrives is a fault too.
TEST_P(VolumeRamp, MovesAtMostOneRampStepPerSampleAndArrivesOnTime) {
    const RampCase& c = GetParam();
    OfflineMix mix;
    // Looping keeps the voice from ending by itself, which would look like an unexpected fall to
    // silence.
    const VoiceHandle voice = mix.audio().Play(ConstantClip(48000), {.loop = true, .volume = c.volume});
    const std::int64_t start = mix.audio().StartSample(voice);
    mix.Frames(3);
    // A null prepare means the voice is already in its starting state. Otherwise three more frames
    // let the ramp of the preparation run out, so that the level is steady again before the change
    // is measured.
    if (c.prepare) {
        c.prepare(mix.audio(), voice);
        mix.Frames(3);
    }
    const std::int64_t at = mix.audio().BatchSample();
    c.change(mix.audio(), voice);
    mix.Frames(4);

    const int ramp = mix.audio().mixer().rampFrames();
    // The steepest slope allowed is that of a full change between 0 and 1 spread over the whole
    // ramp.
    const float step = 1.0f / static_cast<float>(ramp);
    float largest = 0;
    // The scan begins one sample after the start because a voice enters at its full volume, and
    // that first jump from silence is not a ramp. Ramps caused by prepare are inside the range and
    // must obey the limit as well.
    for (std::int64_t i = start + 1; i < mix.rendered(); ++i)
        largest = std::max(largest, std::fabs(mix.At(i, kLeft) - mix.At(i - 1, kLeft)));
    EXPECT_LE(largest, step + 1e-5f);
    EXPECT_EQ(mix.At(at - 1, kLeft), c.from);
    // The first step falls on the batch sample itself and the last on at + ramp - 1. With a ramp
    // of 4 samples, a mute would give 0.75, 0.5, 0.25 and 0 from the batch sample on.
    EXPECT_NE(mix.At(at, kLeft), c.from);
    EXPECT_NEAR(mix.At(at + ramp - 1, kLeft), c.to, 1e-4f);
    // The last ramp step may be off by rounding, but from the next sample on the level has to
    // equal the target exactly, so a ramp may not leave a small remainder behind.
    for (std::int64_t i = at + ramp; i < mix.rendered(); ++i)
        ASSERT_EQ(mix.At(i, kLeft), c.to) << "at " << i;
}

// From is the level heard before the change, not the volume that was set: Resume has volume 1 but
// starts from 0 because the voice is paused.
INSTANTIATE_TEST_SUITE_P(
    Mixer, VolumeRamp,
    ::testing::Values(
        RampCase{"Mute", 1, 1, 0, nullptr, [](AudioSystem& a, VoiceHandle v) { a.SetVolume(v, 0); }},
        RampCase{"Unmute", 0, 0, 1, nullptr, [](AudioSystem& a, VoiceHandle v) { a.SetVolume(v, 1); }},
        RampCase{"HalfVolume", 1, 1, 0.5f, nullptr,
                 [](AudioSystem& a, VoiceHandle v) { a.SetVolume(v, 0.5f); }},
        RampCase{"Pause", 1, 1, 0, nullptr, [](AudioSystem& a, VoiceHandle v) { a.Pause(v); }},
        RampCase{"Resume", 1, 0, 1, [](AudioSystem& a, VoiceHandle v) { a.Pause(v); },
                 [](AudioSystem& a, VoiceHandle v) { a.Resume(v); }},
        RampCase{"UnmuteWhilePaused", 0, 0, 1,
                 [](AudioSystem& a, VoiceHandle v) {
                     // Both calls go into one batch. The expected starting level of 0 demands that
                     // raising the volume of a paused voice stays inaudible until it is resumed.
                     a.Pause(v);
                     a.SetVolume(v, 1);
                 },
                 [](AudioSystem& a, VoiceHandle v) { a.Resume(v); }},
        RampCase{"Stop", 1, 1, 0, nullptr, [](AudioSystem& a, VoiceHandle v) { a.Stop(v); }}),
    [](const auto& info) { return info.param.name; });

// Position clips make the output reveal which part of the clip is playing, so the check covers the
// samples heard after the resume as well as the reported position.
TEST(Mixer, PausedVoiceHoldsItsPositionAndResumesFromIt) {
    OfflineMix mix;
    constexpr std::int64_t kLength = 48000;
    const VoiceHandle voice = mix.audio().Play(PositionClip(kLength), {.loop = true});
    mix.Frames(4);
    mix.audio().Pause(voice);
    // The pause takes effect only at its batch sample and then fades, during which the voice still
    // advances. The position is read after these frames, once it has settled.
    mix.Frames(2);
    const std::int64_t held = mix.audio().Position(voice);
    mix.Frames(10);
    EXPECT_EQ(mix.audio().Position(voice), held);
    EXPECT_TRUE(mix.audio().IsPaused(voice));
    EXPECT_TRUE(mix.audio().IsActive(voice));

    const std::int64_t resumeAt = mix.audio().BatchSample();
    mix.audio().Resume(voice);
    mix.Frames(3);
    const int ramp = mix.audio().mixer().rampFrames();
    // The clip moves on while the voice fades in, so sample resumeAt + n plays position held + n.
    // The comparison starts after the ramp, where the gain is 1 and the values can match exactly.
    for (std::int64_t k = 0; k < 100; ++k)
        ASSERT_EQ(mix.At(resumeAt + ramp + k, kLeft), PositionValue(held + ramp + k, kLength)) << k;
}

// The counterpart to pausing: a muted voice goes on consuming its clip, so after unmuting it must
// be where it would have been without the mute.
TEST(Mixer, MutedVoiceKeepsRunningAndComesBackInStep) {
    OfflineMix mix;
    constexpr std::int64_t kLength = 48000;
    const VoiceHandle voice = mix.audio().Play(PositionClip(kLength), {.loop = true});
    const std::int64_t start = mix.audio().StartSample(voice);
    mix.Frames(3);
    mix.audio().SetVolume(voice, 0);
    mix.Frames(20);
    const std::int64_t unmuteAt = mix.audio().BatchSample();
    mix.audio().SetVolume(voice, 1);
    mix.Frames(3);

    // The reported position is that of the next sample to be rendered, which is why it is measured
    // from rendered() and wraps at the clip's length.
    EXPECT_EQ(mix.audio().Position(voice), (mix.rendered() - start) % kLength);
    const int ramp = mix.audio().mixer().rampFrames();
    for (std::int64_t i = unmuteAt + ramp; i < mix.rendered(); ++i)
        ASSERT_EQ(mix.At(i, kLeft), PositionValue((i - start) % kLength, kLength)) << i;
}

TEST(Mixer, BusyVoicesAreRefusedUntilAStoppedOneIsGivenBack) {
    LogCapture log;
    OfflineMix mix({.mixer = {.voiceCount = 2}});
    const VoiceHandle first = mix.audio().Play(ConstantClip(4800), {.loop = true});
    mix.audio().Play(ConstantClip(4800), {.loop = true});
    // Both slots hold looping voices that cannot end by themselves, so the third play gets an
    // invalid handle and a log entry rather than taking over a running voice.
    EXPECT_FALSE(mix.audio().Play(ConstantClip(10)).valid());
    EXPECT_TRUE(log.Contains("all 2 voices are busy"));
    mix.Frames(3);

    mix.audio().Stop(first);
    // A stop counts at once for the caller, but the slot stays occupied until the fade is done.
    // The two states have to be kept apart.
    EXPECT_FALSE(mix.audio().IsActive(first));
    EXPECT_FALSE(mix.audio().Play(ConstantClip(10)).valid()) << "the mixer still fades it out";
    mix.Frames(2);
    // The other voice still loops, so this play can only have received the stopped voice's slot.
    // That makes the next check on the old handle meaningful.
    EXPECT_TRUE(mix.audio().Play(ConstantClip(10)).valid());
    EXPECT_FALSE(mix.audio().IsActive(first)) << "an old handle must not reach the slot's new voice";
}

// The loop flag in options is overridden by the test, so a case only chooses the start sample or
// the volume.
struct StopCase {
    std::string name;
    PlayOptions options;
    // Brings the voice to the state it is stopped in; may render frames.
    void (*prepare)(OfflineMix&, VoiceHandle);
};
void PrintTo(const StopCase& c, std::ostream* os) {
    *os << c.name;
}

class StopFrom : public ::testing::TestWithParam<StopCase> {};

TEST_P(StopFrom, AnyStateFallsSilentAndGivesTheSlotBack) {
    const StopCase& c = GetParam();
    // With a single slot, the final play can succeed only if the stopped voice has really released
    // it.
    OfflineMix mix({.mixer = {.voiceCount = 1}});
    PlayOptions options = c.options;
    // A one-shot could run out and free its slot without the stop doing anything.
    options.loop = true;
    const VoiceHandle voice = mix.audio().Play(ConstantClip(4800), options);
    if (c.prepare) c.prepare(mix, voice);
    const std::int64_t stopAt = mix.audio().BatchSample();
    mix.audio().Stop(voice);
    EXPECT_FALSE(mix.audio().IsActive(voice));
    mix.Frames(4);

    EXPECT_TRUE(mix.audio().Play(ConstantClip(10)).valid()) << "the slot was not given back";
    const int ramp = mix.audio().mixer().rampFrames();
    // The clip played just above adds nothing to this range, since no frame is rendered after it.
    // A sound here could only come from the stopped voice.
    for (std::int64_t i = stopAt + ramp; i < mix.rendered(); ++i)
        ASSERT_EQ(mix.At(i, kLeft), 0.0f) << i;
}

// NotYetSent stops the voice in the same frame as its play, and ScheduledAhead long before sample
// 100000. In both the slot has to come back without waiting for the voice to have been heard.
INSTANTIATE_TEST_SUITE_P(
    Mixer, StopFrom,
    ::testing::Values(
        StopCase{"Playing", {}, [](OfflineMix& m, VoiceHandle) { m.Frames(3); }},
        StopCase{"NotYetSent", {}, nullptr},
        StopCase{"ScheduledAhead", {.startSample = 100000}, [](OfflineMix& m, VoiceHandle) { m.Frames(3); }},
        StopCase{"Paused",
                 {},
                 [](OfflineMix& m, VoiceHandle v) {
                     m.Frames(3);
                     m.audio().Pause(v);
                     // These frames let the pause finish, so the stop meets a voice that is
                     // already silent and has no fade left to wait for.
                     m.Frames(3);
                 }},
        // The pause is still on its way to its sample when the stop arrives.
        StopCase{"Pausing",
                 {},
                 [](OfflineMix& m, VoiceHandle v) {
                     m.Frames(3);
                     m.audio().Pause(v);
                     m.Frame();
                 }},
        StopCase{"Muted", {.volume = 0}, [](OfflineMix& m, VoiceHandle) { m.Frames(3); }}),
    [](const auto& info) { return info.param.name; });

TEST(Mixer, OneShotEndsAfterItsLengthAndReportsIt) {
    OfflineMix mix;
    constexpr std::int64_t kLength = 2000;
    const VoiceHandle voice = mix.audio().Play(ConstantClip(kLength));
    const std::int64_t start = mix.audio().StartSample(voice);
    // The voice must stay active until its last sample is rendered and be reported as ended right
    // after the frame that contains it, even if that frame extends past the end.
    while (mix.rendered() < start + kLength) {
        EXPECT_TRUE(mix.audio().IsActive(voice)) << "at " << mix.rendered();
        mix.Frame();
    }
    EXPECT_FALSE(mix.audio().IsActive(voice));
    EXPECT_EQ(mix.Sounding(kLeft).front(), start);
    EXPECT_EQ(mix.Sounding(kLeft).back(), start + kLength - 1);
    // First position, last position and count together rule out gaps: 2000 sounding samples
    // between start and start + 1999 leave none silent.
    EXPECT_EQ(mix.Sounding(kLeft).size(), static_cast<size_t>(kLength));
}

TEST(Mixer, LateStartPlaysAnchoredToItsSample) {
    OfflineMix mix;
    mix.Frames(5);
    const std::int64_t past = mix.rendered() - 300;
    // The first impulse belongs to a sample that is already rendered, so it is lost. Hearing only
    // the second, at past + 3000, proves that the voice enters partway into its clip instead of
    // being shifted to a later start.
    const VoiceHandle voice = mix.audio().Play(ImpulseClip(4000, kLeft, {0, 3000}), {.startSample = past});
    EXPECT_EQ(mix.audio().StartSample(voice), past);
    mix.Frames(6);

    EXPECT_EQ(mix.Sounding(kLeft), (std::vector<std::int64_t>{past + 3000}));
    EXPECT_EQ(mix.audio().mixer().lateStarts(), 1);
}

TEST(Mixer, StartScheduledFarAheadHoldsUpNothingBehindIt) {
    OfflineMix mix;
    const std::int64_t later = 20000;
    const VoiceHandle scheduled = mix.audio().Play(ImpulseClip(1000, kLeft), {.startSample = later});
    mix.Frame();
    // Played a frame after the scheduled voice, so its command is submitted behind one that is not
    // due for a long time.
    const VoiceHandle now = mix.audio().Play(ImpulseClip(1000, kRight));
    const std::int64_t nowStart = mix.audio().StartSample(now);
    mix.Frame();
    EXPECT_TRUE(mix.audio().IsActive(scheduled));
    // A voice waiting for its start sample counts as active but does not advance.
    EXPECT_EQ(mix.audio().Position(scheduled), 0);
    mix.Frames(30);

    EXPECT_EQ(mix.Sounding(kRight), (std::vector<std::int64_t>{nowStart}));
    EXPECT_EQ(mix.Sounding(kLeft), (std::vector<std::int64_t>{later}));
}

struct SteadyCase {
    std::string name;
    int blockFrames;  // the device's block length
};
void PrintTo(const SteadyCase& c, std::ostream* os) {
    *os << c.name;
}

class SteadyMix : public ::testing::TestWithParam<SteadyCase> {};

// Voices at a steady volume must sum to exactly what one multiply and one add per sample give, in
// voice order, whatever the block length: the output must not depend on where blocks, starts and
// loop wraps fall. Odd clip lengths and start samples put every segment at every offset and
// length, so a slip in how a segment is split up shows as a wrong or missing sample. The voices
// sit in slots with free ones before, between and after them, so none is skipped on the way.
TEST_P(SteadyMix, SumsEachSampleExactlyAtAnyBlockLength) {
    const SteadyCase& c = GetParam();
    // One voice of the reference sum; start is in output samples, and frames counts sample frames
    // rather than single values.
    struct Track {
        int slot;
        int channels;
        std::int64_t frames;
        std::int64_t start;
        float volume;
        // The start command holds only a raw pointer, so the track has to keep its clip alive for
        // as long as the mixer renders.
        std::shared_ptr<const AudioClip> clip;
    };
    // The tracks are in ascending slot order because float addition depends on order and the
    // reference adds them in this sequence. The clip of a single frame wraps at every sample. The
    // volume of 1.9 lifts the sum above 1: at frame 0 only slot 5 sounds, at about 1.9, so the mix
    // may not be clamped.
    std::vector<Track> tracks = {{1, 1, 101, 5, 0.37f, nullptr},
                                 {2, 2, 77, 11, 0.71f, nullptr},
                                 {4, 2, 1, 3, 0.13f, nullptr},
                                 {5, 1, 9, 0, 1.9f, nullptr}};
    Mixer mixer({.voiceCount = 7});
    std::vector<MixerCommand> starts;
    for (size_t v = 0; v < tracks.size(); ++v) {
        Track& t = tracks[v];
        std::vector<float> samples(static_cast<size_t>(t.frames * t.channels));
        // The shift by 7 * v gives every track different content, so mixed-up clips cannot produce
        // the right sum.
        for (size_t i = 0; i < samples.size(); ++i)
            samples[i] = std::sin(0.37f * static_cast<float>(i + 7 * v) + 0.1f);
        t.clip = AudioClip::FromSamples("steady", std::move(samples), t.channels, kDefaultMixRate);
        starts.push_back({.type = MixerCommandType::Start,
                          .generation = 1,
                          .voice = t.slot,
                          .sample = t.start,
                          .clip = t.clip.get(),
                          .volume = t.volume,
                          .loop = true});
    }
    // Submit returns how many commands it accepted. A refused one would leave a voice out and make
    // the later comparison pointless.
    ASSERT_EQ(mixer.Submit(starts), starts.size());

    constexpr int kTotal = 3000;
    std::vector<float> out(2 * kTotal);
    // The last block is cut to what remains so it cannot write past the buffer: blocks of 333
    // leave 3 frames at the end.
    for (int rendered = 0; rendered < kTotal; rendered += c.blockFrames)
        mixer.Render(out.data() + 2 * rendered, std::min(c.blockFrames, kTotal - rendered));

    for (int frame = 0; frame < kTotal; ++frame) {
        for (int channel = 0; channel < 2; ++channel) {
            float expected = 0;
            for (const Track& t : tracks) {
                // Leaving out voices that have not started also keeps the modulo below from seeing
                // a negative number.
                if (frame < t.start) continue;
                const std::int64_t position = (frame - t.start) % t.frames;
                const std::span<const float> in = t.clip->samples();
                // A mono clip feeds both outputs because channel % 1 is 0, while a stereo clip
                // feeds each output from its own channel. For slot 1 at frame 110 the position is
                // (110 - 5) % 101 = 4.
                expected += t.volume * in[static_cast<size_t>(position * t.channels + channel % t.channels)];
            }
            ASSERT_EQ(out[static_cast<size_t>(2 * frame + channel)], expected)
                << "frame " << frame << " channel " << channel;
        }
    }
}

// Blocks of one frame put every start and wrap on a block edge, while longer blocks contain many
// wraps of the short clips.
INSTANTIATE_TEST_SUITE_P(Mixer, SteadyMix,
                         ::testing::Values(SteadyCase{"OneFrame", 1}, SteadyCase{"Three", 3},
                                           SteadyCase{"Seven", 7}, SteadyCase{"Eight", 8},
                                           SteadyCase{"Nine", 9}, SteadyCase{"Thirteen", 13},
                                           SteadyCase{"Sixty", 60}, SteadyCase{"Odd", 333},
                                           SteadyCase{"Power", 512}, SteadyCase{"Long", 1001}),
                         [](const auto& info) { return info.param.name; });
