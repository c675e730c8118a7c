// The desktop host's audio device on SDL's audio thread (the dummy driver: a real thread, no
// hardware), and what it says when no device opens.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>

#include "../../audio/audio_test_support.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Log.h"
#include "engine/core/LogCapture.h"
#include "engine/host/sdl/SdlAudioBackend.h"

using namespace engine;

namespace {

// Sets an environment variable for one test.
class ScopedEnv {
public:
    ScopedEnv(const char* name, const char* value) : name_(name) {
        if (const char* old = std::getenv(name)) old_ = old;
        setenv(name, value, 1);
    }
    ~ScopedEnv() {
        if (old_.empty()) {
            unsetenv(name_);
        } else {
            setenv(name_, old_.c_str(), 1);
        }
    }

private:
    const char* name_;
    std::string old_;
};

TEST(SdlAudioBackend, RendersFromTheMixerOnSdlsAudioThread) {
    ScopedEnv driver("SDL_AUDIODRIVER", "dummy");  // SDL's silent driver: a real thread, no hardware
    auto device = std::make_unique<SdlAudioBackend>();
    if (!device->Open(kDefaultMixRate)) GTEST_SKIP() << "SDL has no dummy audio driver here";
    EXPECT_GT(device->blockFrames(), 0);
    AudioSystem audio(std::move(device));
    EXPECT_GE(audio.lookaheadFrames(), 2 * audio.device().blockFrames());
    const VoiceHandle voice = audio.Play(audio_test::PositionClip(48000), {.loop = true});
    audio.Flush();
    const std::int64_t start = audio.StartSample(voice);
    EXPECT_TRUE(audio_test::WaitFor([&] { return audio.Position(voice) > 0; }));
    EXPECT_GE(audio.outputSample(), start);
    audio.Stop(voice);
    audio.Flush();
    EXPECT_TRUE(
        audio_test::WaitFor([&] { return audio.mixer().Report(voice.slot).state == VoiceState::Free; }));
}

TEST(SdlAudioBackend, SaysSoWhenNoDeviceCanBeOpened) {
    ScopedEnv driver("SDL_AUDIODRIVER", "no-such-driver");
    LogCapture log;
    SdlAudioBackend device;
    EXPECT_FALSE(device.Open(kDefaultMixRate));
    EXPECT_FALSE(device.isOpen());
    EXPECT_TRUE(log.Contains("SdlAudioBackend:"));
}

}  // namespace
