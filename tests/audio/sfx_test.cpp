/*
 * Tests the sound service on a headless engine whose audio follows the virtual clock, so
 * positions, fades and end callbacks can be checked without real time passing. A fixture registers
 * the template, a clip and the sound table and loads a scene; tests then call the service and step
 * frames before reading what the sources did. The later tests start sounds from a component's late
 * pass and compare their start samples with the transport, which learns a cycle from a sound's
 * end, and with the mixer's count of late starts.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <nlohmann/json.hpp>
#include <vector>

#include "World.h"
#include "audio/SFX.h"
#include "audio/SoundData.h"
#include "engine/audio/AudioSystem.h"
#include "engine/resources/PlayerPrefs.h"
#include "engine/resources/Resources.h"
#include "engine/world/SceneManager.h"
#include "platform/vibrator/sim/VibratorSim.h"

using testing_support::World;

namespace {

// A constant signal in two interleaved channels. Truncating to whole frames before doubling keeps
// both channels complete. The clip is made at the default mix rate, so its length in frames
// compares directly with output samples: at 48000 a second, 0.1 s is 4800 frames and 9600 floats.
std::shared_ptr<const engine::AudioClip> Tone(const std::string& name, double seconds) {
    const int rate = engine::kDefaultMixRate;
    std::vector<float> samples(static_cast<size_t>(seconds * rate) * 2, 0.25f);
    return engine::AudioClip::FromSamples(name, std::move(samples), 2, rate);
}

// A headless engine with an offline audio device that renders in step with the virtual clock.
class SoundService : public World {
protected:
    // The clips declared below already exist here, because member initialisers run before the
    // constructor's body. The template and the data are registered before the scene is loaded, so
    // they are in place when the service is made.
    SoundService() : World(true) {
        engine::Resources::RegisterTemplate("SFX/SFX", vyn::SFX::DefaultTemplate(menuTrack, 0.8f));
        engine::Resources::RegisterClip("Sounds/click", click);
        // The table's single record ties event 1 to the click; tests rely on the other events
        // having none.
        engine::Resources::RegisterData("SoundData/SoundData",
                                        {{"data", {{{"eventId", 1}, {"clip", "Sounds/click"}}}}});
        engine::SceneManager::Current().Register(1, "Home", nullptr);
        engine::SceneManager::Current().LoadScene(1);
        platform::sim::VibratorSim::Install(platform::sim::VibratorSimSettings{});
    }
    // The vibrator is installed statically, not in this object, so it has to be taken out or it
    // would outlast the test.
    ~SoundService() override { platform::Vibrator::Install(nullptr); }
    // Adding a half rounds to the nearest frame, so a quotient such as 5.9999 gives 6 frames and
    // not 5.
    void Run(double seconds) { Step(static_cast<int>(seconds / host().frameSeconds() + 0.5)); }
    vyn::SFX& sfx() { return *vyn::SFX::Instance(); }

    std::shared_ptr<const engine::AudioClip> menuTrack = Tone("menu", 20);
    std::shared_ptr<const engine::AudioClip> playTrack = Tone("play", 20);
    std::shared_ptr<const engine::AudioClip> click = Tone("click", 0.1);
    std::shared_ptr<const engine::AudioClip> loop = Tone("loop", 2);
};

TEST_F(SoundService, ForcedSoundsPlayWhileSoundsAreOff) {
    sfx().SetSoundEnable(false);
    // A refused sound answers -1 and uses up no identifier: the forced one after it still gets 1.
    EXPECT_EQ(sfx().PlaySound(loop, false, 1, nullptr, nullptr, false), -1);
    const int forced = sfx().PlaySound(loop, false, 1, nullptr, nullptr, true);
    EXPECT_EQ(forced, 1);
    sfx().PlaySound(vyn::SoundEvent::ButtonClicked, 1.0f);
    Run(0.1);
    ASSERT_NE(sfx().GetSound(forced), nullptr);
    EXPECT_TRUE(sfx().GetSound(forced)->isPlaying());
    EXPECT_EQ(sfx().transform().childCount(), 2) << "no one-shot was made, only the two template sources";
    // Forcing overrides the switch, not the need for a clip.
    EXPECT_EQ(sfx().PlaySound(nullptr, false, 1, nullptr, nullptr, true), -1);
}

TEST_F(SoundService, PauseAndResumeGoByVolumeAndKeepThePosition) {
    const int id = sfx().PlaySound(loop, true, 0.5f, nullptr, nullptr, false);
    Run(0.5);
    sfx().PauseSound(id);
    Run(0.5);
    engine::AudioSource* source = sfx().GetSound(id);
    EXPECT_FLOAT_EQ(source->volume(), 0);
    // Half a second before the pause and half a second during it make 1.0, still inside the
    // two-second clip, so the position has not wrapped.
    EXPECT_NEAR(source->time(), 1.0, 0.05) << "muted sounds keep running";
    sfx().ResumeSound(id);
    EXPECT_FLOAT_EQ(source->volume(), 1) << "resumed at full volume, whatever it started with";
    sfx().PauseSound(999);  // identifiers not in use are ignored
    sfx().StopSound(999);
}

// Volume 0 must not shorten the sound or drop its callback. The checks at 5.9 s and 6.1 s stand on
// either side of the six-second end, with room for the frame that reports it.
TEST_F(SoundService, AMutedOneShotStillEndsAfterItsLength) {
    auto sixSeconds = Tone("six", 6);
    int ended = 0;
    const int id = sfx().PlaySound(
        sixSeconds, false, 0, nullptr, [&] { ++ended; }, true);
    Run(5.9);
    EXPECT_EQ(ended, 0);
    Run(0.2);
    EXPECT_EQ(ended, 1);
    // Once the end is reported the identifier no longer finds a source.
    EXPECT_EQ(sfx().GetSound(id), nullptr);
}

TEST_F(SoundService, ALoopingSoundReportsEachCycle) {
    int cycles = 0;
    sfx().PlaySound(
        loop, true, 1, nullptr, [&] { ++cycles; }, true);
    Run(6.1);
    // Ends fall at 2, 4 and 6 s; the extra 0.1 s lets the third be reported.
    EXPECT_EQ(cycles, 3);
}

TEST_F(SoundService, IdentifiersStartAtOneAgainAfterASceneChange) {
    EXPECT_EQ(sfx().PlaySound(loop, true, 1, nullptr, nullptr, true), 1);
    EXPECT_EQ(sfx().PlaySound(loop, true, 1, nullptr, nullptr, true), 2);
    engine::SceneManager::Current().LoadScene(1);
    EXPECT_EQ(sfx().RunningSoundCount(), 0u);
    EXPECT_EQ(sfx().PlaySound(loop, true, 1, nullptr, nullptr, true), 1);
}

TEST_F(SoundService, AStoppedSoundReportsNoEnd) {
    int ended = 0;
    const int id = sfx().PlaySound(
        loop, false, 1, nullptr, [&] { ++ended; }, true);
    Run(0.5);
    sfx().StopSound(id);
    // Takes the clock to 3.5 s, well past the two-second end the sound would have had.
    Run(3);
    EXPECT_EQ(ended, 0);
}

TEST_F(SoundService, TheSameTrackRestartsAtOnceAnotherCrossFades) {
    engine::AudioSource& music = *sfx().audioSourceBMG;
    Run(1);
    EXPECT_TRUE(music.isPlaying());
    EXPECT_NEAR(music.time(), 1, 0.05);
    sfx().PlayBgMusic(menuTrack, 0.8f);
    Run(0.1);
    // Without a restart the position would be about 1.1 here.
    EXPECT_NEAR(music.time(), 0.1, 0.05) << "same track: restarted from the beginning";
    EXPECT_FLOAT_EQ(music.volume(), 0.8f);

    sfx().PlayBgMusic(playTrack, 0.6f);
    Run(0.25);
    EXPECT_EQ(music.clip(), menuTrack);
    // The fade out takes half a second: after 0.25 s, 0.8 has dropped to 0.4 and the old clip is
    // still in place.
    EXPECT_NEAR(music.volume(), 0.4f, 0.05f) << "halfway through the fade out";
    Run(0.3);
    // At 0.55 s the fade out is over and the same source carries the new clip; another 0.5 s
    // brings it up to its own volume of 0.6.
    EXPECT_EQ(music.clip(), playTrack);
    Run(0.5);
    EXPECT_NEAR(music.volume(), 0.6f, 0.01f);
    EXPECT_TRUE(music.isPlaying());
}

TEST_F(SoundService, MusicOffAndOnRestartsItAndTheSwitchesPersist) {
    engine::AudioSource& music = *sfx().audioSourceBMG;
    Run(2);
    sfx().SetMusicEnable(false);
    EXPECT_FALSE(music.isPlaying());
    // The fallback of -1 tells a stored 0 from a switch that was never written.
    EXPECT_EQ(engine::PlayerPrefs::GetInt("MusicEnable", -1), 0);
    sfx().SetMusicEnable(true);
    Run(0.1);
    // Music that had merely been paused would stand near 2.1.
    EXPECT_NEAR(music.time(), 0.1, 0.05);
    EXPECT_TRUE(sfx().MusicEnable());

    // Written behind the service's back: the switch is read from the preferences, not from a copy
    // kept since the last setter.
    engine::PlayerPrefs::SetInt("SoundEnable", 7);  // only exactly 1 reads as on
    EXPECT_FALSE(sfx().SoundEnable());
}

TEST_F(SoundService, VibrationFollowsItsSwitch) {
    sfx().VibrateSelection();
    sfx().Vibrate(true);
    sfx().Vibrate(false);
    sfx().SetVibrateEnable(false);
    sfx().VibrateSelection();
    const auto pulses = platform::sim::ReadJournal(platform::sim::VibratorSim::kName);
    // Four calls, three pulses: the one made after switching off leaves no record. The rest keep
    // call order, so 0 is the selection, 1 is Vibrate(true) and 2 is Vibrate(false).
    ASSERT_EQ(pulses.size(), 3u);
    EXPECT_EQ(pulses[0].value("milliseconds", 0), 50);
    EXPECT_EQ(pulses[1].value("milliseconds", 0), 100);
    EXPECT_EQ(pulses[0].value("amplitude", 0), platform::Vibrator::kDefaultAmplitude);
    EXPECT_EQ(pulses[2].value("effect", ""), "default") << "the device's default vibration";
}

TEST_F(SoundService, InterfaceSoundsComeFromTheSoundTable) {
    sfx().PlaySound(vyn::SoundEvent::ButtonClicked, 1.0f);
    sfx().PlaySound(vyn::SoundEvent::OpenChest, 1.0f);  // no record: skipped
    // Two template sources and one for the click; the event without a record added none.
    EXPECT_EQ(sfx().transform().childCount(), 3);
    Run(0.5);
    EXPECT_EQ(sfx().transform().childCount(), 2) << "the one-shot's source goes when it has played";
    EXPECT_EQ(vyn::SoundData::Instance()->GetSound(vyn::SoundEvent::Win), nullptr);
}

// Restarts its clip at every end, as the mix does: in the late pass of the frame of the end.
class CycleDriver : public engine::Component {
public:
    std::shared_ptr<const engine::AudioClip> clip;
    std::vector<std::int64_t> starts;  // the output sample each cycle began on

protected:
    // Runs in a frame after the one whose late pass made the sound. The read flag makes each cycle
    // add one entry, however many frames it lasts.
    void Update() override {
        // The start sample is known once the frame's commands went to the mixer.
        if (!current || read) return;
        starts.push_back(current->startSample());
        read = true;
    }
    void LateUpdate() override {
        if (!due) return;
        due = false;
        // The callback only raises a flag, and the restart waits for the late pass. It captures
        // this, so the component has to live as long as the sound.
        const int id = vyn::SFX::Instance()->PlaySound(
            clip, false, 1, nullptr, [this] { due = true; }, true, vyn::SoundStart::OnCycle);
        current = vyn::SFX::Instance()->GetSound(id);
        read = false;
    }

private:
    // Set from the start so that the first late pass begins the first cycle without an end before
    // it.
    bool due = true;
    bool read = true;
    engine::Ref<engine::AudioSource> current;
};

TEST_F(SoundService, CycleRestartsLandOnTheBoundaryAndStayInStepWithALoopingSound) {
    auto* driver = engine::GameObject::Create("mix")->AddComponent<CycleDriver>();
    driver->clip = loop;
    const int looping = sfx().PlaySound(loop, true, 1, nullptr, nullptr, true);
    // Starts at 0, 2, 4 and so on up to 200 s; the half second leaves time for the last one to be
    // made and read.
    Run(100 * 2.0 + 0.5);
    ASSERT_GE(driver->starts.size(), 100u);
    const std::int64_t length = loop->lengthFrames();
    const std::int64_t origin = driver->starts.front();
    EXPECT_EQ(sfx().GetSound(looping)->startSample(), origin) << "both started with the same frame";
    // Each start is measured from the first, not from its neighbour, and must match to the sample,
    // so an error of one sample in any cycle shows.
    for (size_t n = 0; n < driver->starts.size(); ++n)
        ASSERT_EQ(driver->starts[n], origin + static_cast<std::int64_t>(n) * length) << "cycle " << n;
    EXPECT_EQ(host().audio()->mixer().lateStarts(), 0);
}

// Plays a cycle's closing one-shot in its first late pass; in the late pass of the frame in which
// that one's end is reported it starts `clip` twice, as a mix's restart beside an ordinary start:
// once on the cycle, once with the frame.
class EndFrameStarts : public engine::Component {
public:
    std::shared_ptr<const engine::AudioClip> closing;
    std::shared_ptr<const engine::AudioClip> clip;
    // Identifiers begin at 1, so a negative value means not started yet; RunToTheRestart waits on
    // onCycle in this way.
    int first = -1;
    int onCycle = -1;
    int withFrame = -1;

protected:
    void LateUpdate() override {
        vyn::SFX& sfx = *vyn::SFX::Instance();
        if (first < 0) {
            first = sfx.PlaySound(
                closing, false, 1, nullptr, [this] { ended = true; }, true);
            return;
        }
        if (!ended) return;
        // Cleared before the two starts so that they are made once, not again in each later frame.
        ended = false;
        onCycle = sfx.PlaySound(clip, true, 1, nullptr, nullptr, true, vyn::SoundStart::OnCycle);
        withFrame = sfx.PlaySound(clip, true, 1, nullptr, nullptr, true);
    }

private:
    bool ended = false;
};

// The one-shot that closes the cycle is not a whole number of frames long, so a start with the
// frame cannot land on its end by chance.
constexpr double kOddSeconds = 1.01;

// The base constructor has loaded the scene before these members are initialised, so the component
// is created in the scene that is then stepped.
class CycleStart : public SoundService {
protected:
    // Runs frames of `frameSeconds` until the restart has been made; answers where the closing
    // one-shot ended.
    std::int64_t RunToTheRestart(double frameSeconds) {
        starts->closing = odd;
        starts->clip = loop;
        // One frame is enough for the late pass to play the closing sound and for its start sample
        // to be known; the clips must be handed over before it.
        host().Step(frameSeconds);
        // Worked out now, while the sound still runs: after its end GetSound finds nothing.
        const std::int64_t end = sfx().GetSound(starts->first)->startSample() + odd->lengthFrames();
        EXPECT_FALSE(sfx().transport().HasCycle()) << "no end was reported yet";
        while (starts->onCycle < 0)
            host().Step(frameSeconds);
        return end;
    }
    // Only for sounds still running; the two restarts loop, so they stay available.
    std::int64_t StartOf(int soundId) { return sfx().GetSound(soundId)->startSample(); }

    std::shared_ptr<const engine::AudioClip> odd = Tone("odd", kOddSeconds);
    EndFrameStarts* starts = engine::GameObject::Create("starts")->AddComponent<EndFrameStarts>();
};

TEST_F(CycleStart, OnlyTheStartAskedForOnTheCycleBeginsOnTheSampleWhereTheCycleEnded) {
    const std::int64_t boundary = RunToTheRestart(host().frameSeconds());
    EXPECT_EQ(sfx().transport().origin(), boundary) << "the end told the transport";
    EXPECT_EQ(sfx().transport().period(), odd->lengthFrames());
    EXPECT_EQ(StartOf(starts->onCycle), boundary);
    EXPECT_NE(StartOf(starts->withFrame), boundary) << "a start that does not ask for it goes with the frame";
    // The ordinary start may fall on either side of the boundary, but by less than the lookahead.
    EXPECT_LT(std::abs(StartOf(starts->withFrame) - boundary), host().audio()->lookaheadFrames());
    EXPECT_EQ(host().audio()->mixer().lateStarts(), 0);
}

// A frame longer than the lookahead hears the end after the mixer has rendered past it: the
// restart still takes that boundary, played where the cycle's grid puts it, rather than waiting
// a whole cycle.
TEST_F(CycleStart, ARestartHeardAfterTheMixerPassedTheBoundaryStillTakesIt) {
    // The closing clip is 48480 samples long, ten such frames and 480 samples more, so its end
    // falls inside a frame.
    const std::int64_t boundary = RunToTheRestart(0.1);  // 4800 samples a frame
    EXPECT_EQ(StartOf(starts->onCycle), boundary);
    // Just one: the start that went with the frame was not late.
    EXPECT_EQ(host().audio()->mixer().lateStarts(), 1) << "the mixer was past it and played it anchored";
}

TEST_F(SoundService, WithoutAKnownCycleAStartOnTheCycleGoesWithTheFrame) {
    auto startsWithTheFrame = [&](const char* when) {
        const int onCycle = sfx().PlaySound(loop, true, 1, nullptr, nullptr, true, vyn::SoundStart::OnCycle);
        const int withFrame = sfx().PlaySound(loop, true, 1, nullptr, nullptr, true);
        Run(0.1);
        ASSERT_NE(sfx().GetSound(onCycle), nullptr) << when;
        EXPECT_EQ(sfx().GetSound(onCycle)->startSample(), sfx().GetSound(withFrame)->startSample()) << when;
    };
    startsWithTheFrame("before any end");

    sfx().PlaySound(Tone("odd", kOddSeconds), false, 1, nullptr, nullptr, true);
    // The two loops from the first check have played 1.6 s by now, short of their two-second end,
    // so the cycle can only come from the 1.01 s one-shot.
    Run(1.5);
    ASSERT_TRUE(sfx().transport().HasCycle()) << "the one-shot's end was told";
    engine::SceneManager::Current().LoadScene(1);
    EXPECT_FALSE(sfx().transport().HasCycle()) << "the cycle goes with the scene's sounds";
    startsWithTheFrame("after a scene change");
}

// The template names its music by path: the clip is looked up when the service is made, so a
// clip that appears after the template was registered is the one that plays.
class SoundServiceByPath : public World {
protected:
    // Registers nothing, so the test itself sets the order: template first, clip second, scene
    // last.
    SoundServiceByPath() : World(true) {}
};

TEST_F(SoundServiceByPath, MusicNamedByPathIsLoadedWhenTheServiceIsMade) {
    engine::Resources::RegisterTemplate("SFX/SFX",
                                        vyn::SFX::DefaultTemplate(std::string("Music/menu"), 0.7f));
    const std::shared_ptr<const engine::AudioClip> menu = Tone("menu", 5);
    engine::Resources::RegisterClip("Music/menu", menu);
    engine::SceneManager::Current().Register(1, "Home", nullptr);
    engine::SceneManager::Current().LoadScene(1);
    engine::AudioSource& music = *vyn::SFX::Instance()->audioSourceBMG;
    // The clip did not exist when the template was registered, so finding it here shows the path
    // was resolved later.
    EXPECT_EQ(music.clip(), menu);
    EXPECT_FLOAT_EQ(music.volume(), 0.7f);
    Step(3);
    EXPECT_TRUE(music.isPlaying());
    EXPECT_TRUE(music.loop());
}

}  // namespace
