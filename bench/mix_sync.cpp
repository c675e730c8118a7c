// Renders a long mix offline and reads the onsets back out of the output, to measure how tight
// the mix clock is: the largest skew between voices started together and the largest drift of
// any voice from its grid, in samples. Both should be 0.
//
// The mix: a 4-bar cycle at 120 bpm (384,000 samples, 8 s) and six items:
//   bar, half   one- and two-bar items the game restarts at every cycle boundary
//   phrase      a whole-cycle item the game restarts at every cycle boundary
//   beat        a one-bar item the game restarts at the end of each of its plays
//   pad, pulse  a whole-cycle and a one-bar item that loop by themselves
// Along the way items are muted and unmuted, and some are removed and put back, as a player would.
// The game runs at uneven frame lengths (48 to 80 frames a second) and notices each boundary on
// its own clock, then schedules the restart on the boundary sample.
//
// Every clip starts with a click on the left channel whose height is the item's own bit (1/64,
// 2/64, ... 32/64), so each left sample says exactly which items started on it. The right
// channel carries a quiet tone per item, so that the optional recording sounds like a mix.
//
// Usage: bench_mix_sync [--minutes N] [--wav PATH]    (default 12 minutes, no recording)
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <numbers>
#include <string>
#include <vector>

#include "engine/audio/AudioSystem.h"
#include "engine/audio/OfflineAudioBackend.h"
#include "engine/core/Log.h"

namespace {

using engine::AudioSystem;
using engine::VoiceHandle;

constexpr int kRate = 48000;
constexpr std::int64_t kBar = 2 * kRate;  // 4/4 at 120 bpm
constexpr std::int64_t kCycle = 4 * kBar;

enum class Kind { RestartEachCycle, RestartAtOwnEnd, Loop };

struct Span {
    std::int64_t from;
    std::int64_t to;
};

struct Item {
    std::string name;
    int bit;
    Kind kind;
    std::int64_t length;
    std::shared_ptr<const engine::AudioClip> clip;

    // The game's side.
    std::vector<VoiceHandle> voices;
    bool present = true;
    float volume = 1;
    std::int64_t nextRestart = 1;  // index on the item's period grid

    // What was asked for, in output samples: the truth the output is checked against.
    std::vector<std::int64_t> starts;  // one-shot starts
    std::vector<Span> loops;           // a self-looping item sounding from `from` (on its grid) to `to`
    std::vector<Span> muted;

    std::int64_t period() const { return kind == Kind::RestartEachCycle ? kCycle : length; }
};

std::shared_ptr<const engine::AudioClip> MakeClip(int bit, std::int64_t frames, double hz) {
    std::vector<float> samples(static_cast<size_t>(2 * frames), 0.0f);
    samples[0] = static_cast<float>(1 << bit) / 64.0f;
    for (std::int64_t i = 0; i < frames; ++i) {
        const double inBar = static_cast<double>(i % kBar) / kRate;
        samples[static_cast<size_t>(2 * i + 1)] =
            static_cast<float>(0.08 * std::sin(2 * std::numbers::pi * hz * inBar) * std::exp(-3.0 * inBar));
    }
    return engine::AudioClip::FromSamples("item", std::move(samples), 2, kRate);
}

// Reads the click channel: each item's onsets as the output has them.
class OnsetReader {
public:
    void Read(std::span<const float> block) {
        for (size_t i = 0; i < block.size(); i += 2, ++sample_) {
            const float left = block[i];
            if (left == 0.0f) continue;
            const float scaled = left * 64.0f;
            const long code = std::lround(scaled);
            // Clicks only ever sum to whole 64ths; anything else is a click heard mid-ramp.
            if (std::fabs(scaled - static_cast<float>(code)) > 1e-6f || code < 1 || code > 63) {
                ++impure_;
                continue;
            }
            for (int bit = 0; bit < 6; ++bit)
                if (code & (1L << bit)) onsets_[bit].push_back(sample_);
        }
    }
    const std::vector<std::int64_t>& onsets(int bit) { return onsets_[bit]; }
    std::int64_t impure() const { return impure_; }
    std::int64_t samples() const { return sample_; }

private:
    std::map<int, std::vector<std::int64_t>> onsets_;
    std::int64_t sample_ = 0;
    std::int64_t impure_ = 0;
};

bool MutedAt(const Item& item, std::int64_t sample) {
    return std::any_of(item.muted.begin(), item.muted.end(),
                       [&](const Span& s) { return sample >= s.from && sample < s.to; });
}

std::vector<std::int64_t> ExpectedOnsets(const Item& item, std::int64_t end) {
    std::vector<std::int64_t> expected;
    if (item.kind == Kind::Loop) {
        for (const Span& span : item.loops)
            for (std::int64_t s = span.from; s < std::min(span.to, end); s += item.length)
                expected.push_back(s);
    } else {
        for (std::int64_t s : item.starts)
            if (s < end) expected.push_back(s);
    }
    std::erase_if(expected, [&](std::int64_t s) { return MutedAt(item, s); });
    std::sort(expected.begin(), expected.end());
    return expected;
}

struct Options {
    double minutes = 12;
    std::string wav;
};

Options ParseOptions(int argc, char** argv) {
    Options options;
    for (int i = 1; i + 1 < argc; i += 2) {
        if (std::strcmp(argv[i], "--minutes") == 0) options.minutes = std::atof(argv[i + 1]);
        if (std::strcmp(argv[i], "--wav") == 0) options.wav = argv[i + 1];
    }
    return options;
}

}  // namespace

int main(int argc, char** argv) {
    engine::Log::SetConsoleEnabled(false);
    const Options options = ParseOptions(argc, argv);
    const std::int64_t total = static_cast<std::int64_t>(options.minutes * 60 * kRate);

    auto device = std::make_unique<engine::OfflineAudioBackend>();
    engine::OfflineAudioBackend& backend = *device;
    AudioSystem audio(std::move(device));
    OnsetReader reader;
    backend.SetBlockListener([&](std::span<const float> block) { reader.Read(block); });
    if (!options.wav.empty() && !backend.StartRecording(options.wav, engine::WavFormat::Pcm16)) return 2;

    std::vector<Item> items;
    items.push_back({"bar", 0, Kind::RestartEachCycle, kBar});
    items.push_back({"half", 1, Kind::RestartEachCycle, 2 * kBar});
    items.push_back({"phrase", 2, Kind::RestartEachCycle, kCycle});
    items.push_back({"beat", 3, Kind::RestartAtOwnEnd, kBar});
    items.push_back({"pad", 4, Kind::Loop, kCycle});
    items.push_back({"pulse", 5, Kind::Loop, kBar});
    for (Item& item : items)
        item.clip = MakeClip(item.bit, item.length, 220.0 * (1 + item.bit * 0.25));

    // The game's clock: samples of game time, which the frames advance.
    std::int64_t game = 0;
    std::uint32_t random = 2024;
    auto nextFrame = [&random] {
        random = random * 1664525u + 1013904223u;
        return static_cast<std::int64_t>(600 + (random >> 8) % 401);  // 600 to 1000 samples
    };
    auto play = [&](Item& item, std::int64_t startSample) {
        const VoiceHandle v = audio.Play(
            item.clip, {.loop = item.kind == Kind::Loop, .volume = item.volume, .startSample = startSample});
        item.voices.push_back(v);
        return audio.StartSample(v);
    };

    // Everything starts together in the first frame.
    for (Item& item : items)
        play(item, engine::kWithBatch);
    const std::int64_t origin = audio.StartSample(items[0].voices[0]);
    const std::int64_t gameOrigin = game;
    for (Item& item : items) {
        if (item.kind == Kind::Loop)
            item.loops.push_back({origin, INT64_MAX});
        else
            item.starts.push_back(origin);
    }

    auto setVolume = [&](Item& item, float volume) {
        const std::int64_t at = audio.BatchSample();
        if (volume == 0)
            item.muted.push_back({at, INT64_MAX});
        else if (!item.muted.empty())
            item.muted.back().to = at;
        item.volume = volume;
        for (VoiceHandle v : item.voices)
            audio.SetVolume(v, volume);
    };
    auto remove = [&](Item& item) {
        const std::int64_t at = audio.BatchSample();
        for (VoiceHandle v : item.voices)
            audio.Stop(v);
        item.voices.clear();
        item.present = false;
        if (item.kind == Kind::Loop) item.loops.back().to = at;
        std::erase_if(item.starts, [&](std::int64_t s) { return s >= at; });  // never sounded
    };
    auto putBack = [&](Item& item) {
        item.present = true;
        if (item.kind == Kind::Loop) {
            const std::int64_t start = AudioSystem::NextBoundary(origin, item.length, audio.BatchSample());
            item.loops.push_back({play(item, start), INT64_MAX});
        } else {
            // The game picks the item up again at its next boundary, on the game's clock.
            item.nextRestart = (game - gameOrigin + item.period() - 1) / item.period();
        }
    };

    // The player's actions, at game times given in cycles and bars (always between two onsets).
    struct Action {
        double cycle;
        std::function<void()> run;
    };
    std::vector<Action> script;
    auto item = [&](const char* name) -> Item& {
        return *std::find_if(items.begin(), items.end(), [&](const Item& i) { return i.name == name; });
    };
    const int cycles = static_cast<int>(total / kCycle);
    for (int c = 0; c < cycles; ++c) {
        if (c % 7 == 3) {
            script.push_back({c + 0.125, [&] { setVolume(item("pad"), 0); }});
            script.push_back({c + 1.625, [&] { setVolume(item("pad"), 1); }});
        }
        if (c % 3 == 1) {
            script.push_back({c + 0.375, [&] { setVolume(item("pulse"), 0); }});
            script.push_back({c + 0.875, [&] { setVolume(item("pulse"), 1); }});
        }
        if (c % 4 == 0) {
            script.push_back({c + 0.125, [&] { setVolume(item("beat"), 0); }});
            script.push_back({c + 0.625, [&] { setVolume(item("beat"), 1); }});
        }
        if (c % 5 == 2) {
            script.push_back({c + 0.375, [&] { setVolume(item("half"), 0); }});
            script.push_back({c + 1.625, [&] { setVolume(item("half"), 1); }});
        }
    }
    script.push_back({30.375, [&] { remove(item("phrase")); }});
    script.push_back({33.625, [&] { putBack(item("phrase")); }});
    script.push_back({40.125, [&] { remove(item("pulse")); }});
    script.push_back({44.375, [&] { putBack(item("pulse")); }});
    script.push_back({50.625, [&] { remove(item("bar")); }});
    script.push_back({50.875, [&] { putBack(item("bar")); }});
    std::sort(script.begin(), script.end(),
              [](const Action& a, const Action& b) { return a.cycle < b.cycle; });

    const auto wallStart = std::chrono::steady_clock::now();
    size_t nextAction = 0;
    while (backend.renderedFrames() < total) {
        // The game's frame: scripted actions, then restarts of the items whose boundary has come.
        while (nextAction < script.size() &&
               game - gameOrigin >= static_cast<std::int64_t>(script[nextAction].cycle * kCycle)) {
            script[nextAction++].run();
        }
        for (Item& i : items) {
            std::erase_if(i.voices, [&](VoiceHandle v) { return !audio.IsActive(v); });
            if (i.kind == Kind::Loop || !i.present) continue;
            if (game - gameOrigin < i.nextRestart * i.period()) continue;
            i.starts.push_back(play(i, origin + i.nextRestart * i.period()));
            ++i.nextRestart;
        }
        audio.Flush();  // the end of the frame
        const std::int64_t frame = nextFrame();
        backend.Advance(static_cast<double>(frame) / kRate);
        game += frame;
    }
    const double wallSeconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count();
    backend.StopRecording();

    // Match each item's heard onsets to the ones asked for.
    const std::int64_t end = reader.samples();
    std::map<std::int64_t, std::vector<std::int64_t>> together;  // asked-for sample -> deviations heard
    std::int64_t drift = 0, matched = 0, missing = 0, extra = 0;
    std::printf("mix_sync: %.1f minutes rendered (%lld samples at %d Hz), %zu items, cycle %lld samples\n",
                static_cast<double>(end) / kRate / 60, static_cast<long long>(end), kRate, items.size(),
                static_cast<long long>(kCycle));
    std::printf("  %-7s %8s %8s %8s %6s %6s\n", "item", "expected", "heard", "missing", "extra", "drift");
    for (Item& i : items) {
        const std::vector<std::int64_t> expected = ExpectedOnsets(i, end);
        const std::vector<std::int64_t>& heard = reader.onsets(i.bit);
        std::vector<bool> used(heard.size(), false);
        std::int64_t itemDrift = 0, itemMissing = 0;
        for (std::int64_t e : expected) {
            // The nearest heard onset within half a bar (the closest two onsets of an item are a bar apart).
            auto it = std::lower_bound(heard.begin(), heard.end(), e);
            std::int64_t best = -1;
            for (auto c : {it, it == heard.begin() ? it : it - 1}) {
                if (c == heard.end() || used[static_cast<size_t>(c - heard.begin())]) continue;
                if (std::abs(*c - e) < kBar / 2 &&
                    (best < 0 || std::abs(*c - e) < std::abs(heard[static_cast<size_t>(best)] - e)))
                    best = c - heard.begin();
            }
            if (best < 0) {
                ++itemMissing;
                continue;
            }
            used[static_cast<size_t>(best)] = true;
            const std::int64_t deviation = heard[static_cast<size_t>(best)] - e;
            itemDrift = std::max(itemDrift, std::abs(deviation));
            together[e].push_back(deviation);
            ++matched;
        }
        const std::int64_t itemExtra = std::count(used.begin(), used.end(), false);
        std::printf("  %-7s %8zu %8zu %8lld %6lld %6lld\n", i.name.c_str(), expected.size(), heard.size(),
                    static_cast<long long>(itemMissing), static_cast<long long>(itemExtra),
                    static_cast<long long>(itemDrift));
        drift = std::max(drift, itemDrift);
        missing += itemMissing;
        extra += itemExtra;
    }
    std::int64_t skew = 0, shared = 0;
    for (const auto& [sample, deviations] : together) {
        if (deviations.size() < 2) continue;
        ++shared;
        const auto [low, high] = std::minmax_element(deviations.begin(), deviations.end());
        skew = std::max(skew, *high - *low);
    }
    std::printf("largest skew between voices started together: %lld samples (%lld shared onsets)\n",
                static_cast<long long>(skew), static_cast<long long>(shared));
    std::printf("largest drift of any voice from its grid:     %lld samples (%lld onsets)\n",
                static_cast<long long>(drift), static_cast<long long>(matched));
    std::printf("missing onsets %lld, extra onsets %lld, clicks heard mid-ramp %lld, late starts %lld\n",
                static_cast<long long>(missing), static_cast<long long>(extra),
                static_cast<long long>(reader.impure()), static_cast<long long>(audio.mixer().lateStarts()));
    std::printf("rendered %.0fx faster than real time (frames, commands and onset reading included)\n",
                static_cast<double>(end) / kRate / wallSeconds);
    const bool tight = skew == 0 && drift == 0 && missing == 0 && extra == 0 && reader.impure() == 0;
    std::printf("goal: skew 0 and drift 0: %s\n", tight ? "met" : "NOT met");
    return tight ? 0 : 1;
}
