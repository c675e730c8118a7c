// The application's preference store: when a running engine commits, and which file it uses.
#include <gtest/gtest.h>

#include "World.h"
#include "engine/core/Application.h"
#include "engine/resources/PlayerPrefs.h"

namespace {

using engine::PlayerPrefs;
using engine::PreferenceStore;

// Checks at which moments a preference write reaches the file and which file it goes to. The tests
// write through PlayerPrefs, move the engine on with Step, a pause or Restart, and then look from
// outside: OnDisk opens a second PreferenceStore on the path, so it answers from the file and not
// from the running store's pending changes. That running store is reached through static calls,
// not held by the fixture, so the destructor closes it before the base class and its data folder
// go.
class PlayerPrefsTest : public testing_support::World {
protected:
    ~PlayerPrefsTest() override { PlayerPrefs::Close(); }

    std::filesystem::path File() const { return data_.path() / PlayerPrefs::kFileName; }
    // What a second reader of the file sees: only what has been committed.
    bool OnDisk(std::string_view key) const { return PreferenceStore(File()).HasKey(key); }
};

TEST_F(PlayerPrefsTest, AFramesWritesAreCommittedTogetherAtItsEnd) {
    const std::int64_t before = PlayerPrefs::Store().commitCount();
    for (int i = 0; i < 500; ++i)
        PlayerPrefs::SetInt("key" + std::to_string(i), i);
    EXPECT_FALSE(OnDisk("key0"));
    Step();
    EXPECT_TRUE(OnDisk("key0"));
    EXPECT_TRUE(OnDisk("key499"));
    // The count rises by one for 500 writes, so the frame's end makes one transaction and not one
    // per key.
    EXPECT_EQ(PlayerPrefs::Store().commitCount(), before + 1);
    Step(3);  // frames without writes commit nothing
    EXPECT_EQ(PlayerPrefs::Store().commitCount(), before + 1);
}

TEST_F(PlayerPrefsTest, SaveAndPauseCommitAtOnce) {
    PlayerPrefs::SetString("saved", "yes");
    PlayerPrefs::Save();
    EXPECT_TRUE(OnDisk("saved"));

    PlayerPrefs::SetFloat("paused", 0.5f);
    host().Pause(true);
    EXPECT_TRUE(OnDisk("paused"));
}

TEST_F(PlayerPrefsTest, WritesOfTheLastFrameSurviveQuitting) {
    PlayerPrefs::SetInt("level", 7);
    // No Step comes before this, so the write is still pending and only the shutdown can commit
    // it.
    Restart();
    EXPECT_EQ(PlayerPrefs::GetInt("level"), 7);
    PlayerPrefs::DeleteKey("level");
    Step();
    Restart();
    EXPECT_FALSE(PlayerPrefs::HasKey("level"));
}

TEST_F(PlayerPrefsTest, EachDataFolderHasItsOwnStore) {
    PlayerPrefs::SetInt("where", 1);
    Step();
    const std::string first = engine::Application::persistentDataPath();
    testing_support::TempDir other;
    engine::ApplicationConfig config;
    config.dataPath = other.str();
    engine::Application::Configure(config);
    EXPECT_FALSE(PlayerPrefs::HasKey("where"));
    PlayerPrefs::SetInt("where", 2);

    config.dataPath = first;
    engine::Application::Configure(config);
    EXPECT_EQ(PlayerPrefs::GetInt("where"), 1);
    // The 2 was still pending when the folder changed back, so switching must commit to the old
    // store before leaving it.
    EXPECT_EQ(PreferenceStore(other.path() / PlayerPrefs::kFileName).GetInt("where"), 2);
}

TEST_F(PlayerPrefsTest, ADeletedDataFolderIsMadeAgain) {
    PlayerPrefs::SetInt("x", 1);
    // Closing first lets the next write open a store anew, which has to create the folder.
    PlayerPrefs::Close();
    std::filesystem::remove_all(data_.path());
    PlayerPrefs::SetInt("y", 2);
    Step();
    EXPECT_TRUE(std::filesystem::exists(File()));
    EXPECT_TRUE(OnDisk("y"));
    EXPECT_FALSE(OnDisk("x"));
}

}  // namespace
