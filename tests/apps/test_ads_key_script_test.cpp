#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "World.h"

namespace {

// F9 opens the ad test screen over the running game and closes it again: a script taps one of its
// buttons while it is open (its line goes to the log) and finds none once it is closed.
TEST(TestAdsKey, OpensTheAdTestScreenAndClosesItAgain) {
    testing_support::TempDir home;
    const std::filesystem::path sim = home.path() / ".local/share/tonkle/sim";
    std::filesystem::create_directories(sim);
    std::ofstream(sim / "ump.json") << R"({"region": "NotEEA", "overlay": false})";
    const std::filesystem::path script = home.path() / "test_ads.script";
    std::ofstream(script) << "wait 1\nkey f9\nwait 0.2\ntap @TestAds/ShowAOA\nwait 0.2\nkey f9\nwait 0.2\n"
                             "tap @TestAds/Close\n";
    const std::filesystem::path log = home.path() / "log.txt";
    const std::string command = "HOME=" + home.str() + " " + std::string(TONKLE_BINARY) +
                                " --headless --script " + script.string() + " > " + log.string() + " 2>&1";
    EXPECT_NE(std::system(command.c_str()), 0) << "the last tap finds no screen";

    const std::string output = testing_support::ReadFileText(log);
    EXPECT_NE(output.find("[Test Ad] AOA close."), std::string::npos) << output;
    EXPECT_NE(output.find("line 8: no active object named 'TestAds/Close'"), std::string::npos) << output;
}

}  // namespace
