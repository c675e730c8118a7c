// The mixer's two threads for real: a device that renders on its own thread while the main thread
// plays, changes and stops voices. The assertions are about end states; the point is that
// ThreadSanitizer sees every hand-off.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <thread>
#include <vector>

#include "audio_test_support.h"
#include "engine/core/Log.h"

using namespace engine;

namespace {

// Renders as fast as it can on its own thread.
class ThreadDevice : public AudioDevice {
public:
    ~ThreadDevice() override { Stop(); }
    bool Open(int sampleRate) override {
        rate_ = sampleRate;
        return true;
    }
    void Start(Mixer& mixer) override {
        running_ = true;
        thread_ = std::thread([this, &mixer] {
            std::vector<float> block(2 * 256);
            while (running_.load(std::memory_order_relaxed)) {
                mixer.Render(block.data(), 256);
                std::this_thread::yield();
            }
        });
    }
    void Stop() override {
        running_ = false;
        if (thread_.joinable()) thread_.join();
    }
    bool isOpen() const override { return rate_ > 0; }
    int sampleRate() const override { return rate_; }
    int blockFrames() const override { return 256; }

private:
    int rate_ = 0;
    std::atomic<bool> running_{false};
    std::thread thread_;
};

TEST(MixerThreads, CommandsAndReportsCrossThreadsWhileItRenders) {
    AudioSystem audio(std::make_unique<ThreadDevice>(), {.mixer = {.voiceCount = 16, .queueCapacity = 256}});
    const auto shortClip = audio_test::ConstantClip(300, 0.1f);
    const auto loopClip = audio_test::PositionClip(1000);
    const VoiceHandle loop = audio.Play(loopClip, {.loop = true});
    std::vector<VoiceHandle> voices;
    for (int frame = 0; frame < 2000; ++frame) {
        const VoiceHandle v = audio.Play(shortClip, {.volume = 0.5f});
        if (v.valid()) voices.push_back(v);
        if (frame % 3 == 0 && !voices.empty()) audio.SetVolume(voices.back(), 0);
        if (frame % 5 == 0 && !voices.empty()) audio.Pause(voices.front());
        if (frame % 7 == 0 && !voices.empty()) audio.Resume(voices.front());
        if (frame % 11 == 0 && !voices.empty()) {
            audio.Stop(voices.front());
            voices.erase(voices.begin());
        }
        ASSERT_GE(audio.Position(loop), 0);
        ASSERT_LT(audio.Position(loop), loopClip->lengthFrames());
        audio.Flush();
        std::this_thread::yield();
    }
    for (VoiceHandle v : voices)
        audio.Stop(v);
    audio.Stop(loop);
    audio.Flush();

    EXPECT_TRUE(audio_test::WaitFor([&] {
        audio.Flush();
        int free = 0;
        for (int i = 0; i < audio.mixer().voiceCount(); ++i)
            free += audio.mixer().Report(i).state == VoiceState::Free ? 1 : 0;
        return free == audio.mixer().voiceCount();
    }));
    // Every slot was given back: all of them can be played again.
    for (int i = 0; i < audio.mixer().voiceCount(); ++i)
        EXPECT_TRUE(audio.Play(shortClip).valid()) << i;
}

}  // namespace
