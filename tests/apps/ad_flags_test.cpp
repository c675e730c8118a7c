#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>

#include <nlohmann/json.hpp>

#include "World.h"

namespace {

// How many of each event the ad networks' journals hold after a short headless run with `flags`.
std::map<std::string, int> AdJournalEvents(const std::string& flags) {
    testing_support::TempDir home;
    const std::filesystem::path log = home.path() / "log.txt";
    const std::string command = "HOME=" + home.str() + " " + std::string(TONKLE_BINARY) +
                                " --headless --seconds 8 " + flags + " > " + log.string() + " 2>&1";
    EXPECT_EQ(std::system(command.c_str()), 0) << command;
    std::map<std::string, int> events;
    for (const char* network : {"gma", "max"}) {
        std::ifstream journal(home.path() / ".local/share/tonkle/sim" / (std::string(network) + ".jsonl"));
        for (std::string line; std::getline(journal, line);)
            ++events[nlohmann::json::parse(line).value("event", "?")];
    }
    return events;
}

// The command line's ad settings reach the simulated networks: with no fill every load fails, with
// full fill none does.
TEST(AdFlags, TheFillRateOfTheCommandLineDecidesEveryLoad) {
    std::map<std::string, int> none = AdJournalEvents("--ads-fill-rate 0 --ads-seed 7");
    EXPECT_GT(none["adRequest"], 0);
    EXPECT_EQ(none["adLoadFailed"], none["adRequest"]);
    std::map<std::string, int> all = AdJournalEvents("--ads-fill-rate 1 --ads-seed 7");
    EXPECT_GT(all["adRequest"], 0);
    EXPECT_EQ(all["adLoadFailed"], 0);
}

}  // namespace
