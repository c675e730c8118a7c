// The mix callback must never allocate: a heap call on the audio thread can block on the
// allocator's lock and make the device miss its deadline. This counts the allocations made on the
// rendering thread while it applies every kind of command and mixes every kind of voice.
#include <gtest/gtest.h>

#include <cstdlib>
#include <new>
#include <vector>

#include "audio_test_support.h"
#include "engine/audio/Mixer.h"

namespace {
thread_local bool counting = false;
thread_local long long allocations = 0;
}  // namespace

// GCC pairs the frees below with `new` and warns, not seeing that this `new` is malloc.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void* operator new(std::size_t size) {
    if (counting) ++allocations;
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}
#pragma GCC diagnostic pop

namespace {

using engine::MixerCommand;
using engine::MixerCommandType;

TEST(Mixer, RendersWithoutAllocating) {
    engine::Mixer mixer({.voiceCount = 8, .queueCapacity = 64});
    const auto stereo = audio_test::ImpulseClip(3000, 0);
    const auto mono = audio_test::PositionClip(1000);
    std::vector<MixerCommand> commands;
    for (int v = 0; v < 8; ++v) {
        commands.push_back({.type = MixerCommandType::Start,
                            .generation = 1,
                            .voice = v,
                            .sample = 100 * v,
                            .clip = v % 2 ? stereo.get() : mono.get(),
                            .loop = v % 3 != 0});
    }
    const MixerCommandType later[] = {MixerCommandType::SetVolume, MixerCommandType::Pause,
                                      MixerCommandType::Resume,    MixerCommandType::Seek,
                                      MixerCommandType::SetLoop,   MixerCommandType::Stop};
    for (int i = 0; i < 6; ++i)
        commands.push_back(
            {.type = later[i], .generation = 1, .voice = i, .sample = 2000 + 500 * i, .frame = 10});
    ASSERT_EQ(mixer.Submit(commands), commands.size());

    std::vector<float> out(2 * 256);
    counting = true;
    for (int block = 0; block < 100; ++block)
        mixer.Render(out.data(), 256);
    counting = false;
    EXPECT_EQ(allocations, 0);
    EXPECT_EQ(mixer.renderedFrames(), 25600);
}

}  // namespace
