#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "World.h"

namespace {

// The program's network steps switch the simulated device's network: the simulator's journal in
// the data folder (under HOME) records each change in the script's order.
TEST(NetworkScript, SwitchesTheSimulatedNetworkInTheScriptsOrder) {
    testing_support::TempDir home;
    const std::filesystem::path script = home.path() / "network.script";
    std::ofstream(script) << "wait 0.5\nnetwork off\nwait 0.5\nnetwork on\nwait 0.2\n";
    const std::filesystem::path log = home.path() / "log.txt";
    const std::string command = "HOME=" + home.str() + " " + std::string(TONKLE_BINARY) +
                                " --headless --script " + script.string() + " > " + log.string() + " 2>&1";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;

    std::ifstream journal(home.path() / ".local/share/tonkle/sim/reachability.jsonl");
    ASSERT_TRUE(journal) << "the simulator's journal";
    std::vector<std::string> states;
    for (std::string line; std::getline(journal, line);)
        states.push_back(nlohmann::json::parse(line).value("internetReachability", "?"));
    EXPECT_EQ(states, (std::vector<std::string>{"ReachableViaLocalAreaNetwork", "NotReachable",
                                                "ReachableViaLocalAreaNetwork"}));
}

}  // namespace
