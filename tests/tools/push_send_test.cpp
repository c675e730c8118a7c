// push-send against a running messaging control: what it sends reaches the app, and it exits
// non-zero with the reason when the control refuses or nothing listens.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "World.h"
#include "engine/core/Application.h"
#include "platform/firebase/sim/MessagingControl.h"
#include "platform/firebase/sim/MessagingSim.h"

namespace {

using platform::firebase::messaging::Message;
using platform::sim::MessagingControl;
using platform::sim::MessagingSim;

// Runs the push-send program as a separate process against a control opened inside the test, and
// checks its exit code, what it prints and what reaches the app. The fixture sets up a messaging
// simulator in manual mode with a Recorder listening, joins the topic "news" and opens the control
// on that simulator. PushSend() runs the program through the shell and returns its code and output
// as a ToolRun. A test then advances the simulator before it calls Take(), which hands over the
// recorded messages.
class Recorder : public platform::firebase::messaging::Listener {
public:
    void OnMessage(const Message& message) override {
        std::lock_guard lock(mutex_);
        messages_.push_back(message);
    }
    void OnTokenReceived(const std::string&) override {}
    std::vector<Message> Take() {
        std::lock_guard lock(mutex_);
        // Leaves an empty list behind, so the next call returns only what has come since.
        return std::exchange(messages_, {});
    }

private:
    // Held for both the append and the exchange, so a message may arrive on another thread than
    // the test's.
    std::mutex mutex_;
    std::vector<Message> messages_;
};

struct ToolRun {
    int code = -1;
    std::string out;  // stdout and stderr
};

// Makes one shell word of any text. Nothing is special between single quotes except the quote
// itself, so that one closes the quoting, is escaped and opens it again: It's becomes 'It'\''s'.
std::string Quoted(const std::string& word) {
    std::string quoted = "'";
    for (char c : word)
        quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}

ToolRun PushSend(const std::vector<std::string>& args, const std::filesystem::path& dir) {
    // The same file serves each run in a folder. The redirection empties it first, so the text
    // read back belongs to the latest run.
    const std::filesystem::path output = dir / "push-send.txt";
    std::string command = Quoted(TONKLE_PUSH_SEND);
    for (const std::string& arg : args)
        command += " " + Quoted(arg);
    // The order matters: stderr is pointed at stdout after stdout has gone to the file. The other
    // way round, error texts would miss the file.
    command += " > " + Quoted(output.string()) + " 2>&1";
    const int status = std::system(command.c_str());
    // system() returns a wait status, not the exit code, so the code has to be unpacked. It is -1
    // if the command did not end by exiting.
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, testing_support::ReadFileText(output)};
}

class PushSendTool : public ::testing::Test {
protected:
    PushSendTool() {
        engine::Application::Configure({.dataPath = data_.str()});
        sim_ = std::make_shared<MessagingSim>(platform::sim::MessagingSimSettings{.manual = true});
        sim_->SetListener(listener_);
        // Port 0 asks for any free port, so parallel runs do not collide; Port() reads back the
        // one taken.
        control_ = std::make_unique<MessagingControl>(sim_, 0);
        // Stays empty until the answer comes, which tells no answer from a refusal. The callback
        // holds a reference to this local, so the clock is advanced by the topic delay before the
        // constructor returns.
        std::optional<bool> joined;
        sim_->Subscribe("news", [&](const auto& result) { joined = result.succeeded; });
        sim_->Advance(sim_->settings().topicDelay);
        // EXPECT, because the ASSERT macros return from the function and cannot be used in a
        // constructor.
        EXPECT_EQ(joined, true);
    }

    std::string Port() const { return std::to_string(control_->port()); }

    // Members are destroyed from the last to the first: the control goes before the simulator it
    // was given, and the temporary folder goes last.
    testing_support::TempDir data_;
    std::shared_ptr<Recorder> listener_ = std::make_shared<Recorder>();
    std::shared_ptr<MessagingSim> sim_;
    std::unique_ptr<MessagingControl> control_;
};

TEST_F(PushSendTool, SendsTheMessageWithItsDataAndTopicToTheGame) {
    ASSERT_TRUE(control_->ok()) << control_->problem();
    // The apostrophes go through Quoted(), and url=a=b has a second equals sign that must stay in
    // the value.
    const ToolRun run = PushSend({"--port", Port(), "--title", "Come back", "--body", "It's quiet, isn't it?",
                                  "--topic", "news", "--data", "screen=home", "--data", "url=a=b"},
                                 data_.path());
    EXPECT_EQ(run.code, 0) << run.out;
    EXPECT_NE(run.out.find("sent message"), std::string::npos) << run.out;
    sim_->Advance();
    const std::vector<Message> got = listener_->Take();
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].from, "/topics/news");
    // Asserted because the next lines dereference it.
    ASSERT_TRUE(got[0].notification);
    EXPECT_EQ(got[0].notification->title, "Come back");
    EXPECT_EQ(got[0].notification->body, "It's quiet, isn't it?");
    EXPECT_EQ(got[0].data, (std::map<std::string, std::string>{{"screen", "home"}, {"url", "a=b"}}));
}

TEST_F(PushSendTool, ExplainsEveryOutcomeAPersonMustKnowAbout) {
    ASSERT_TRUE(control_->ok()) << control_->problem();
    struct Case {
        const char* what;
        std::vector<std::string> args;
        int code;          // 0: sent; 1: refused or not listening; other: a usage error
        std::string says;  // a part of what it prints
        bool delivered;
    };
    const std::string closed = [] {
        // A port nothing listens on: a control that could not stay.
        auto sim = std::make_shared<MessagingSim>(platform::sim::MessagingSimSettings{.manual = true});
        const MessagingControl gone(sim, 0);
        // The number is copied into a string while the control still exists; the control is
        // destroyed as the lambda returns.
        return std::to_string(gone.port());
    }();
    // In the first case the program exits 0 although nothing is delivered: a topic the app has not
    // joined is explained, not refused.
    const Case cases[] = {
        {"a topic not joined",
         {"--port", Port(), "--title", "Sale", "--topic", "sales"},
         0,
         "has not joined the topic \"sales\"",
         false},
        {"a bad topic name",
         {"--port", Port(), "--title", "x", "--topic", "two words"},
         1,
         "refused the message (HTTP 400): \"topic\" must be",
         false},
        {"nothing to show", {"--port", Port()}, 1, "needs a \"title\", a \"body\" or \"data\"", false},
        {"the game is not running",
         {"--port", closed, "--title", "x"},
         1,
         "nothing answers on 127.0.0.1:" + closed,
         false},
        {"data without a key",
         {"--port", Port(), "--title", "x", "--data", "=v"},
         -2,
         "--data needs key=value",
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const ToolRun run = PushSend(c.args, data_.path());
        // A negative code stands for a usage error, whose exact number is left open: it must be
        // neither 0 nor 1.
        if (c.code >= 0) {
            EXPECT_EQ(run.code, c.code) << run.out;
        } else {
            EXPECT_NE(run.code, 0) << run.out;
            EXPECT_NE(run.code, 1) << "a usage error is told apart: " << run.out;
        }
        EXPECT_NE(run.out.find(c.says), std::string::npos) << run.out;
        // The clock moves before the list is read, so a message still on its way would be seen,
        // and Take() leaves the list empty for the next case.
        sim_->Advance();
        EXPECT_EQ(listener_->Take().size(), c.delivered ? 1u : 0u);
    }
}

}  // namespace
