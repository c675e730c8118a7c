// The simulated Cloud Messaging: the token (issued, cached for a late listener, refreshed, kept across
// runs), topics, failures on request, and messages delivered on the simulator's thread in order.
#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <future>
#include <mutex>
#include <nlohmann/json.hpp>
#include <string>
#include <thread>
#include <vector>

#include "SimTest.h"
#include "platform/firebase/sim/MessagingSim.h"

using platform::firebase::messaging::Message;
using platform::firebase::messaging::Messaging;
using platform::firebase::messaging::Notification;
using platform::firebase::messaging::TopicResult;
using platform::sim::MessagingSim;
using platform::sim::MessagingSimSettings;

namespace {

using namespace std::chrono_literals;

// What the listener got, in order, and on which threads.
class RecordingListener : public platform::firebase::messaging::Listener {
public:
    // Notifies after the lock is released, so that a woken waiter does not run straight into a
    // mutex that is still held.
    void OnMessage(const Message& message) override {
        {
            std::lock_guard lock(mutex_);
            messages.push_back(message);
            threads.push_back(std::this_thread::get_id());
        }
        arrived_.notify_all();
    }
    // Does not notify arrived_, because WaitForMessages looks only at messages. A wait for tokens
    // would need a notify here too.
    void OnTokenReceived(const std::string& token) override {
        std::lock_guard lock(mutex_);
        tokens.push_back(token);
        threads.push_back(std::this_thread::get_id());
    }
    std::vector<std::string> Tokens() const {
        std::lock_guard lock(mutex_);
        return tokens;
    }
    std::vector<Message> Messages() const {
        std::lock_guard lock(mutex_);
        return messages;
    }
    // Waits (at most 10 s) until `count` messages have come; false when they did not.
    bool WaitForMessages(std::size_t count) {
        // The condition is checked under the lock before sleeping and after each wake-up, so
        // messages that came before the call count and a spurious wake-up does no harm.
        std::unique_lock lock(mutex_);
        return arrived_.wait_for(lock, std::chrono::seconds(10), [&] { return messages.size() >= count; });
    }
    // Covers token and message calls alike. It is also false when nothing was delivered at all, so
    // it proves something only after a delivery has been seen.
    bool AnyOnThread(std::thread::id thread) const {
        std::lock_guard lock(mutex_);
        return std::find(threads.begin(), threads.end(), thread) != threads.end();
    }

private:
    mutable std::mutex mutex_;
    std::condition_variable arrived_;
    std::vector<std::string> tokens;
    std::vector<Message> messages;
    std::vector<std::thread::id> threads;
};

// An empty `from` leaves the sender for the simulator to fill in, while "/topics/news" makes it a
// message to that topic.
Message Notice(const std::string& title, const std::string& from = {}) {
    Message message;
    message.from = from;
    message.notification = Notification{title, "body of " + title};
    return message;
}

class FirebaseMessagingSim : public sim_test::SimTest {
protected:
    // Also uninstalls the simulator when a failed ASSERT leaves a test before its own
    // Install(nullptr).
    ~FirebaseMessagingSim() override { Messaging::Install(nullptr); }

    // Simulated time moves only through Advance, so a test can stop 1 ms before an event and then
    // step onto it without real waiting.
    static MessagingSimSettings Manual() {
        MessagingSimSettings settings;
        settings.manual = true;
        return settings;
    }

    // The journal's lines of one event without their times.
    static std::vector<nlohmann::json> Journalled(const std::string& event) {
        std::vector<nlohmann::json> lines;
        // The journal goes on across simulators within a test, so the result can hold lines of
        // several runs, oldest first. The lines are moved out of a temporary that lives until the
        // loop ends.
        for (nlohmann::json& line : platform::sim::ReadJournal(MessagingSim::kName)) {
            if (line.value("event", "") != event) continue;
            line.erase("time");
            lines.push_back(std::move(line));
        }
        return lines;
    }

    // Subscribes or unsubscribes and lets the answer come.
    static TopicResult Topic(MessagingSim& sim, bool subscribe, const std::string& topic) {
        std::optional<TopicResult> answer;
        // Writes into this function's frame, so the callback must have run by the time Advance
        // returns. If it has not, the EXPECT reports it and the caller gets a failed result
        // instead of an empty optional.
        auto done = [&](const TopicResult& result) { answer = result; };
        if (subscribe) {
            sim.Subscribe(topic, done);
        } else {
            sim.Unsubscribe(topic, done);
        }
        sim.Advance(sim.settings().topicDelay);
        EXPECT_TRUE(answer.has_value()) << "answered after its delay";
        return answer.value_or(TopicResult{false, "no answer"});
    }
};

TEST_F(FirebaseMessagingSim, TheTokenArrivesAfterItsDelayOnTheSdkThreadAndTheDeviceKeepsIt) {
    const auto listener = std::make_shared<RecordingListener>();
    std::string token;
    {
        const auto sim = MessagingSim::Install(Manual());
        EXPECT_EQ(Messaging::Get(), sim);
        sim->SetListener(listener);
        // Stops 1 ms short of the delay and then takes the last millisecond, which pins the exact
        // moment of arrival from both sides.
        sim->Advance(sim->settings().tokenDelay - 1ms);
        EXPECT_TRUE(listener->Tokens().empty()) << "not before its delay";
        EXPECT_FALSE(sim->HasToken());
        sim->Advance(1ms);
        ASSERT_EQ(listener->Tokens().size(), 1u);
        token = listener->Tokens()[0];
        EXPECT_GT(token.size(), 100u) << "shaped like an FCM token";
        EXPECT_TRUE(sim->HasToken());
        EXPECT_FALSE(listener->AnyOnThread(std::this_thread::get_id()));
        // A day more brings no second token, because the default settings do not refresh it in
        // that time.
        sim->Advance(24h);
        EXPECT_EQ(listener->Tokens().size(), 1u) << "once";
        // Together with the end of this block it lets go of the first simulator, so the next one
        // can know the token only from what was saved.
        Messaging::Install(nullptr);
    }
    const auto next = std::make_shared<RecordingListener>();
    const auto restarted = MessagingSim::Install(Manual());
    restarted->SetListener(next);
    restarted->Advance(restarted->settings().tokenDelay);
    EXPECT_EQ(next->Tokens(), std::vector<std::string>{token}) << "the same device keeps its token";
    // Both runs wrote to the same journal; the reason tells a newly made token from one read back
    // from the saved state.
    EXPECT_EQ(Journalled("token"), (std::vector<nlohmann::json>{
                                       {{"event", "token"}, {"reason", "issued"}, {"token", token}},
                                       {{"event", "token"}, {"reason", "restored"}, {"token", token}},
                                   }));
    // Searches for the first 20 characters, so a cut token would be found as well. As the log must
    // contain the preview, TokenPreview has to show less than that.
    for (const engine::LogCapture::Entry& entry : log_.Entries())
        EXPECT_EQ(entry.message.find(token.substr(0, 20)), std::string::npos)
            << "the log never shows the token: " << entry.message;
    EXPECT_TRUE(log_.Contains(platform::sim::TokenPreview(token)));
}

TEST_F(FirebaseMessagingSim, ReadsItsSettingsFileAndKeepsTheDefaultsForWhatIsWrong) {
    // A missing file is normal: the defaults apply and no problem is counted.
    EXPECT_EQ(MessagingSimSettings::Load().controlPort, 8789) << "without a file";
    EXPECT_EQ(Problems(), 0);
    WriteFile("messaging.json", R"({"tokenDelaySeconds": 2, "refreshAfterSeconds": 60, "topicDelaySeconds": 0,
                                    "failTopicOperations": true, "tokenNeverArrives": true, "controlPort": 0})");
    // Zero is a valid value both for a delay and for the port, so neither may be replaced by its
    // default.
    const MessagingSimSettings read = MessagingSimSettings::Load();
    EXPECT_EQ(read.tokenDelay, 2s);
    EXPECT_EQ(read.refreshAfter, 60s);
    EXPECT_EQ(read.topicDelay, 0s);
    EXPECT_TRUE(read.failTopicOperations);
    EXPECT_TRUE(read.tokenNeverArrives);
    EXPECT_EQ(read.controlPort, 0);
    EXPECT_EQ(Problems(), 0);

    // The four problems are the negative delay, the fractional port, the text in place of a
    // number, and "topicDelay", which is unknown because the key is "topicDelaySeconds".
    WriteFile("messaging.json",
              R"({"tokenDelaySeconds": -1, "controlPort": 80.5, "refreshAfterSeconds": "soon",
                                    "topicDelay": 1})");
    const MessagingSimSettings fallback = MessagingSimSettings::Load();
    // Compares with a default-constructed object, so this part keeps working when a default
    // changes.
    const MessagingSimSettings defaults;
    EXPECT_EQ(fallback.tokenDelay, defaults.tokenDelay);
    EXPECT_EQ(fallback.refreshAfter, defaults.refreshAfter);
    EXPECT_EQ(fallback.controlPort, defaults.controlPort);
    EXPECT_EQ(Problems(), 4) << "each wrong value and the unknown key";
}

// A state file that is not what the simulator wrote is logged; the device starts afresh.
TEST_F(FirebaseMessagingSim, AnUnreadableStateFileGivesAFreshTokenAndNoTopics) {
    // The fourth state has a token without fault beside a bad topic name. It must still lead to a
    // token with the reason "issued", so one bad part discards the whole state.
    const char* states[] = {
        "not json",
        R"(["token"])",
        R"({"token": "has spaces in it", "topics": []})",
        R"({"token": "abc", "topics": ["two words"]})",
        R"({"token": 7, "topics": []})",
    };
    for (const char* state : states) {
        SCOPED_TRACE(state);
        // Drops what the previous state logged, so that each round can expect exactly one problem.
        log_.Clear();
        // Must come before Install, because the simulator takes up the saved state when it is
        // installed.
        WriteFile("messaging.state.json", state);
        const auto sim = MessagingSim::Install(Manual());
        const auto listener = std::make_shared<RecordingListener>();
        sim->SetListener(listener);
        sim->Advance(sim->settings().tokenDelay);
        EXPECT_EQ(Problems(), 1);
        EXPECT_TRUE(sim->Topics().empty());
        ASSERT_EQ(listener->Tokens().size(), 1u);
        // The journal grows from round to round, so only its last token line belongs to this one.
        EXPECT_EQ(Journalled("token").back()["reason"], "issued");
        const nlohmann::json saved =
            nlohmann::json::parse(testing_support::ReadFileText(MessagingSim::StatePath()));
        EXPECT_EQ(saved["token"], listener->Tokens()[0]) << "the fresh state replaces the bad one";
        Messaging::Install(nullptr);
    }
}

// The SDK caches the token: a listener set later gets it at once, each listener once, and a
// listener that was replaced is not called again.
TEST_F(FirebaseMessagingSim, AListenerSetAfterTheTokenArrivedGetsTheCachedTokenOnce) {
    const auto sim = MessagingSim::Install(Manual());
    // The token arrives while no listener is set; it must be kept and not lost.
    sim->Advance(sim->settings().tokenDelay);
    ASSERT_TRUE(sim->HasToken());
    const auto first = std::make_shared<RecordingListener>();
    sim->SetListener(first);
    EXPECT_TRUE(first->Tokens().empty()) << "on the SDK's thread, not inside SetListener";
    sim->Advance();
    ASSERT_EQ(first->Tokens().size(), 1u);
    EXPECT_FALSE(first->AnyOnThread(std::this_thread::get_id()));

    const auto second = std::make_shared<RecordingListener>();
    // Setting the same listener again must not queue a second delivery: one token is expected
    // although SetListener was called twice.
    sim->SetListener(second);
    sim->SetListener(second);  // set twice before the cached token goes out
    // Injected after the switch, so it must go to the second listener alone. The first keeps the
    // one token it had.
    sim->Inject(Notice("after the switch"));
    sim->Advance();
    EXPECT_EQ(second->Tokens(), first->Tokens());
    EXPECT_EQ(second->Messages().size(), 1u);
    EXPECT_EQ(first->Tokens().size(), 1u);
    EXPECT_TRUE(first->Messages().empty()) << "a replaced listener hears nothing more";
}

TEST_F(FirebaseMessagingSim, TheTokenIsRefreshedAfterItsLifetimeAndByHandAndTheNewOneIsKept) {
    struct Case {
        const char* what;
        std::chrono::milliseconds lifetime;
        // Before the first token, and then after it, how long until each hand refresh.
        bool refreshBeforeFirst;
        std::vector<std::chrono::milliseconds> handRefreshes;
        std::chrono::milliseconds playFor;  // after the first token
        std::size_t tokens;                 // delivered in all
    };
    // Counted from the first token at 0 s: a lifetime of 10 s over 25 s gives tokens at 0, 10 and
    // 20 s, so 3. By hand they come at 0, 1 and 2 s, also 3. With a refresh at 6 s the new
    // lifetime would end at 16 s, after the 15 s played, so 2. A refresh before the first token
    // adds none, so 1.
    const Case cases[] = {
        {"a lifetime of 10 s over 25 s", 10s, false, {}, 25s, 3},
        {"by hand, without a lifetime", 0s, false, {1s, 2s}, 1h, 3},
        // The refresh at 6 s gives the token a new lifetime: the old token's end does nothing.
        {"by hand in the middle of a lifetime", 10s, false, {6s}, 15s, 2},
        {"by hand before the first token", 0s, true, {}, 1h, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Removes the saved state, as otherwise a row would start with the token of the row
        // before.
        std::filesystem::remove_all(data_.path() / "sim");
        MessagingSimSettings settings = Manual();
        settings.refreshAfter = c.lifetime;
        const auto sim = MessagingSim::Install(settings);
        const auto listener = std::make_shared<RecordingListener>();
        sim->SetListener(listener);
        if (c.refreshBeforeFirst) sim->RefreshToken();
        sim->Advance(settings.tokenDelay);
        // handRefreshes holds times since the first token, but Advance takes a step, so the time
        // already played is subtracted. For {1s, 2s} the steps are 1 s, 1 s and then 1 h less 2 s.
        std::chrono::milliseconds played{0};
        for (std::chrono::milliseconds at : c.handRefreshes) {
            sim->Advance(at - played);
            played = at;
            sim->RefreshToken();
        }
        // Also delivers the token of the last hand refresh, which is still waiting at this point.
        // playFor must not be less than the last refresh time, or the step would be negative.
        sim->Advance(c.playFor - played);
        const std::vector<std::string> tokens = listener->Tokens();
        ASSERT_EQ(tokens.size(), c.tokens);
        for (std::size_t i = 1; i < tokens.size(); ++i)
            EXPECT_NE(tokens[i], tokens[i - 1]) << "a refresh makes a new token";
        const nlohmann::json state =
            nlohmann::json::parse(testing_support::ReadFileText(MessagingSim::StatePath()));
        EXPECT_EQ(state.value("token", ""), tokens.back()) << "the newest token is kept";
        Messaging::Install(nullptr);
    }
}

TEST_F(FirebaseMessagingSim, ATokenThatNeverArrivesStaysAwayAlsoWhenTheDeviceHadOne) {
    {
        // This first run leaves a saved token behind, so the second one shows that
        // tokenNeverArrives holds back a restored token and not only a new one.
        const auto sim = MessagingSim::Install(Manual());
        sim->Advance(sim->settings().tokenDelay);
        ASSERT_TRUE(sim->HasToken());
        Messaging::Install(nullptr);
    }
    MessagingSimSettings settings = Manual();
    settings.tokenNeverArrives = true;
    const auto sim = MessagingSim::Install(settings);
    const auto listener = std::make_shared<RecordingListener>();
    sim->SetListener(listener);
    // A refresh by hand must not get round the setting either.
    sim->RefreshToken();
    sim->Advance(24h);
    EXPECT_TRUE(listener->Tokens().empty());
    EXPECT_FALSE(sim->HasToken());
    sim->Inject(Notice("still delivered"));
    sim->Advance();
    EXPECT_EQ(listener->Messages().size(), 1u) << "messages do not wait for the token";
}

TEST_F(FirebaseMessagingSim, TopicsAreAnsweredAfterTheirDelayAndKeptAcrossRuns) {
    {
        const auto sim = MessagingSim::Install(Manual());
        std::optional<TopicResult> answer;
        std::thread::id thread;
        sim->Subscribe("news", [&](const TopicResult& result) {
            answer = result;
            // A thread id that was never set would differ from the test's thread too, so the check
            // below counts only because the ASSERT has shown that the callback ran.
            thread = std::this_thread::get_id();
        });
        sim->Advance(sim->settings().topicDelay - 1ms);
        EXPECT_FALSE(answer.has_value()) << "not before its delay";
        sim->Advance(1ms);
        ASSERT_TRUE(answer.has_value());
        EXPECT_TRUE(answer->succeeded) << answer->error;
        EXPECT_NE(thread, std::this_thread::get_id());
        // The characters ~ and % are allowed in a topic name and must come through saving and
        // loading unchanged.
        EXPECT_TRUE(Topic(*sim, true, "sales~2025%").succeeded);
        EXPECT_TRUE(Topic(*sim, true, "old").succeeded);
        EXPECT_TRUE(Topic(*sim, false, "old").succeeded);
        EXPECT_TRUE(Topic(*sim, false, "never-joined").succeeded) << "leaving a topic not joined is fine";
        EXPECT_EQ(sim->Topics(), (std::vector<std::string>{"news", "sales~2025%"}));
        Messaging::Install(nullptr);
    }
    const auto restarted = MessagingSim::Install(Manual());
    // No time has been advanced since Install, so the topics come straight from the saved state,
    // without being joined again.
    EXPECT_EQ(restarted->Topics(), (std::vector<std::string>{"news", "sales~2025%"}));
    // "old" was left before "never-joined", so its line is the first of the unsubscribe lines.
    EXPECT_EQ(Journalled("unsubscribe").front(),
              (nlohmann::json{{"event", "unsubscribe"}, {"topic", "old"}, {"succeeded", true}}));
}

TEST_F(FirebaseMessagingSim, BadTopicNamesAndFailuresOnRequestAreAnsweredAsFailuresAndChangeNothing) {
    // One character over the limit, while the name of 900 characters below is the longest that is
    // valid.
    const std::string tooLong(901, 'a');
    const std::string longest(900, 'a');
    EXPECT_TRUE(platform::sim::IsValidTopicName(longest));
    struct Case {
        const char* what;
        std::string topic;
        bool failOperations;
    };
    const Case cases[] = {
        {"empty", "", false},
        {"a space", "two words", false},
        {"with the prefix", "/topics/news", false},
        {"too long", tooLong, false},
        {"a good name, but operations fail", "news", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Starts each row with nothing left over, since exactly one "subscribe" line is expected
        // further down.
        std::filesystem::remove_all(data_.path() / "sim");
        MessagingSimSettings settings = Manual();
        settings.failTopicOperations = c.failOperations;
        const auto sim = MessagingSim::Install(settings);
        const TopicResult joined = Topic(*sim, true, c.topic);
        EXPECT_FALSE(joined.succeeded);
        EXPECT_FALSE(joined.error.empty());
        // Leaving a topic fails for the same names. It is journalled under its own event, so it
        // does not add to the count of "subscribe" lines.
        EXPECT_FALSE(Topic(*sim, false, c.topic).succeeded);
        EXPECT_TRUE(sim->Topics().empty());
        const std::vector<nlohmann::json> journalled = Journalled("subscribe");
        ASSERT_EQ(journalled.size(), 1u);
        EXPECT_EQ(journalled[0]["succeeded"], false);
        // The app's callback and the journal must give the same reason.
        EXPECT_EQ(journalled[0]["error"], joined.error);
        Messaging::Install(nullptr);
    }
}

TEST_F(FirebaseMessagingSim, InjectedMessagesArriveOnTheSdkThreadInOrderAndTopicsOnlyWhenJoined) {
    const auto sim = MessagingSim::Install(Manual());
    ASSERT_TRUE(Topic(*sim, true, "news").succeeded);
    // Without a listener a message is dropped, not kept for later: the listener set below must not
    // get it. This differs from the token, which is cached.
    sim->Inject(Notice("dropped, no listener"));
    sim->Advance();
    const auto listener = std::make_shared<RecordingListener>();
    sim->SetListener(listener);
    Message data;
    data.data = {{"level", "3"}, {"reward", "gem"}};
    const std::string firstId = sim->Inject(Notice("first"));
    sim->Inject(Notice("to a topic not joined", "/topics/sales"));
    sim->Inject(Notice("to a joined topic", "/topics/news"));
    sim->Inject(data);
    sim->Inject(Notice("last", "another-sender"));
    EXPECT_TRUE(listener->Messages().empty()) << "on the SDK's thread, not inside Inject";
    sim->Advance();

    const std::vector<Message> got = listener->Messages();
    // Five were injected with the listener in place; the one to "/topics/sales" is dropped because
    // that topic was not joined.
    ASSERT_EQ(got.size(), 4u);
    EXPECT_EQ(got[0].notification->title, "first");
    EXPECT_EQ(got[0].from, MessagingSim::kSenderId) << "the project's sender when none is given";
    EXPECT_EQ(got[0].message_id, firstId);
    EXPECT_EQ(got[1].notification->title, "to a joined topic");
    EXPECT_FALSE(got[2].notification.has_value()) << "a data-only message";
    EXPECT_EQ(got[2].data, data.data);
    EXPECT_EQ(got[3].from, "another-sender");
    EXPECT_FALSE(listener->AnyOnThread(std::this_thread::get_id()));
    for (std::size_t i = 1; i < got.size(); ++i)
        EXPECT_NE(got[i].message_id, got[i - 1].message_id);

    // A listener may remove itself from within a call; the SDK does not call it again.
    struct Once : platform::firebase::messaging::Listener {
        MessagingSim* sim = nullptr;
        int calls = 0;
        void OnMessage(const Message&) override {
            ++calls;
            // Runs inside a delivery, so SetListener must not wait here for the call under way to
            // end, as it does when another thread removes the listener; it would wait for itself.
            sim->SetListener(nullptr);
        }
        void OnTokenReceived(const std::string&) override {}
    };
    auto once = std::make_shared<Once>();
    once->sim = sim.get();
    sim->SetListener(once);
    // Both messages are queued before either is delivered. The first call removes the listener, so
    // the second message must find none, which shows that the listener is looked up at delivery
    // and not in Inject.
    sim->Inject(Notice("to the one-off listener"));
    sim->Inject(Notice("after it left"));
    sim->Advance();
    EXPECT_EQ(once->calls, 1);

    // The journal has a line for each of the eight injected messages, delivered or not, in the
    // order of injection. The message without a notification has no title and appears as "(data)".
    std::vector<std::string> outcomes;
    for (const nlohmann::json& line : Journalled("message"))
        outcomes.push_back(line.value("title", "(data)") + ": " + line.value("outcome", "?"));
    EXPECT_EQ(outcomes,
              (std::vector<std::string>{
                  "dropped, no listener: noListener", "first: delivered",
                  "to a topic not joined: notSubscribed", "to a joined topic: delivered", "(data): delivered",
                  "last: delivered", "to the one-off listener: delivered", "after it left: noListener"}));
}

// In real time, as the program runs it: messages injected from several threads each arrive once,
// every thread's in its order, and a listener removed from another thread is not called after
// SetListener returned, even while a call is under way.
TEST_F(FirebaseMessagingSim, RealTimeDeliveryFromManyThreadsAndAListenerRemovedDuringACall) {
    MessagingSimSettings settings;
    // Real time runs here, so without a delay the token comes at once and can be counted below
    // without extra waiting.
    settings.tokenDelay = 0ms;
    const auto sim = MessagingSim::Install(settings);
    const auto listener = std::make_shared<RecordingListener>();
    sim->SetListener(listener);
    constexpr int kThreads = 4;
    constexpr int kEach = 50;
    std::vector<std::thread> senders;
    for (int t = 0; t < kThreads; ++t)
        senders.emplace_back([&sim, t] {
            for (int i = 0; i < kEach; ++i)
                sim->Inject(Notice(std::to_string(t) + ":" + std::to_string(i)));
        });
    for (std::thread& sender : senders)
        sender.join();
    ASSERT_TRUE(listener->WaitForMessages(kThreads * kEach));
    // The wait ends at 200 or more, so this exact count is what would show a message delivered
    // twice.
    ASSERT_EQ(listener->Messages().size(), static_cast<std::size_t>(kThreads * kEach)) << "each once";
    EXPECT_EQ(listener->Tokens().size(), 1u);

    // next[t] is the number expected next from thread t. A title such as "2:17" is right only when
    // thread 2 has had 0 to 16 before it; how the threads mix with one another is left open.
    std::vector<int> next(kThreads, 0);
    for (const Message& message : listener->Messages()) {
        const std::string& title = message.notification->title;
        const int t = std::stoi(title.substr(0, title.find(':')));
        EXPECT_EQ(std::stoi(title.substr(title.find(':') + 1)), next[t]) << "in each thread's order";
        ++next[t];
    }

    // A call under way when another thread removes the listener: SetListener waits for it.
    std::promise<void> entered;
    // `entered` tells the test that the call has begun, `release` holds the call open, and
    // callEnded is set as its last step.
    std::promise<void> release;
    std::atomic<bool> callEnded{false};
    struct Blocking : platform::firebase::messaging::Listener {
        std::promise<void>* entered;
        std::shared_future<void> release;
        std::atomic<bool>* ended;
        void OnMessage(const Message&) override {
            // A promise can be set only once and throws the second time, so this listener must get
            // exactly one message.
            entered->set_value();
            release.wait();
            ended->store(true);
        }
        void OnTokenReceived(const std::string&) override {}
    };
    auto blocking = std::make_shared<Blocking>();
    blocking->entered = &entered;
    blocking->release = release.get_future().share();
    blocking->ended = &callEnded;
    sim->SetListener(blocking);
    sim->Inject(Notice("blocks"));
    // Makes sure that the call is under way before the remover starts; otherwise the listener
    // could be gone before the message reached it and nothing would be tested.
    entered.get_future().wait();
    std::atomic<bool> endedWhenRemoved{false};
    std::thread remover([&] {
        sim->SetListener(nullptr);
        // Read right after SetListener returns. Had it returned without waiting, the call would
        // still be held by `release`, and this would store false.
        endedWhenRemoved = callEnded.load();
    });
    // Gives the remover time to reach SetListener while the call is under way; the outcome is
    // checked without any timing.
    std::this_thread::sleep_for(50ms);
    // Must come before the join: the remover waits for the call to end and the call waits for
    // this, so joining first would hang for good.
    release.set_value();
    remover.join();
    EXPECT_TRUE(endedWhenRemoved.load());
}

}  // namespace
