#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "World.h"
#include "engine/audio/AudioClip.h"
#include "engine/graphics/PngDecoder.h"

namespace {

// Root mean square of one channel-summed window of an interleaved stereo clip.
double Rms(const engine::AudioClip& clip, std::int64_t from, std::int64_t frames) {
    const auto& samples = clip.samples();
    double sum = 0;
    for (std::int64_t f = std::max<std::int64_t>(from, 0); f < std::min(from + frames, clip.lengthFrames());
         ++f) {
        const double mono =
            0.5 * (samples[static_cast<size_t>(2 * f)] + samples[static_cast<size_t>(2 * f + 1)]);
        sum += mono * mono;
    }
    return std::sqrt(sum / static_cast<double>(frames));
}

// Distinct colours of a picture, up to `enough`.
size_t DistinctColours(const engine::Texture& picture, size_t enough) {
    std::set<std::uint32_t> seen;
    for (const engine::Color32& c : picture.pixels()) {
        seen.insert(static_cast<std::uint32_t>(c.r) << 16 | static_cast<std::uint32_t>(c.g) << 8 | c.b);
        if (seen.size() >= enough) break;
    }
    return seen.size();
}

// The shipped session, played headless by the program from its launch: the loading screen is
// pictured, the mix it writes is audible and its cycles restart on their grid, and it pictures
// the home and play screens.
TEST(DemoSession, WritesAnAudibleMixOnItsCycleGridAndPicturesTheLoadingAndPlayScreens) {
    testing_support::TempDir out;
    const std::string wav = (out.path() / "mix.wav").string();
    // A data folder of its own (under HOME): the session plays the first run after installation.
    const std::string command = "HOME=" + out.str() + " " + std::string(TONKLE_BINARY) +
                                " --headless --script " + TONKLE_CONTENT_DIR + "/demo/session.script --wav " +
                                wav + " --screenshots " + out.str() + " > " +
                                (out.path() / "log.txt").string() + " 2>&1";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;

    auto mix = engine::AudioClip::Load(wav);
    ASSERT_TRUE(mix);
    const int rate = mix->sampleRate();
    const std::int64_t window = rate / 100;  // 10 ms

    // The menu music plays from the start, so the cycle grid is found, not assumed: the phase at
    // which the restarts (a jump in loudness) line up best, then every boundary on it is checked.
    const std::int64_t cycle = 4 * rate;  // two bars at 120 BPM: the first equipped item leads
    auto rise = [&](std::int64_t at) {
        return Rms(*mix, at, window) / (Rms(*mix, at - 3 * window, 2 * window) + 1e-6);
    };
    // After the loading screen and the home screen (8 s in the script), the start of play.
    const std::int64_t start = static_cast<std::int64_t>(9.5 * rate);
    std::int64_t phase = start;
    double best = 0;
    for (std::int64_t candidate = start; candidate < start + cycle; candidate += window / 2) {
        double score = 0;
        for (std::int64_t b = candidate; b + window < mix->lengthFrames(); b += cycle)
            score += std::min(rise(b), 4.0);
        if (score > best) {
            best = score;
            phase = candidate;
        }
    }
    int expected = 0, heard = 0;
    for (std::int64_t boundary = phase; boundary + window < mix->lengthFrames(); boundary += cycle) {
        ++expected;
        if (rise(boundary) > 1.3 && Rms(*mix, boundary, window) > 0.02) ++heard;
    }
    EXPECT_GE(expected, 6);
    EXPECT_EQ(heard, expected) << "a restart on every cycle boundary";
    EXPECT_GT(Rms(*mix, phase, mix->lengthFrames() - phase), 0.03) << "audible throughout";

    // The pictures of the session are written at the screen's size.
    auto play = engine::DecodePng((out.path() / "play.png").string());
    ASSERT_TRUE(play);
    EXPECT_EQ(play->width(), 1080);
    EXPECT_EQ(play->height(), 1920);
    EXPECT_TRUE(std::filesystem::exists(out.path() / "home.png"));
    auto loading = engine::DecodePng((out.path() / "loading.png").string());
    ASSERT_TRUE(loading);
    EXPECT_EQ(loading->width(), 1080);
    EXPECT_GE(DistinctColours(*loading, 200), 200u) << "the loading screen shows its background and logo";
}

}  // namespace
