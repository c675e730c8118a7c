// The shipped unlock session, played headless by the program: a locked item is unlocked by a
// rewarded video watched to its end and then equipped, and a later run finds it unlocked.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "World.h"
#include "engine/graphics/PngDecoder.h"

namespace {

// Plays `script` from the shipped demos with HOME at `home`; the program's exit status.
int Play(const testing_support::TempDir& home, const std::string& script) {
    const std::string command = "HOME=" + home.str() + " " + std::string(TONKLE_BINARY) +
                                " --headless --script " + TONKLE_CONTENT_DIR + "/demo/" + script +
                                " --screenshots " + home.str() + " > " +
                                (home.path() / (script + ".log")).string() + " 2>&1";
    return std::system(command.c_str());
}

// The journal lines of a simulated SDK with this event.
std::vector<nlohmann::json> Journal(const testing_support::TempDir& home, const std::string& sdk,
                                    const std::string& event) {
    std::vector<nlohmann::json> lines;
    std::ifstream journal(home.path() / ".local/share/tonkle/sim" / (sdk + ".jsonl"));
    for (std::string line; std::getline(journal, line);) {
        nlohmann::json entry = nlohmann::json::parse(line, nullptr, false);
        if (entry.is_object() && entry.value("event", "") == event) lines.push_back(entry);
    }
    return lines;
}

size_t Rewards(const testing_support::TempDir& home, const std::string& placement) {
    size_t count = 0;
    for (const std::string sdk : {"max", "gma"})
        for (const nlohmann::json& reward : Journal(home, sdk, "reward"))
            if (reward.value("placement", "") == placement) ++count;
    return count;
}

// The scripts fail when a tap finds no active object: the podium's sound button is only there
// once the item is on the podium, so their success is the equip.
TEST(UnlockScript, ARewardedVideoWatchedToItsEndUnlocksTheItemForGood) {
    testing_support::TempDir home;
    ASSERT_EQ(Play(home, "unlock.script"), 0) << "see " << (home.path() / "unlock.script.log");
    EXPECT_EQ(Rewards(home, "Mode_1_beat_04"), 1u) << "one reward, for the locked item's placement";
    auto rewarded = engine::DecodePng((home.path() / "rewarded.png").string());
    ASSERT_TRUE(rewarded) << "the rewarded video on screen";
    EXPECT_EQ(rewarded->width(), 1080);

    // The pictures are kept with the other screenshots of the build: the rewarded video, and the
    // play screen with the item on its podium above the banner.
    const std::filesystem::path kept = std::filesystem::path(TONKLE_TEST_BINARY_DIR) / "screenshots";
    std::filesystem::create_directories(kept);
    for (const char* picture : {"rewarded", "equipped"})
        std::filesystem::copy_file(home.path() / (std::string(picture) + ".png"),
                                   kept / ("unlock_" + std::string(picture) + ".png"),
                                   std::filesystem::copy_options::overwrite_existing);

    ASSERT_EQ(Play(home, "owned.script"), 0) << "see " << (home.path() / "owned.script.log");
    EXPECT_EQ(Rewards(home, "Mode_1_beat_04"), 1u) << "the next run asks for no advertisement";
}

}  // namespace
