#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "World.h"

namespace {

// The program's push steps reach the simulated Cloud Messaging: its journal in the data folder
// (under HOME) records each message in the script's order, a topic the device never joined keeps
// its message away, and the program says where its push control listens.
TEST(PushScript, HandsTheScriptsMessagesToTheSimulatedMessaging) {
    testing_support::TempDir home;
    const std::filesystem::path script = home.path() / "push.script";
    std::ofstream(script) << "wait 1\n"
                             "push \"Come back\" \"Your mix # misses you\"  # to the device\n"
                             "push-topic never-joined \"Sale\" \"Half off\"\n"
                             "wait 0.5\n";
    const std::filesystem::path log = home.path() / "log.txt";
    const std::string command = "HOME=" + home.str() + " " + std::string(TONKLE_BINARY) +
                                " --headless --push-port 0 --script " + script.string() + " > " +
                                log.string() + " 2>&1";
    ASSERT_EQ(std::system(command.c_str()), 0) << command << "\n" << testing_support::ReadFileText(log);

    const std::string output = testing_support::ReadFileText(log);
    EXPECT_NE(output.find("push control: http://127.0.0.1:"), std::string::npos) << output;
    std::ifstream journal(home.path() / ".local/share/tonkle/sim/messaging.jsonl");
    ASSERT_TRUE(journal) << "the simulator's journal";
    std::vector<nlohmann::json> messages;
    std::string token;
    for (std::string line; std::getline(journal, line);) {
        nlohmann::json record = nlohmann::json::parse(line);
        if (record["event"] == "message") messages.push_back(record);
        if (record["event"] == "token") token = record["token"];
    }
    ASSERT_EQ(messages.size(), 2u);
    EXPECT_EQ(messages[0]["title"], "Come back");
    EXPECT_EQ(messages[0]["body"], "Your mix # misses you");
    EXPECT_NE(messages[0]["outcome"], "notSubscribed");
    EXPECT_EQ(messages[1]["from"], "/topics/never-joined");
    EXPECT_EQ(messages[1]["outcome"], "notSubscribed");
    ASSERT_FALSE(token.empty()) << "the device got its token within the session";
    EXPECT_EQ(output.find(token.substr(0, 20)), std::string::npos) << "the token stays out of the log";
}

}  // namespace
