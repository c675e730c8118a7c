// The local control of the simulated Cloud Messaging, over real HTTP on loopback: what it sends
// reaches the app, what it refuses says why and sends nothing, and its status never shows the token.
#include <gtest/gtest.h>

#include <httplib.h>

#include <memory>
#include <mutex>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "SimTest.h"
#include "platform/firebase/sim/MessagingControl.h"
#include "platform/firebase/sim/MessagingSim.h"

using platform::firebase::messaging::Message;
using platform::firebase::messaging::Messaging;
using platform::sim::MessagingControl;
using platform::sim::MessagingSim;

namespace {

using namespace std::chrono_literals;

// Collects what the simulator delivers so that the test body can check it afterwards. The
// callbacks come from another thread than the one that reads, so each access to the vectors takes
// mutex_.
class Recorder : public platform::firebase::messaging::Listener {
public:
    void OnMessage(const Message& message) override {
        std::lock_guard lock(mutex_);
        messages_.push_back(message);
    }
    void OnTokenReceived(const std::string& token) override {
        std::lock_guard lock(mutex_);
        tokens_.push_back(token);
    }
    // Returns a copy made under the lock, so the caller can go on reading it while later
    // deliveries append to the original.
    std::vector<Message> Messages() const {
        std::lock_guard lock(mutex_);
        return messages_;
    }
    std::vector<std::string> Tokens() const {
        std::lock_guard lock(mutex_);
        return tokens_;
    }

private:
    mutable std::mutex mutex_;
    std::vector<Message> messages_;
    std::vector<std::string> tokens_;
};

class FirebaseMessagingControl : public sim_test::SimTest {
protected:
    // The initialisers depend on the order in which the members are declared: control_ needs sim_,
    // and client_ needs the port that control_ got. Port 0 asks the system for a free one, so the
    // number is known only once control_ exists.
    FirebaseMessagingControl()
        : sim_(MessagingSim::Install({.manual = true})),
          listener_(std::make_shared<Recorder>()),
          control_(sim_, 0),
          client_("127.0.0.1", control_.port()) {
        // With manual set, simulated time stands still until a test calls Advance, so the listener
        // is in place before any token or message can go out.
        sim_->SetListener(listener_);
        client_.set_connection_timeout(5);
    }
    // This body runs before the members are destroyed, so the simulator is uninstalled while
    // control_, listener_ and client_ still exist.
    ~FirebaseMessagingControl() override { Messaging::Install(nullptr); }

    httplib::Result Send(const std::string& body, const char* type = "application/json") {
        return client_.Post("/send", body, type);
    }
    // Uses EXPECT because ASSERT needs a void function. When no answer came it returns a null JSON
    // value, which then fails the caller's comparison as well.
    nlohmann::json Status() {
        const httplib::Result status = client_.Get("/status");
        EXPECT_TRUE(status);
        if (!status) return {};
        EXPECT_EQ(status->status, 200);
        return nlohmann::json::parse(status->body);
    }

    std::shared_ptr<MessagingSim> sim_;
    std::shared_ptr<Recorder> listener_;
    MessagingControl control_;
    httplib::Client client_;
};

TEST_F(FirebaseMessagingControl, ASentMessageReachesTheAppAndOneToATopicOnlyWhenJoined) {
    ASSERT_TRUE(control_.ok()) << control_.problem();
    EXPECT_EQ(control_.Url(), "http://127.0.0.1:" + std::to_string(control_.port()));
    std::optional<bool> joined;
    // The callback only runs once topicDelay has passed in simulated time. An empty optional is
    // not equal to true, so the ASSERT catches both a missing answer and a refused one.
    sim_->Subscribe("news", [&](const auto& result) { joined = result.succeeded; });
    sim_->Advance(sim_->settings().topicDelay);
    ASSERT_EQ(joined, true);

    const httplib::Result sent =
        Send(R"({"title": "Come back", "body": "Your mix misses you", "data": {"screen": "home"}})");
    ASSERT_TRUE(sent);
    EXPECT_EQ(sent->status, 200) << sent->body;
    const nlohmann::json answer = nlohmann::json::parse(sent->body);
    // A message to a topic that was not joined is still accepted with 200; only the "subscribed"
    // field tells the sender whether it will reach the app.
    const httplib::Result toTopic = Send(R"({"title": "News", "topic": "news"})");
    const httplib::Result notJoined = Send(R"({"body": "Sale", "topic": "sales"})");
    const httplib::Result dataOnly = Send(R"({"data": {"k": "v"}, "from": "console"})");
    for (const httplib::Result* result : {&toTopic, &notJoined, &dataOnly}) {
        ASSERT_TRUE(*result);
        EXPECT_EQ((*result)->status, 200) << (*result)->body;
    }
    EXPECT_EQ(nlohmann::json::parse(toTopic->body)["subscribed"], true);
    EXPECT_EQ(nlohmann::json::parse(notJoined->body)["subscribed"], false);
    // The posts only queue their messages; this lets the simulator hand them to the listener.
    sim_->Advance();

    const std::vector<Message> got = listener_->Messages();
    // Four were posted, but the one to "sales" is dropped, so got[1] is the one to "news" and
    // got[2] is the data-only one.
    ASSERT_EQ(got.size(), 3u);
    EXPECT_EQ(got[0].message_id, answer["messageId"]);
    // The request named neither "from" nor "topic", so the project's sender is filled in. A topic
    // instead becomes "/topics/" plus its name, as got[1] shows.
    EXPECT_EQ(got[0].from, MessagingSim::kSenderId);
    ASSERT_TRUE(got[0].notification);
    EXPECT_EQ(got[0].notification->title, "Come back");
    EXPECT_EQ(got[0].notification->body, "Your mix misses you");
    EXPECT_EQ(got[0].data, (std::map<std::string, std::string>{{"screen", "home"}}));
    EXPECT_EQ(got[1].from, "/topics/news");
    EXPECT_EQ(got[1].notification->body, "");
    EXPECT_EQ(got[2].from, "console");
    EXPECT_FALSE(got[2].notification.has_value());
}

TEST_F(FirebaseMessagingControl, RefusesMisuseWithAReasonAndSendsNothing) {
    ASSERT_TRUE(control_.ok()) << control_.problem();
    struct Case {
        std::string body;
        int status;
        const char* reason;  // a part of the answer's "error"
    };
    // Each row breaks one rule, and its reason only has to occur somewhere in the answer's error.
    // The last row puts 12 bytes of JSON around kMaxBodyBytes letters, so the whole request is
    // just over the limit.
    const Case cases[] = {
        {"{\"title\": ", 400, "not JSON"},
        {"[\"title\"]", 400, "JSON object"},
        {"{}", 400, "needs a \"title\", a \"body\" or \"data\""},
        {R"({"title": "x", "priority": "high"})", 400, "unknown field \"priority\""},
        {R"({"title": 3})", 400, "\"title\" must be a text"},
        {R"({"body": "x", "data": {"level": 3}})", 400, "\"data\".\"level\" must be a text"},
        {R"({"body": "x", "data": ["a"]})", 400, "\"data\" must be an object"},
        {R"({"body": "x", "topic": "two words"})", 400, "\"topic\" must be"},
        {R"({"body": "x", "topic": "news", "from": "me"})", 400, "not both"},
        {R"({"body": "x", "from": ""})", 400, "\"from\" must not be empty"},
        {"{\"body\": \"" + std::string(MessagingControl::kMaxBodyBytes, 'x') + "\"}", 413, "over"},
    };
    for (const Case& c : cases) {
        // Cut to 60 characters so that a failure in the oversized row does not fill the output.
        SCOPED_TRACE(c.body.substr(0, 60));
        const httplib::Result result = Send(c.body);
        ASSERT_TRUE(result);
        EXPECT_EQ(result->status, c.status);
        const nlohmann::json answer = nlohmann::json::parse(result->body, nullptr, false);
        EXPECT_NE(answer.value("error", "").find(c.reason), std::string::npos) << result->body;
    }

    // A web page may post plain text to localhost, or reach it under another name.
    const httplib::Result form = Send(R"({"title": "x"})", "text/plain");
    ASSERT_TRUE(form);
    EXPECT_EQ(form->status, 415);
    // The body and its type are good here, so the Host header alone must cause the 403. Reading
    // the status is refused in the same way as sending.
    httplib::Headers rebound = {{"Host", "evil.example:80"}};
    const httplib::Result foreign = client_.Post("/send", rebound, R"({"title": "x"})", "application/json");
    ASSERT_TRUE(foreign);
    EXPECT_EQ(foreign->status, 403);
    const httplib::Result status = client_.Get("/status", rebound);
    ASSERT_TRUE(status);
    EXPECT_EQ(status->status, 403);

    // An hour is ample for anything wrongly queued to arrive, so an empty list means that the
    // refusals queued nothing. It also passes the token's delay, which is why one journal line is
    // allowed below.
    sim_->Advance(1h);
    EXPECT_TRUE(listener_->Messages().empty());
    EXPECT_TRUE(platform::sim::ReadJournal(MessagingSim::kName).size() <= 1u) << "at most the token";
}

TEST_F(FirebaseMessagingControl, StatusTellsWhetherThereIsATokenButNeverShowsItAndRefreshReplacesIt) {
    ASSERT_TRUE(control_.ok()) << control_.problem();
    // No simulated time has passed yet, so there is no token, while the constructor has already
    // set the listener.
    EXPECT_EQ(Status(),
              (nlohmann::json{{"token", false}, {"listener", true}, {"topics", nlohmann::json::array()}}));
    sim_->Advance(sim_->settings().tokenDelay);
    sim_->Subscribe("news", {});
    sim_->Advance(sim_->settings().topicDelay);
    ASSERT_EQ(listener_->Tokens().size(), 1u);
    const std::string token = listener_->Tokens()[0];
    const httplib::Result raw = client_.Get("/status");
    ASSERT_TRUE(raw);
    // Looks for the first 12 characters rather than the whole token, so that a shortened form
    // would be found too.
    EXPECT_EQ(raw->body.find(token.substr(0, 12)), std::string::npos) << raw->body;
    EXPECT_EQ(Status(), (nlohmann::json{{"token", true}, {"listener", true}, {"topics", {"news"}}}));

    const httplib::Result refreshed = client_.Post("/token/refresh", "", "application/json");
    ASSERT_TRUE(refreshed);
    EXPECT_EQ(refreshed->status, 200) << refreshed->body;
    // The new token reaches the listener only when time is advanced, not during the request.
    sim_->Advance();
    ASSERT_EQ(listener_->Tokens().size(), 2u);
    EXPECT_NE(listener_->Tokens()[1], token);
}

TEST_F(FirebaseMessagingControl, APortInUseIsReportedAndNotShared) {
    ASSERT_TRUE(control_.ok()) << control_.problem();
    // Asks for the very port that control_ holds. The second control must report failure, not
    // throw or listen beside the first.
    const MessagingControl second(sim_, control_.port());
    EXPECT_FALSE(second.ok());
    EXPECT_NE(second.problem().find(std::to_string(control_.port())), std::string::npos) << second.problem();
}

}  // namespace
