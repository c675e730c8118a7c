// The mixer's render cost with 32 voices at 48 kHz stereo, against baselines measured in the same
// run: the best accumulate the compiler vectorises of the same samples with a gain per voice, and
// SDL2's own mixing call over the same voices.
//   BM_Mix32Voices          32 looping voices at steady volumes (16 stereo, 16 mono clips)
//   BM_Mix32VoicesRamping   the same with every voice's volume ramping at the start of every block
//   BM_Accumulate32Buffers  out += gain * in for 16 stereo and 16 mono buffers, 512 frames, through
//                           pointers that cannot alias, in chunks the compiler vectorises
//   BM_Accumulate32BuffersPrefetched
//                           the same, asking for the next buffer's block while it adds up the
//                           current one, as the mixer does: what the mixer costs beyond the loops
//                           and the memory they read
//   BM_SdlMix32Voices       SDL_MixAudioFormat of the same 32 voices (the mono ones made stereo
//                           beforehand, as SDL mixes only like formats)
// Printed at the end: each one's speed as a multiple of real time, and the ratios. Measurements,
// not pass/fail checks (the goal is at least 300x real time).
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "BenchResults.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/Mixer.h"
#include "engine/core/Log.h"

namespace {

constexpr int kVoices = 32;
constexpr int kBlock = 512;
constexpr int kRate = 48000;
constexpr int kClipFrames = 2 * kRate;

std::vector<std::shared_ptr<const engine::AudioClip>> MakeClips() {
    std::vector<std::shared_ptr<const engine::AudioClip>> clips;
    for (int v = 0; v < kVoices; ++v) {
        const int channels = v % 2 == 0 ? 2 : 1;
        std::vector<float> samples(static_cast<size_t>(kClipFrames * channels));
        for (size_t i = 0; i < samples.size(); ++i)
            samples[i] = 0.1f * std::sin(0.001f * static_cast<float>(i) * static_cast<float>(v + 1));
        clips.push_back(engine::AudioClip::FromSamples("voice", std::move(samples), channels, kRate));
    }
    return clips;
}

void StartAll(engine::Mixer& mixer, const std::vector<std::shared_ptr<const engine::AudioClip>>& clips) {
    std::vector<engine::MixerCommand> starts;
    for (int v = 0; v < kVoices; ++v) {
        engine::MixerCommand c;
        c.type = engine::MixerCommandType::Start;
        c.voice = v;
        c.generation = 1;
        c.clip = clips[static_cast<size_t>(v)].get();
        c.loop = true;
        c.volume = 0.5f + 0.01f * static_cast<float>(v);
        c.frame = v * 997;  // voices wrap at different moments
        starts.push_back(c);
    }
    mixer.Submit(starts);
}

void ReportFrames(benchmark::State& state) {
    state.SetItemsProcessed(state.iterations() * kBlock);
    state.counters["x_realtime"] = benchmark::Counter(
        static_cast<double>(state.iterations() * kBlock) / kRate, benchmark::Counter::kIsRate);
}

void BM_Mix32Voices(benchmark::State& state) {
    const auto clips = MakeClips();
    engine::Mixer mixer({.sampleRate = kRate, .voiceCount = 64});
    StartAll(mixer, clips);
    std::vector<float> out(2 * kBlock);
    for (auto _ : state) {
        mixer.Render(out.data(), kBlock);
        benchmark::DoNotOptimize(out.data());
    }
    ReportFrames(state);
}
BENCHMARK(BM_Mix32Voices);

void BM_Mix32VoicesRamping(benchmark::State& state) {
    const auto clips = MakeClips();
    engine::Mixer mixer({.sampleRate = kRate, .voiceCount = 64});
    StartAll(mixer, clips);
    std::vector<float> out(2 * kBlock);
    std::vector<engine::MixerCommand> volumes(kVoices);
    bool loud = false;
    for (auto _ : state) {
        // Every block begins with a 5 ms ramp on every voice: 240 of its 512 frames take the ramp path.
        loud = !loud;
        for (int v = 0; v < kVoices; ++v) {
            volumes[static_cast<size_t>(v)] = {.type = engine::MixerCommandType::SetVolume,
                                               .generation = 1,
                                               .voice = v,
                                               .sample = mixer.renderedFrames(),
                                               .volume = loud ? 0.9f : 0.1f};
        }
        mixer.Submit(volumes);
        mixer.Render(out.data(), kBlock);
        benchmark::DoNotOptimize(out.data());
    }
    ReportFrames(state);
}
BENCHMARK(BM_Mix32VoicesRamping);

// The best accumulate found for this compiler: fixed chunks of eight floats, which it vectorises
// and unrolls (a plain loop over the block vectorises too, a little less tightly).
constexpr int kChunk = 8;

void AccumulateStereo(float* __restrict dst, const float* __restrict src, float gain, int frames) {
    for (int k = 0; k < 2 * frames; k += kChunk)
        for (int j = 0; j < kChunk; ++j)
            dst[k + j] += gain * src[k + j];
}

void AccumulateMono(float* __restrict dst, const float* __restrict src, float gain, int frames) {
    for (int k = 0; k < frames; k += kChunk / 2) {
        for (int j = 0; j < kChunk / 2; ++j) {
            const float sample = gain * src[k + j];
            dst[2 * (k + j)] += sample;
            dst[2 * (k + j) + 1] += sample;
        }
    }
}

int BufferChannels(int voice) {
    return voice % 2 == 0 ? 2 : 1;
}

// The mixer's voices without ramps, wraps or commands: 16 stereo and 16 mono buffers.
std::vector<std::vector<float>> MakeBuffers() {
    std::vector<std::vector<float>> buffers;
    for (int v = 0; v < kVoices; ++v)
        buffers.emplace_back(static_cast<size_t>(kClipFrames * BufferChannels(v)), 0.1f);
    return buffers;
}

// Adds up the 32 buffers from `frame` into `out`; with `prefetch`, asks for the next buffer's
// samples a cache line at a time while it adds up the current one.
void AccumulateBlock(const std::vector<std::vector<float>>& buffers, std::int64_t frame, bool prefetch,
                     std::vector<float>& out) {
    std::fill(out.begin(), out.end(), 0.0f);
    for (int v = 0; v < kVoices; ++v) {
        if (prefetch && v + 1 < kVoices) {
            const int channels = BufferChannels(v + 1);
            const float* next = buffers[static_cast<size_t>(v + 1)].data() + channels * frame;
            for (int k = 0; k < channels * kBlock; k += 16)  // a cache line of floats
                __builtin_prefetch(next + k);
        }
        const float gain = 0.5f + 0.01f * static_cast<float>(v);
        const std::vector<float>& buffer = buffers[static_cast<size_t>(v)];
        if (v % 2 == 0)
            AccumulateStereo(out.data(), buffer.data() + 2 * frame, gain, kBlock);
        else
            AccumulateMono(out.data(), buffer.data() + frame, gain, kBlock);
    }
}

void AccumulateBuffers(benchmark::State& state, bool prefetch) {
    const std::vector<std::vector<float>> buffers = MakeBuffers();
    std::vector<float> out(2 * kBlock);
    std::int64_t frame = 0;
    for (auto _ : state) {
        AccumulateBlock(buffers, frame, prefetch, out);
        frame = (frame + kBlock) % (kClipFrames - kBlock);
        benchmark::DoNotOptimize(out.data());
    }
    ReportFrames(state);
}

void BM_Accumulate32Buffers(benchmark::State& state) {
    AccumulateBuffers(state, false);
}
BENCHMARK(BM_Accumulate32Buffers);

void BM_Accumulate32BuffersPrefetched(benchmark::State& state) {
    AccumulateBuffers(state, true);
}
BENCHMARK(BM_Accumulate32BuffersPrefetched);

void BM_SdlMix32Voices(benchmark::State& state) {
    const auto clips = MakeClips();
    std::vector<std::vector<float>> stereo;  // every clip as interleaved stereo
    for (const auto& clip : clips) {
        const std::span<const float> samples = clip->samples();
        if (clip->channels() == 2) {
            stereo.emplace_back(samples.begin(), samples.end());
            continue;
        }
        std::vector<float> both(2 * samples.size());
        for (size_t i = 0; i < samples.size(); ++i)
            both[2 * i] = both[2 * i + 1] = samples[i];
        stereo.push_back(std::move(both));
    }
    std::vector<float> out(2 * kBlock);
    constexpr Uint32 kBytes = 2 * kBlock * sizeof(float);
    std::int64_t frame = 0;
    for (auto _ : state) {
        std::fill(out.begin(), out.end(), 0.0f);
        for (int v = 0; v < kVoices; ++v) {
            const int volume = static_cast<int>(SDL_MIX_MAXVOLUME * (0.5f + 0.01f * static_cast<float>(v)));
            const float* src = stereo[static_cast<size_t>(v)].data() + 2 * frame;
            SDL_MixAudioFormat(reinterpret_cast<Uint8*>(out.data()), reinterpret_cast<const Uint8*>(src),
                               AUDIO_F32SYS, kBytes, volume);
        }
        frame = (frame + kBlock) % (kClipFrames - kBlock);
        benchmark::DoNotOptimize(out.data());
    }
    ReportFrames(state);
}
BENCHMARK(BM_SdlMix32Voices);

}  // namespace

int main(int argc, char** argv) {
    engine::Log::SetConsoleEnabled(false);
    benchmark::Initialize(&argc, argv);
    bench_support::RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    std::printf("\n");
    for (const char* name : {"BM_Mix32Voices", "BM_Mix32VoicesRamping", "BM_Accumulate32Buffers",
                             "BM_Accumulate32BuffersPrefetched", "BM_SdlMix32Voices"}) {
        if (const std::optional<double> items = reporter.ItemsPerSecond(name))
            std::printf("%-33s %8.0fx real time\n", name, *items / kRate);
    }
    reporter.PrintRatio("32 voices / vectorised accumulate", "BM_Mix32Voices", "BM_Accumulate32Buffers",
                        "(goal <= 1.3x)");
    reporter.PrintRatio("32 voices / prefetched accumulate", "BM_Mix32Voices",
                        "BM_Accumulate32BuffersPrefetched");
    reporter.PrintRatio("32 voices ramping / vectorised accumulate", "BM_Mix32VoicesRamping",
                        "BM_Accumulate32Buffers");
    reporter.PrintRatio("SDL_MixAudioFormat / 32 voices", "BM_SdlMix32Voices", "BM_Mix32Voices",
                        "(goal >= 3x)");
    std::printf("goal: 32 voices at >= 300x real time on one core\n");
    benchmark::Shutdown();
    return 0;
}
