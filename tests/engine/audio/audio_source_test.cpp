/*
 * Drives AudioSource components through whole game frames and reads the result from the samples an
 * offline device rendered. The fixture's Frames() steps the world and then advances the device,
 * whose listener appends each block to one buffer, so a frame index in that buffer is also a
 * position on the mixer's sample clock. Tests can therefore use startSample() to look up what was
 * heard when a source began. Clips whose samples encode their own position show which part of the
 * clip was read. The last test runs without an audio system.
 */
#include <gtest/gtest.h>

#include <memory>

#include "World.h"
#include "audio_test_support.h"
#include "engine/audio/AudioSource.h"
#include "engine/world/GameObject.h"

using namespace engine;
using audio_test::ImpulseClip;
using audio_test::PositionClip;
using audio_test::PositionValue;
using testing_support::World;

namespace {

// A headless engine whose frames also render their audio, as the host does.
class AudioSourceTest : public World {
protected:
    AudioSourceTest() {
        auto device = std::make_unique<OfflineAudioBackend>();
        // The pointer is taken before the device is moved into the AudioSystem, which owns it from
        // then on.
        backend_ = device.get();
        backend_->SetBlockListener(
            [this](std::span<const float> s) { out_.insert(out_.end(), s.begin(), s.end()); });
        audio_ = std::make_unique<AudioSystem>(std::move(device));
    }

    // The step comes first, so what the game did in a frame is handed over before that frame's
    // stretch of sound is rendered.
    void Frames(int count = 1) {
        for (int i = 0; i < count; ++i) {
            Step();
            backend_->Advance(host().frameSeconds());
        }
    }
    // Sets up the source but does not start it, so a test decides on which frame Play() happens.
    AudioSource* NewSource(std::shared_ptr<const AudioClip> clip, bool loop = false) {
        auto* source = GameObject::Create("source")->AddComponent<AudioSource>();
        source->SetClip(std::move(clip));
        source->SetLoop(loop);
        return source;
    }
    // Stereo frames, not floats: the buffer holds two values for each.
    std::int64_t rendered() const { return static_cast<std::int64_t>(out_.size() / 2); }
    float Left(std::int64_t frame) const { return out_[static_cast<size_t>(2 * frame)]; }
    // Lists the frames that are not exactly zero on one channel (0 left, 1 right). With impulse
    // clips these are the very frames on which a clip began.
    std::vector<std::int64_t> Sounding(int channel) const {
        std::vector<std::int64_t> frames;
        for (std::int64_t i = 0; i < rendered(); ++i)
            if (out_[static_cast<size_t>(2 * i + channel)] != 0.0f) frames.push_back(i);
        return frames;
    }

    // Not owned; valid as long as audio_ holds the device.
    OfflineAudioBackend* backend_ = nullptr;
    std::unique_ptr<AudioSystem> audio_;
    // All output since the start, interleaved and never cleared, so indices stay absolute.
    std::vector<float> out_;
};

TEST_F(AudioSourceTest, PauseHoldsTheTimeAndUnPauseContinuesIt) {
    // Looping, so the source cannot reach an end and stop by itself during the test.
    AudioSource* source = NewSource(PositionClip(96000), true);
    source->Play();
    EXPECT_TRUE(source->isPlaying());
    Frames(10);
    const std::int64_t start = source->startSample();
    EXPECT_EQ(source->timeSamples(), rendered() - start);

    source->Pause();
    EXPECT_FALSE(source->isPlaying());
    // The held time is read two frames after the pause and compared ten frames later, which leaves
    // the pause time to take effect.
    Frames(2);
    const float held = source->time();
    Frames(10);
    EXPECT_EQ(source->time(), held);
    EXPECT_GT(held, 0.0f);

    source->UnPause();
    Frames(10);
    EXPECT_TRUE(source->isPlaying());
    EXPECT_GT(source->time(), held);

    source->Stop();
    EXPECT_FALSE(source->isPlaying());
    EXPECT_EQ(source->time(), 0.0f);
    // An explicit Stop() forgets the start, whereas a clip that runs out keeps it.
    EXPECT_EQ(source->startSample(), -1);
}

TEST_F(AudioSourceTest, MutedSourceKeepsPlayingAndItsTimeRuns) {
    AudioSource* source = NewSource(PositionClip(480000), true);
    source->Play();
    Frames(3);
    source->SetVolume(0);
    Frames(30);
    EXPECT_TRUE(source->isPlaying());
    EXPECT_EQ(source->timeSamples(), rendered() - source->startSample());
    // A position clip is zero only at its first sample, so silence this far in can come only from
    // the volume.
    EXPECT_EQ(Left(rendered() - 1), 0.0f);
}

TEST_F(AudioSourceTest, OneShotStopsPlayingAtTheEndOfItsClip) {
    AudioSource* source = NewSource(PositionClip(4000));
    // Lets some output pass first, so that the start is not sample 0 and a mix-up of absolute and
    // clip positions would show.
    Frames(2);
    source->Play();
    Frames(1);
    // The first sample after the clip. The source has to report playing until the output gets
    // there and stopped once it has.
    const std::int64_t end = source->startSample() + source->clipLengthFrames();
    while (rendered() < end) {
        EXPECT_TRUE(source->isPlaying()) << rendered();
        Frames(1);
    }
    EXPECT_FALSE(source->isPlaying());
    EXPECT_EQ(source->startSample(), end - 4000) << "the start stays known after the end";
}

TEST_F(AudioSourceTest, DeactivatingItsObjectStopsTheSound) {
    AudioSource* source = NewSource(PositionClip(48000), true);
    source->Play();
    Frames(5);
    // Taken before the object is deactivated: it is the sample at which this frame's changes take
    // effect.
    const std::int64_t stopAt = audio_->BatchSample();
    source->gameObject().SetActive(false);
    EXPECT_FALSE(source->isPlaying());
    Frames(5);
    // The voice may fade out over the ramp; silence is required only after it.
    for (std::int64_t i = stopAt + audio_->mixer().rampFrames(); i < rendered(); ++i)
        ASSERT_EQ(Left(i), 0.0f) << i;
}

TEST_F(AudioSourceTest, PlayWhilePlayingRestartsFromTheBeginningOnTheBatchSample) {
    constexpr std::int64_t kLength = 96000;
    AudioSource* source = NewSource(PositionClip(kLength), true);
    source->Play();
    Frames(20);
    source->Play();
    const std::int64_t restart = source->startSample();
    // The new start is known at once, before anything is rendered.
    EXPECT_EQ(restart, audio_->BatchSample());
    Frames(5);

    // Once the old voice's fade is over only the new one sounds, from its first frame on.
    for (std::int64_t i = restart + audio_->mixer().rampFrames(); i < rendered(); ++i)
        ASSERT_EQ(Left(i), PositionValue(i - restart, kLength)) << i;
    EXPECT_EQ(source->timeSamples(), rendered() - restart);
}

TEST_F(AudioSourceTest, ScheduledPlayLandsOnTheCycleBoundaryOfAnEndedOneShot) {
    // The loop sounds on the left and the item on the right, each with one impulse at the clip's
    // first frame, so the two can be told apart in one output.
    AudioSource* loop = NewSource(ImpulseClip(6000, 0), true);
    AudioSource* item = NewSource(ImpulseClip(6000, 1));
    loop->Play();
    item->Play();
    Frames(12);  // the item has ended; its start is still known
    ASSERT_FALSE(item->isPlaying());
    const std::int64_t origin = loop->startSample();
    // Both were played in the same frame and so share one start sample.
    ASSERT_EQ(item->startSample(), origin);

    // Two clip lengths after the first start is origin + 12000, where the loop begins its third
    // cycle. This relies on startSample() outliving the end of the one-shot.
    item->PlayScheduled(item->startSample() + 2 * item->clipLengthFrames());
    Frames(12);
    // The item sounds exactly twice and on the loop's own impulses; a start one sample off would
    // show up as a different index.
    EXPECT_EQ(Sounding(1), (std::vector<std::int64_t>{origin, origin + 12000}));
    EXPECT_EQ(Sounding(0),
              (std::vector<std::int64_t>{origin, origin + 6000, origin + 12000, origin + 18000}));
}

TEST_F(AudioSourceTest, TimeSetWhileStoppedIsWherePlayBegins) {
    constexpr std::int64_t kLength = 48000;
    AudioSource* source = NewSource(PositionClip(kLength));
    source->SetTime(0.25f);
    // 0.25 s at 48000 samples a second. The position is readable before any voice exists.
    EXPECT_EQ(source->timeSamples(), 12000);
    source->Play();
    EXPECT_EQ(source->timeSamples(), 12000);
    Frames(3);
    const std::int64_t start = source->startSample();
    // The first sample heard is the clip's frame 12000, with value 0.25, at full gain and with no
    // fade-in.
    EXPECT_EQ(Left(start), PositionValue(12000, kLength));
    // Clip time is the starting offset plus what has been rendered since the start.
    EXPECT_EQ(source->timeSamples(), 12000 + rendered() - start);
}

using AudioSourceWithoutSystem = World;

// The plain World fixture builds no AudioSystem. Play() must then do nothing, while settings are
// still stored and limited: a volume of 2 reads back as 1.
TEST_F(AudioSourceWithoutSystem, KeepsItsSettingsAndPlaysNothing) {
    auto* source = GameObject::Create("source")->AddComponent<AudioSource>();
    source->SetClip(PositionClip(100));
    source->SetVolume(2);
    source->Play();
    Step();
    EXPECT_FALSE(source->isPlaying());
    EXPECT_EQ(source->volume(), 1.0f);
    EXPECT_EQ(source->startSample(), -1);
}

}  // namespace
