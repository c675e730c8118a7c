// The generated content against the rules the game's mix depends on: every file the data assets
// name exists, items are whole bars of their mode's tempo, start with a measurable onset, leave
// headroom for a six-item mix, and wrap without a click.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/audio/WavFile.h"

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

// Holds the generated pictures and sounds against the JSON data that refers to them. The data is
// read from kContent and the generated files from kGenerated. namedFiles() gathers the names into
// one map for the existence and size test, while the audio tests take the clips from items() and
// decode them through readSound(). The last test reads JSON alone and compares each plain list
// with its _Lock twin, position by position. The tests share nothing but constants, so they can
// run in any order.
const fs::path kGenerated = fs::path(TONKLE_GENERATED_DIR) / "Resources";
const fs::path kContent = TONKLE_CONTENT_DIR;

// 4/4 at 48 kHz: 120 BPM is 2.0 s a bar, 96 BPM 2.5 s.
struct ModeRule {
    const char* list;  // Addressables/<list>.json
    const char* mode;
    // Frames in four beats: 2.0 s x 48000 = 96000 for the first mode, 2.5 s x 48000 = 120000 for
    // the second. A change of tempo or sample rate has to change this number too.
    int barFrames;
};
const ModeRule kModes[] = {{"Mode_1", "Mode_1", 96000}, {"Mode_2", "Mode_2_Scary", 120000}};

// Counted in frames; peakOf() multiplies by the channels, so in a stereo clip 960 values are
// looked at.
constexpr int kOnsetWindow = 480;         // 10 ms
// With a peak of 0.28, some value in the window has to reach 0.07.
constexpr float kOnsetShare = 0.25f;      // of the item's own peak
constexpr float kItemPeakLimit = 0.282f;  // -11 dBFS: six of them still fit under full scale
// A loop meets its start at silence: the step at the wrap is no larger than two steps of 16 bits.
constexpr float kWrapJumpLimit = 2.0f / 32767.0f;

// A file that cannot be opened gives an empty vector, not an error, so callers have to check the
// size.
std::vector<std::uint8_t> readBytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// A missing or malformed file makes parse throw, which fails the test that asked for it.
json readJson(const std::string& relative) {
    return json::parse(std::ifstream(kContent / relative));
}

engine::PcmData readSound(const std::string& resource) {
    return engine::DecodeWav(readBytes(kGenerated / (resource + ".wav")));
}

// Width and height from the PNG header, or {0, 0} when the file is not a PNG.
std::pair<int, int> pngSize(const fs::path& path) {
    const std::vector<std::uint8_t> b = readBytes(path);
    const std::uint8_t signature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    // The size is checked first: the comparison reads 8 bytes and be32(20) reads up to b[23], so
    // 24 bytes are the least that can be indexed.
    if (b.size() < 24 || !std::equal(std::begin(signature), std::end(signature), b.begin())) {
        return {0, 0};
    }
    // PNG stores its numbers with the high byte first: 540 is 00 00 02 1C, read as (2 << 8) | 28.
    auto be32 = [&b](std::size_t at) {
        return (b[at] << 24) | (b[at + 1] << 16) | (b[at + 2] << 8) | b[at + 3];
    };
    // The 8 signature bytes are followed by the first chunk's length and type, 4 bytes each, so
    // the width starts at 16 and the height at 20.
    return {be32(16), be32(20)};
}

// The largest absolute value over all channels together, within the first `frames` frames. A clip
// shorter than that is read to its end, and an empty one gives 0.
float peakOf(const engine::PcmData& pcm, std::size_t frames) {
    float peak = 0.0f;
    const std::size_t samples = std::min(pcm.samples.size(), frames * pcm.channels);
    for (std::size_t i = 0; i < samples; ++i) {
        peak = std::max(peak, std::abs(pcm.samples[i]));
    }
    return peak;
}

// Samples are interleaved, so 192000 of them in stereo are 96000 frames. The channel count must
// not be zero, which is why the item test asserts it before calling this.
int frameCount(const engine::PcmData& pcm) {
    return static_cast<int>(pcm.samples.size()) / pcm.channels;
}

std::vector<json> items(const char* list) {
    // The entries are copied out in file order, which the lock test relies on. A file without a
    // "data" array makes the conversion throw.
    return readJson(std::string("Addressables/") + list + ".json")["data"];
}

// Every resource the data assets name, with the size its pictures must have (0: a sound).
std::map<std::string, std::pair<int, int>> namedFiles() {
    // Keyed by the path below kGenerated with its extension. A file that several entries name is
    // held once, with the size assigned last.
    std::map<std::string, std::pair<int, int>> files;
    auto clip = [&files](const std::string& folder, const char* clipName) {
        // A clip is four numbered pictures: folder/idle_0.png to folder/idle_3.png.
        for (int k = 0; k < 4; ++k) {
            files[folder + "/" + clipName + "_" + std::to_string(k) + ".png"] = {256, 256};
        }
    };
    // Kept in a named variable because the loop walks a reference into it; a temporary could be
    // destroyed before the first pass.
    const json modeData = readJson("Resources/ModeData/ModeData.json");
    for (const json& mode : modeData["data"]) {
        clip(mode["defaultVisual"], "idle");
        clip(mode["avatarPrefab"], "idle");
        files[mode["background"].get<std::string>() + ".png"] = {540, 960};
        for (const char* key :
             {"containerSprite", "stageSprite", "podiumDefaultSprite", "podiumActiveSprite"}) {
            files[mode[key].get<std::string>() + ".png"] = {-1, -1};  // any size
        }
    }
    for (const ModeRule& rule : kModes) {
        // The empty suffix gives the plain list and the other its twin: Mode_1.json, then
        // Mode_1_Lock.json.
        for (const char* suffix : {"", "_Lock"}) {
            for (const json& item : items((std::string(rule.list) + suffix).c_str())) {
                files[item["soundClip"].get<std::string>() + ".wav"] = {0, 0};
                files[item["icon"].get<std::string>() + ".png"] = {160, 160};
                clip(item["prefab"], "idle");
                clip(item["prefab"], "singing");
            }
        }
    }
    const json soundData = readJson("Resources/SoundData/SoundData.json");
    for (const json& sound : soundData["data"]) {
        files[sound["clip"].get<std::string>() + ".wav"] = {0, 0};
    }
    const json music = readJson("Resources/Music/Music.json");
    for (const auto& [key, file] : music.items()) {
        files[file.get<std::string>() + ".wav"] = {0, 0};
    }
    return files;
}

}  // namespace

TEST(GeneratedContent, EveryFileTheDataNamesExists) {
    // Faults are collected instead of failing at the first, so one run names every bad file.
    std::vector<std::string> faults;
    for (const auto& [file, size] : namedFiles()) {
        const fs::path path = kGenerated / file;
        if (!fs::exists(path)) {
            faults.push_back("missing " + file);
        } else if (size.first != 0) {
            // Only pictures get here. A sound has width 0 in the map and is checked for existence
            // alone.
            const auto actual = pngSize(path);
            // A wanted width of -1 accepts any real PNG. A file that is no PNG measures {0, 0},
            // which fails this and also differs from {-1, -1}, so it is reported as 0x0.
            const bool anySize = size.first < 0 && actual.first > 0;
            if (!anySize && actual != size) {
                faults.push_back(file + " is " + std::to_string(actual.first) + "x" +
                                 std::to_string(actual.second));
            }
        }
    }
    EXPECT_TRUE(faults.empty()) << ::testing::PrintToString(faults);
}

TEST(GeneratedContent, ItemsAreWholeBarsOfTheirModeStartAudiblyAndLeaveHeadroom) {
    for (const ModeRule& rule : kModes) {
        for (const json& item : items(rule.list)) {
            const std::string clip = item["soundClip"];
            SCOPED_TRACE(clip);
            const engine::PcmData pcm = readSound(clip);
            // Both are asserted before anything is measured: frameCount() divides by the channels,
            // and barFrames holds only at 48 kHz. A failure here ends the whole test, so later
            // clips go unchecked.
            ASSERT_EQ(pcm.channels, 2);
            ASSERT_EQ(pcm.sampleRate, 48000);
            const int frames = frameCount(pcm);
            if (item["waitForEndSound"].get<bool>()) {
                // One or two bars are allowed here: 96000 or 192000 frames in the first mode,
                // 120000 or 240000 in the second.
                EXPECT_TRUE(frames == rule.barFrames || frames == 2 * rule.barFrames) << frames << " frames";
            } else {
                EXPECT_EQ(frames, rule.barFrames) << "a self-looping item is one bar";
            }
            const float peak = peakOf(pcm, frames);
            EXPECT_GE(peakOf(pcm, kOnsetWindow), kOnsetShare * peak) << "no onset in the first 10 ms";
            // A silent clip passes the onset check above, since 0 >= 0.25 x 0 holds; this line is
            // what catches it.
            EXPECT_GT(peak, 0.0f);
            EXPECT_LE(peak, kItemPeakLimit) << "too loud to mix six";
        }
    }
}

TEST(GeneratedContent, LoopsWrapWithoutAJump) {
    std::vector<std::string> loops;
    for (const ModeRule& rule : kModes) {
        for (const json& item : items(rule.list)) {
            loops.push_back(item["soundClip"]);
        }
    }
    const json music = readJson("Resources/Music/Music.json");
    for (const auto& [key, file] : music.items()) {
        loops.push_back(file);
    }
    for (const std::string& clip : loops) {
        SCOPED_TRACE(clip);
        const engine::PcmData pcm = readSound(clip);
        // Index of the last frame's first channel. With 8 stereo samples it is 6, so the loop
        // compares sample 6 with 0 and 7 with 1, each channel with itself.
        const std::size_t last = pcm.samples.size() - pcm.channels;
        for (int ch = 0; ch < pcm.channels; ++ch) {
            EXPECT_LE(std::abs(pcm.samples[last + ch] - pcm.samples[ch]), kWrapJumpLimit) << "channel " << ch;
        }
    }
}

TEST(ContentData, LockListsLockSomeItemsButNeverAWholeGroup) {
    for (const ModeRule& rule : kModes) {
        SCOPED_TRACE(rule.list);
        const std::vector<json> plain = items(rule.list);
        const std::vector<json> locking = items((std::string(rule.list) + "_Lock").c_str());
        // The loop below indexes both lists with the same i, so unequal lengths must stop the test
        // here.
        ASSERT_EQ(plain.size(), locking.size());
        std::map<std::string, std::pair<int, int>> lockedOfGroup;
        int locked = 0;
        for (std::size_t i = 0; i < plain.size(); ++i) {
            EXPECT_FALSE(plain[i]["lockByAd"].get<bool>()) << plain[i]["soundClip"];
            EXPECT_EQ(plain[i]["soundClip"], locking[i]["soundClip"]) << "the same tray order";
            const bool isLocked = locking[i]["lockByAd"].get<bool>();
            // A group seen for the first time starts at {0, 0}. The names are references into the
            // map's pair, so the additions below are kept.
            auto& [lockedCount, total] = lockedOfGroup[locking[i]["group"]];
            lockedCount += isLocked ? 1 : 0;
            total += 1;
            locked += isLocked ? 1 : 0;
        }
        // Needed beside the group check, which a list with no locks at all would pass.
        EXPECT_GT(locked, 0);
        for (const auto& [group, counts] : lockedOfGroup) {
            // Two locked of three pass, three of three fail. A group of one item can therefore
            // never have it locked.
            EXPECT_LT(counts.first, counts.second) << "every item of " << group << " is locked";
        }
    }
}
