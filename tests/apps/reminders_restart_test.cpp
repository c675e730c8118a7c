#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "PushServiceScript.h"
#include "World.h"
#include "platform/notifications/sim/NotificationCenterSim.h"

namespace {

using platform::sim::ParseUtcTime;

// Brings the push service up, leaves the game for a moment (the reminders are scheduled, then
// cancelled on the way back), and leaves it again for long: the test kills the program there.
const std::string kLeaveScript = testing_support::kUpToThePushService + R"(wait 4
background 2
wait 1
tap-if-shown @TestAd/Close
wait 1
background 3000
)";
constexpr const char* kComeBackScript = "wait 3\n";

class ReminderRuns : public ::testing::Test {
protected:
    std::filesystem::path Journal() const {
        return home_.path() / ".local/share/tonkle/sim/notifications.jsonl";
    }
    std::string Write(const std::string& name, const std::string& text) const {
        const std::filesystem::path path = home_.path() / name;
        std::ofstream(path) << text;
        return path.string();
    }
    std::vector<nlohmann::json> Records(const std::string& event) const {
        std::vector<nlohmann::json> found;
        std::ifstream in(Journal());
        for (std::string line; std::getline(in, line);) {
            nlohmann::json record = nlohmann::json::parse(line, nullptr, false);
            if (record.is_object() && record.value("event", "") == event) found.push_back(std::move(record));
        }
        return found;
    }
    // Runs the program to the end of the script.
    int Run(const std::string& script, const std::string& clock) const {
        const std::string command = "HOME=" + home_.str() + " " + std::string(TONKLE_BINARY) +
                                    " --headless --script " + script + " --device-clock " + clock + " >> " +
                                    (home_.path() / "log.txt").string() + " 2>&1";
        return std::system(command.c_str());
    }
    // Starts the program and kills it once `scheduled` notifications were scheduled; false when
    // that did not happen in time.
    bool RunUntilScheduledThenKill(const std::string& script, const std::string& clock,
                                   std::size_t scheduled) {
        const std::string log = (home_.path() / "log.txt").string();
        const pid_t child = fork();
        if (child == 0) {
            setenv("HOME", home_.str().c_str(), 1);
            const int out = open(log.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0600);
            dup2(out, STDOUT_FILENO);
            dup2(out, STDERR_FILENO);
            execl(TONKLE_BINARY, TONKLE_BINARY, "--headless", "--script", script.c_str(), "--device-clock",
                  clock.c_str(), static_cast<char*>(nullptr));
            _exit(127);
        }
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(3);
        bool reached = false;
        while (!reached && std::chrono::steady_clock::now() < deadline) {
            int status = 0;
            if (waitpid(child, &status, WNOHANG) == child) return false;  // ended by itself
            reached = Records("schedule").size() >= scheduled;
            if (!reached) std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        kill(child, SIGKILL);
        waitpid(child, nullptr, 0);
        return reached;
    }

    testing_support::TempDir home_;
};

// The device keeps the reminders of a game killed in the background: the next start, a day and
// three hours later on the device's clock, shows the ones due by then once each; the cancelled
// ones and those not yet due are never shown, and a third start shows nothing again.
TEST_F(ReminderRuns, RemindersOfAKilledGameFireOnceAtTheNextStartAndNeverAgain) {
    const std::string leave = Write("leave.script", kLeaveScript);
    const std::string comeBack = Write("come-back.script", kComeBackScript);
    ASSERT_TRUE(RunUntilScheduledThenKill(leave, "2027-01-01T09:00:00Z", 6))
        << testing_support::ReadFileText(home_.path() / "log.txt");

    const auto scheduled = Records("schedule");
    ASSERT_EQ(scheduled.size(), 6u) << "three reminders at each of the two departures";
    const auto cancels = Records("cancelAll");
    ASSERT_EQ(cancels.size(), 1u) << "the first return cancelled; the game was killed while away";
    std::set<int> cancelled, live;
    for (const nlohmann::json& id : cancels[0]["scheduled"])
        cancelled.insert(id.get<int>());
    for (const nlohmann::json& record : scheduled)
        if (!cancelled.contains(record.value("id", 0))) live.insert(record.value("id", 0));
    ASSERT_EQ(cancelled.size(), 3u);
    ASSERT_EQ(live.size(), 3u);
    EXPECT_TRUE(Records("shown").empty()) << "nothing was due while the game ran";

    const std::string later = "2027-01-02T12:00:00Z";
    std::set<int> due;
    for (const nlohmann::json& record : scheduled)
        if (live.contains(record.value("id", 0)) &&
            *ParseUtcTime(record.value("fireTime", "")) <= *ParseUtcTime(later))
            due.insert(record.value("id", 0));
    ASSERT_FALSE(due.empty()) << "the content has a reminder due within a day";
    ASSERT_LT(due.size(), live.size()) << "and one due later";

    ASSERT_EQ(Run(comeBack, later), 0) << testing_support::ReadFileText(home_.path() / "log.txt");
    std::map<int, int> shown;
    for (const nlohmann::json& record : Records("shown")) {
        ++shown[record.value("id", 0)];
        EXPECT_TRUE(record.value("late", false)) << record.dump();
    }
    std::map<int, int> once;
    for (int id : due)
        once[id] = 1;
    EXPECT_EQ(shown, once);

    ASSERT_EQ(Run(comeBack, later), 0);
    EXPECT_EQ(Records("shown").size(), due.size()) << "a third start shows nothing again";
}

}  // namespace
