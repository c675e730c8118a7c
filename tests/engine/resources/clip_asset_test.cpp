/*
 * Checks clips that are found first and decoded later. The Clips fixture makes a temporary content
 * folder and starts the engine on it, and WriteSound puts small wav files there. FindClip returns
 * a ClipAsset that already knows name and length, and Get then delivers the clip itself. The tests
 * follow this path for good files, registered clips, missing paths, and files that are broken
 * before or after they are found.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "World.h"
#include "engine/audio/WavFile.h"
#include "engine/resources/Resources.h"

using engine::ClipAsset;
using engine::Resources;
using testing_support::TempDir;
using testing_support::World;

namespace {

// A content folder of the test's own, made before the engine that reads it.
struct ContentFolder {
    TempDir content;
    // Takes the path as Resources does, without the extension: "Sounds/kick" is
    // Resources/Sounds/kick.wav in the content folder.
    std::string Resource(const std::string& path) const {
        return (content.path() / "Resources" / (path + ".wav")).string();
    }
};

// ContentFolder must stay the first base. Bases are built in this order, and the World constructor
// is given the path of a folder that has to exist by then.
class Clips : public ContentFolder, public World {
public:
    Clips() : World(false, content.str()) {}

    // `frames` stereo frames at 24 kHz: found clips are made at the mixer's rate.
    bool WriteSound(const std::string& path, int frames) {
        std::filesystem::create_directories(std::filesystem::path(Resource(path)).parent_path());
        std::vector<float> samples;
        // Two samples per frame, interleaved for the two channels.
        for (int i = 0; i < frames * 2; ++i)
            samples.push_back(static_cast<float>(i % 100) / 200.0f);
        return engine::WriteWavFile(Resource(path), samples, 2, 24000, engine::WavFormat::Pcm16);
    }
};

TEST_F(Clips, AFoundClipIsKnownAtOnceAndDecodedWhenFirstAskedFor) {
    ASSERT_TRUE(WriteSound("Sounds/kick", 12000));
    const ClipAsset asset = Resources::FindClip("Sounds/kick");
    ASSERT_TRUE(asset);
    EXPECT_FALSE(asset.decoded());
    EXPECT_EQ(asset.name(), "kick");
    // 12000 frames at 24 kHz are half a second, known here without decoding.
    EXPECT_DOUBLE_EQ(asset.lengthSeconds(), 0.5);
    EXPECT_EQ(asset.length(), 0.5f);

    // The copy is taken before decoding, so the check on the original below proves that the two
    // share their state.
    const ClipAsset copy = asset;
    const auto clip = copy.Get();
    ASSERT_NE(clip, nullptr);
    EXPECT_TRUE(asset.decoded()) << "copies share the decoded clip";
    EXPECT_EQ(asset.Get(), clip);
    EXPECT_EQ(clip->sampleRate(), engine::kDefaultMixRate);
    // Decoding resamples: half a second is 12000 frames in the file and 24000 at the mixer's rate.
    EXPECT_EQ(clip->lengthFrames(), 24000);
    EXPECT_EQ(clip->length(), asset.length());
    EXPECT_EQ(Resources::LoadClip("Sounds/kick"), clip) << "kept for the run like any loaded clip";
}

TEST_F(Clips, ARegisteredClipIsInHandAndAMissingOneIsEmpty) {
    const auto drawn = engine::AudioClip::FromSamples("drawn", std::vector<float>(4800, 0), 1, 48000);
    Resources::RegisterClip("Sounds/drawn", drawn);
    const ClipAsset registered = Resources::FindClip("Sounds/drawn");
    EXPECT_TRUE(registered.decoded());
    EXPECT_EQ(registered.Get(), drawn);
    EXPECT_EQ(registered.name(), "drawn");
    // 4800 / 48000 is 0.1, which a float cannot hold exactly, so the comparison allows for
    // rounding.
    EXPECT_FLOAT_EQ(registered.length(), 0.1f);

    // A name without a file, an empty path, and a path that leads out of the folder all give the
    // same empty asset.
    for (const char* path : {"Sounds/nowhere", "", "../outside"}) {
        const ClipAsset missing = Resources::FindClip(path);
        EXPECT_FALSE(missing) << path;
        EXPECT_EQ(missing.Get(), nullptr) << path;
        EXPECT_EQ(missing.length(), 0.0f) << path;
        EXPECT_EQ(missing.name(), "") << path;
    }
}

TEST_F(Clips, AFileThatIsNotASoundFailsWhenFound) {
    // Writing a real sound first creates the folder, and its content is then replaced.
    ASSERT_TRUE(WriteSound("Sounds/text", 10));
    {
        // The inner block closes the stream, so the text is in the file before FindClip reads it.
        std::ofstream out(Resource("Sounds/text"), std::ios::trunc);
        out << "not a sound";
    }
    EXPECT_THROW(Resources::FindClip("Sounds/text"), engine::AudioDecodeError);
}

// A file changed between finding it and its first play: no clip, one warning naming it, and the
// answer stays the same afterwards.
TEST_F(Clips, AFileChangedBeforeItsFirstPlayGivesNoClip) {
    struct Case {
        const char* path;
        // A plain function pointer takes lambdas without captures, so the fixture is passed as an
        // argument.
        void (*change)(Clips& test, const std::string& path);
    };
    const Case cases[] = {
        {"Changed/removed",
         [](Clips& test, const std::string& path) { std::filesystem::remove(test.Resource(path)); }},
        {"Changed/longer", [](Clips& test, const std::string& path) { test.WriteSound(path, 500); }},
        {"Changed/text",
         [](Clips& test, const std::string& path) {
             std::ofstream out(test.Resource(path), std::ios::trunc);
             out << "not a sound";
         }},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(WriteSound(c.path, 100)) << c.path;
        const ClipAsset asset = Resources::FindClip(c.path);
        ASSERT_TRUE(asset) << c.path;
        c.change(*this, c.path);
        // Leaves just the messages that Get writes to be counted.
        log_.Clear();
        EXPECT_EQ(asset.Get(), nullptr) << c.path;
        // The second call must give the same answer without a second warning, as the count below
        // covers both calls.
        EXPECT_EQ(asset.Get(), nullptr) << c.path;
        EXPECT_EQ(log_.CountOfType(engine::LogType::Warning), 1) << c.path;
        EXPECT_TRUE(log_.Contains(c.path)) << c.path;
    }
}

}  // namespace
