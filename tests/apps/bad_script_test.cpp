#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include <sys/wait.h>

#include "World.h"

namespace {

// A script with a bad line is refused before anything plays: the program names the file and the
// line, fails, and writes no mix.
TEST(BadScript, IsReportedWithItsLineAndFailsWithoutWritingAMix) {
    testing_support::TempDir out;
    const std::filesystem::path script = out.path() / "bad.script";
    std::ofstream(script) << "wait 1\ntap 10 20\nwait inf\n";
    const std::filesystem::path wav = out.path() / "mix.wav";
    const std::filesystem::path log = out.path() / "log.txt";
    const std::string command = std::string(TONKLE_BINARY) + " --headless --script " + script.string() +
                                " --wav " + wav.string() + " > " + log.string() + " 2>&1";
    const int status = std::system(command.c_str());
    ASSERT_NE(status, -1) << command;
    ASSERT_TRUE(WIFEXITED(status)) << command;
    EXPECT_NE(WEXITSTATUS(status), 0);
    EXPECT_NE(testing_support::ReadFileText(log).find(
                  script.string() + ": line 3: wait needs a finite number of seconds, not 'inf'"),
              std::string::npos)
        << testing_support::ReadFileText(log);
    EXPECT_FALSE(std::filesystem::exists(wav));
}

}  // namespace
