// The program with the simulated store publishing a newer version: the demo script accepts the
// update, the store installs it and the run ends with a line naming the version; the next run
// starts on that version and is offered nothing. A declined update is reported and the game goes on.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "World.h"

namespace {

// Searched for as a substring, once to be present and once to be absent. The 2 in it has to agree
// with the --update-version-code 2 that the tests pass.
constexpr const char* kInstalledLine = "Update installed (version code 2); start the game again";

// Plays the demo's update script with `flags`; the exit code. Output goes to <home>/<name>.log,
// screenshots to <home>/<name>/.
int Play(const testing_support::TempDir& home, const std::string& name, const std::string& flags) {
    // Folder and log are named after the run, so a picture left by "first" cannot satisfy a check
    // on "second" under the same home.
    std::filesystem::create_directories(home.path() / name);
    const std::filesystem::path script = std::filesystem::path(TONKLE_CONTENT_DIR) / "demo" / "update.script";
    // The flags go in unquoted so that the shell splits them: "--update-version-code 2
    // --update-fault decline" arrives as four arguments.
    const std::string command = "HOME=" + home.str() + " " + std::string(TONKLE_BINARY) +
                                " --headless --script " + script.string() + " --screenshots " +
                                (home.path() / name).string() + " " + flags + " > " +
                                (home.path() / (name + ".log")).string() + " 2>&1";
    return std::system(command.c_str());
}

// Only builds the path and creates nothing, so it can also name a file that a test expects to be
// absent.
std::filesystem::path SimFile(const testing_support::TempDir& home, const std::string& name) {
    return home.path() / ".local/share/tonkle/sim" / name;
}

// Gives the records of every run under this home, and an empty list when there is no journal. A
// malformed line makes parse throw, which fails the test.
std::vector<nlohmann::json> Journal(const testing_support::TempDir& home) {
    std::vector<nlohmann::json> records;
    std::ifstream in(SimFile(home, "appupdate.jsonl"));
    for (std::string line; std::getline(in, line);)
        records.push_back(nlohmann::json::parse(line));
    return records;
}

// A record without an event reads as the empty string and is not counted. Records must be JSON
// objects, as value throws on other types.
int Count(const std::vector<nlohmann::json>& records, const std::string& event) {
    int n = 0;
    for (const nlohmann::json& record : records)
        n += record.value("event", "") == event ? 1 : 0;
    return n;
}

// Both runs get the same home and flag; they differ only in the installed version the first one
// saved. With 2 installed and 2 published, the second has nothing to offer.
TEST(UpdateScript, TheInstallEndsTheRunAndTheNextRunIsOnTheNewVersion) {
    testing_support::TempDir home;
    ASSERT_EQ(Play(home, "first", "--update-version-code 2"), 0) << "see " << (home.path() / "first.log");
    const std::string first = testing_support::ReadFileText(home.path() / "first.log");
    EXPECT_NE(first.find(kInstalledLine), std::string::npos);
    EXPECT_TRUE(std::filesystem::exists(home.path() / "first" / "update-download.png"));
    // This picture marks a script that got past the update: absent here, present in the second and
    // the declined run.
    EXPECT_FALSE(std::filesystem::exists(home.path() / "first" / "still-running.png")) << "the run ended";
    // The whole object is compared, so any other key left in the state fails.
    EXPECT_EQ(nlohmann::json::parse(testing_support::ReadFileText(SimFile(home, "appupdate.state.json"))),
              (nlohmann::json{{"installedVersionCode", 2}}));
    const std::vector<nlohmann::json> firstRun = Journal(home);
    EXPECT_EQ(Count(firstRun, "installed"), 1);
    EXPECT_EQ(Count(firstRun, "restart"), 1);

    ASSERT_EQ(Play(home, "second", "--update-version-code 2"), 0) << "see " << (home.path() / "second.log");
    EXPECT_EQ(testing_support::ReadFileText(home.path() / "second.log").find(kInstalledLine),
              std::string::npos);
    EXPECT_TRUE(std::filesystem::exists(home.path() / "second" / "still-running.png"));
    const std::vector<nlohmann::json> both = Journal(home);
    // back() below needs at least one record.
    ASSERT_FALSE(both.empty());
    // The journal covers both runs and the first showed one dialog, so a total of 1 leaves none
    // for the second.
    EXPECT_EQ(Count(both, "dialogShown"), 1) << "nothing offered in the second run";
    EXPECT_EQ(both.back().value("event", ""), "info");
    EXPECT_EQ(both.back().value("updateAvailability", ""), "UpdateNotAvailable");
    EXPECT_EQ(both.back().value("installedVersionCode", 0), 2);
}

TEST(UpdateScript, ADeclinedUpdateIsReportedAndTheGameGoesOn) {
    testing_support::TempDir home;
    ASSERT_EQ(Play(home, "declined", "--update-version-code 2 --update-fault decline"), 0)
        << "see " << (home.path() / "declined.log");
    const std::string log = testing_support::ReadFileText(home.path() / "declined.log");
    EXPECT_NE(log.find("[Tracking][VynInAppUpdate.StartFlexibleUpdate] Exception: ErrorUserCanceled"),
              std::string::npos);
    EXPECT_TRUE(std::filesystem::exists(home.path() / "declined" / "still-running.png"));
    // After an install this file holds the new version code; a declined update leaves no such
    // file.
    EXPECT_FALSE(std::filesystem::exists(SimFile(home, "appupdate.state.json")));
}

}  // namespace
