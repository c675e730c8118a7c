#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "PushServiceScript.h"
#include "World.h"
#include "core/data/UserData.h"

namespace {

// Brings the push service up, then stays home while the test sends its message.
const std::string kStayHomeScript = testing_support::kUpToThePushService + "wait 3000\n";

class PushWhileRunning : public ::testing::Test {
protected:
    std::filesystem::path Data() const { return home_.path() / ".local/share/tonkle"; }
    std::filesystem::path Log() const { return home_.path() / "log.txt"; }

    std::vector<nlohmann::json> Records(const std::string& journal, const std::string& event) const {
        std::vector<nlohmann::json> found;
        std::ifstream in(Data() / "sim" / journal);
        for (std::string line; std::getline(in, line);) {
            nlohmann::json record = nlohmann::json::parse(line, nullptr, false);
            if (record.is_object() && record.value("event", "") == event) found.push_back(std::move(record));
        }
        return found;
    }
    // Waits until `ready` holds or the program ended; false on the latter or after three minutes.
    template <class Ready>
    bool WaitFor(Ready ready) const {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(3);
        while (std::chrono::steady_clock::now() < deadline) {
            if (waitpid(child_, nullptr, WNOHANG) == child_) return false;
            if (ready()) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return false;
    }
    void Start(const std::filesystem::path& script) {
        child_ = fork();
        if (child_ != 0) return;
        setenv("HOME", home_.str().c_str(), 1);
        const int out = open(Log().c_str(), O_WRONLY | O_CREAT | O_APPEND, 0600);
        dup2(out, STDOUT_FILENO);
        dup2(out, STDERR_FILENO);
        execl(TONKLE_BINARY, TONKLE_BINARY, "--headless", "--push-port", "0", "--script", script.c_str(),
              static_cast<char*>(nullptr));
        _exit(127);
    }
    // Kills the program; what it stored was committed at the end of the frame that wrote it.
    void Stop() {
        if (child_ <= 0) return;
        kill(child_, SIGKILL);
        waitpid(child_, nullptr, 0);
        child_ = -1;
    }
    ~PushWhileRunning() override { Stop(); }

    testing_support::TempDir home_;
    pid_t child_ = -1;
};

// A message sent with push-send to the running game's control shows at once as a notification,
// and the device's registration token is in the player data.
TEST_F(PushWhileRunning, AMessageSentWithTheLocalControlShowsAtOnceAndTheTokenIsKept) {
    const std::filesystem::path script = home_.path() / "stay-home.script";
    std::ofstream(script) << kStayHomeScript;
    Start(script);

    std::optional<std::string> port;
    ASSERT_TRUE(WaitFor([&] {
        std::smatch match;
        const std::string output = testing_support::ReadFileText(Log());
        if (std::regex_search(output, match, std::regex(R"(push control: http://127\.0\.0\.1:(\d+))")))
            port = match[1];
        return port && !Records("notifications.jsonl", "channel").empty();
    })) << "the control listens and the push service is up\n"
        << testing_support::ReadFileText(Log());

    const std::string send = std::string(TONKLE_PUSH_SEND) + " --port " + *port +
                             " --title 'Beat drop' --body 'A new loop is waiting' >> " + Log().string() +
                             " 2>&1";
    ASSERT_EQ(std::system(send.c_str()), 0) << testing_support::ReadFileText(Log());
    EXPECT_TRUE(WaitFor([&] {
        for (const nlohmann::json& shown : Records("notifications.jsonl", "shown"))
            if (shown.value("title", "") == "Beat drop" && shown.value("text", "") == "A new loop is waiting")
                return true;
        return false;
    })) << "shown while the game runs\n"
        << testing_support::ReadFileText(Log());
    const auto tokens = Records("messaging.jsonl", "token");
    ASSERT_FALSE(tokens.empty());
    const std::string token = tokens.back().value("token", "");
    Stop();

    // The player data, read as the next run of the game reads it.
    engine::HeadlessHost host(testing_support::MakeConfig(Data().string()));
    EXPECT_EQ(vyn::UserData::FCMToken(), token);
}

// A push line of a headless script, once the push service is up, shows its message at once too.
TEST_F(PushWhileRunning, AScriptsPushLineShowsAtOnceOnceThePushServiceIsUp) {
    const std::filesystem::path script = home_.path() / "push-line.script";
    std::string text = kStayHomeScript;
    text.replace(text.rfind("wait 3000"), 9, "wait 2\npush \"Beat drop\" \"From the script\"\nwait 0.5");
    std::ofstream(script) << text;
    const std::string command = "HOME=" + home_.str() + " " + std::string(TONKLE_BINARY) +
                                " --headless --push-port -1 --script " + script.string() + " >> " +
                                Log().string() + " 2>&1";
    ASSERT_EQ(std::system(command.c_str()), 0) << testing_support::ReadFileText(Log());
    const auto shown = Records("notifications.jsonl", "shown");
    ASSERT_EQ(shown.size(), 1u) << testing_support::ReadFileText(Log());
    EXPECT_EQ(shown[0].value("title", ""), "Beat drop");
    EXPECT_EQ(shown[0].value("text", ""), "From the script");
}

}  // namespace
