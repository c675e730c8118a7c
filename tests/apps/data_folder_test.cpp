// Where the program keeps the player's data, by the environment it starts in, and that nobody but
// the player can read it, whatever the umask.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "World.h"

namespace {

namespace fs = std::filesystem;

// Returns the permission bits together with setuid, setgid and sticky, so a stray special bit also
// fails the comparison. A path that cannot be examined gives 0, which matches neither 0700 nor
// 0600, so a missing file fails its check.
unsigned ModeOf(const fs::path& path) {
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0) return 0;
    return info.st_mode & 07777;
}

struct Start {
    const char* name;
    std::string environment;  // assignments given to the program; "{}" stands for the test's folder
    int exitCode;
    std::string dataFolder;  // relative to the test's folder; empty: none made
    std::string message;     // a part of what the program prints
};

// The search resumes after the inserted folder, so a "{}" inside the folder's own name is not
// replaced again, which could loop forever. With "/tmp/a", "HOME={} XDG_DATA_HOME={}/data" becomes
// "HOME=/tmp/a XDG_DATA_HOME=/tmp/a/data".
std::string Filled(std::string text, const std::string& folder) {
    for (size_t at = text.find("{}"); at != std::string::npos; at = text.find("{}", at + folder.size()))
        text.replace(at, 2, folder);
    return text;
}

TEST(DataFolder, IsChosenFromTheEnvironmentAndKeptPrivate) {
    const Start starts[] = {
        {"Home", "HOME={}", 0, ".local/share/tonkle", ""},
        {"DataHome", "HOME={} XDG_DATA_HOME={}/data", 0, "data/tonkle", ""},
        {"Neither", "", 2, "", "Neither XDG_DATA_HOME nor HOME names a folder for the game's data"},
    };
    for (const Start& start : starts) {
        SCOPED_TRACE(start.name);
        testing_support::TempDir folder;
        const fs::path script = folder.path() / "short.script";
        std::ofstream(script) << "wait 0.2\n";
        const fs::path output = folder.path() / "output.txt";
        // The umask of 000 masks nothing, so the modes checked below come from the program alone.
        // Both variables are unset first, or the "Neither" case would inherit the tester's own;
        // the cd makes a folder created by relative path land where it is counted.
        const std::string command = "umask 000; cd " + folder.str() + " && env -u HOME -u XDG_DATA_HOME " +
                                    Filled(start.environment, folder.str()) + " " + TONKLE_BINARY +
                                    " --headless --script " + script.string() + " > " + output.string() +
                                    " 2>&1";
        const int status = std::system(command.c_str());
        ASSERT_TRUE(WIFEXITED(status)) << command;
        EXPECT_EQ(WEXITSTATUS(status), start.exitCode) << testing_support::ReadFileText(output);
        if (!start.message.empty()) {
            EXPECT_NE(testing_support::ReadFileText(output).find(start.message), std::string::npos);
        }

        // Script and output are plain files, so only folders made by the run count, and only at
        // the top level: ".local" or "data", one in each successful case.
        std::size_t made = 0;
        for (const auto& entry : fs::directory_iterator(folder.path()))
            made += entry.is_directory() ? 1 : 0;
        if (start.dataFolder.empty()) {
            EXPECT_EQ(made, 0u) << "a folder was made";
            continue;
        }
        const fs::path data = folder.path() / start.dataFolder;
        EXPECT_EQ(made, 1u);
        EXPECT_EQ(ModeOf(data), 0700u);
        EXPECT_EQ(ModeOf(data / "device_id"), 0600u);
        EXPECT_EQ(ModeOf(data / "prefs.sqlite"), 0600u);
    }
}

}  // namespace
