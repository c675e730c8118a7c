#pragma once
// Firebase Cloud Messaging of a desktop or test run, as the SDK behaves in test mode: a while after
// the start it hands out the device's registration token (made at random once and kept in
// sim/messaging.state.json, so that the device keeps it across runs until it is refreshed or the
// file is deleted), refreshes it after a lifetime or on request, joins and leaves topics (kept in
// the same file) and delivers the messages that tests, scripts and the local control inject. A
// message sent to a topic reaches the app only while the device is subscribed to it; one that comes
// while no listener is set is dropped. Everything the listener gets, and every topic answer, comes
// on the simulator's own thread, in order. Each token, topic answer and message is written to
// sim/messaging.jsonl, as {"time": ..., "event": "token", "reason": "issued" | "restored" |
// "refreshed", "token": ...}, {"event": "subscribe" | "unsubscribe", "topic": ..., "succeeded": true,
// "error": ...} and {"event": "message", "from": ..., "messageId": ..., "title": ..., "body": ...,
// "data": {...}, "outcome": "delivered" | "notSubscribed" | "noListener"}. The engine log only ever
// gets the token's first characters.
// Any thread; Advance not on the simulator's thread. A listener must not wait for a thread that may
// be setting the listener.
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <random>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "platform/firebase/Messaging.h"
#include "platform/sim/SimFiles.h"
#include "platform/sim/SimThread.h"

namespace platform::sim {

struct MessagingSimSettings {
    std::chrono::milliseconds tokenDelay{500};  // from the start until the token arrives
    // How long a token lives before the service replaces it; zero: until it is refreshed by hand.
    std::chrono::milliseconds refreshAfter{0};
    std::chrono::milliseconds topicDelay{300};  // until a subscribe or unsubscribe is answered
    bool failTopicOperations = false;           // every subscribe and unsubscribe fails
    bool tokenNeverArrives = false;             // the listener never gets a token
    // Where the local control listens on 127.0.0.1: a port, 0 for a free one, -1 for no control.
    int controlPort = 8789;
    // The test moves the simulator's clock (MessagingSim::Advance); nothing is answered before.
    bool manual = false;

    // From sim/messaging.json: {"tokenDelaySeconds": 0.5, "refreshAfterSeconds": 0,
    // "topicDelaySeconds": 0.3, "failTopicOperations": false, "tokenNeverArrives": false,
    // "controlPort": 8789}.
    static MessagingSimSettings Load();
};

// Whether FCM takes `topic` as a topic name: 1 to 900 letters, digits and -_.~%.
bool IsValidTopicName(std::string_view topic);
// The first characters of a token and an ellipsis, for logs.
std::string TokenPreview(std::string_view token);

class MessagingSim final : public firebase::messaging::Messaging {
public:
    static constexpr std::string_view kName = "messaging";
    // The sender of a message injected without one: the simulated project's sender id.
    static constexpr std::string_view kSenderId = "123456789012";
    static constexpr std::string_view kTopicPrefix = "/topics/";

    // Reads the token and the topics of the last run and starts the token's delivery.
    explicit MessagingSim(const MessagingSimSettings& settings);
    // Drops what is not yet answered or delivered; their callbacks never run.
    ~MessagingSim() override;
    MessagingSim(const MessagingSim&) = delete;  // deleted on purpose: owns a thread
    MessagingSim& operator=(const MessagingSim&) = delete;

    // Makes a simulator with `settings`, installs it as Cloud Messaging and returns it.
    static std::shared_ptr<MessagingSim> Install(const MessagingSimSettings& settings);

    // A listener set after the token arrived gets it on the simulator's thread. Waits for a call
    // of the previous listener under way on another thread.
    void SetListener(std::shared_ptr<firebase::messaging::Listener> listener) override;
    void Subscribe(const std::string& topic,
                   std::function<void(const firebase::messaging::TopicResult&)> completion) override;
    void Unsubscribe(const std::string& topic,
                     std::function<void(const firebase::messaging::TopicResult&)> completion) override;

    // A message arriving from the service; delivered on the simulator's thread after the ones
    // injected before it. Without a sender it comes from kSenderId, without an id it gets one.
    // Answers the message's id.
    std::string Inject(firebase::messaging::Message message);
    // The service replaces the token: a new one is made, kept and delivered on the simulator's
    // thread (nothing while the token never arrives).
    void RefreshToken();

    // Manual mode: moves the clock on by `step`; what is due by then has been answered and
    // delivered when it returns.
    void Advance(std::chrono::milliseconds step = std::chrono::milliseconds::zero());

    // What the local control may tell: whether the device has a token, and its topics.
    bool HasToken() const;
    std::vector<std::string> Topics() const;
    bool IsSubscribed(const std::string& topic) const;
    bool HasListener() const;
    const MessagingSimSettings& settings() const { return settings_; }

    // sim/messaging.state.json in the data folder.
    static std::filesystem::path StatePath();

private:
    enum class Reason { Issued, Restored, Refreshed };
    using Completion = std::function<void(const firebase::messaging::TopicResult&)>;

    static std::string_view ReasonName(Reason reason);

    void LoadState();
    void SaveState() const;  // under mutex_
    void ScheduleRefresh(std::uint64_t generation);
    // The token arrives: the kept one (Restored), or a new one. `onlyGeneration`: nothing when
    // another token arrived since that one.
    void ChangeToken(Reason reason, std::optional<std::uint64_t> onlyGeneration);
    // The current token to the current listener, unless it had it.
    void DeliverToken();
    void AnswerTopic(bool subscribe, const std::string& topic, const Completion& completion);
    void Deliver(const firebase::messaging::Message& message);
    std::string NewToken();

    const MessagingSimSettings settings_;
    // Held while the listener is called, so that SetListener can wait for a call under way; may be
    // taken again by a listener that sets the listener from within a call.
    std::recursive_mutex deliveryMutex_;
    mutable std::mutex mutex_;
    std::shared_ptr<firebase::messaging::Listener> listener_;
    std::string token_;             // the device's token, known or not yet arrived
    std::uint64_t generation_ = 0;  // counts the tokens that arrived; 0: none yet
    // The token generation the current listener got; each listener gets each token once.
    std::uint64_t listenerGeneration_ = 0;
    std::set<std::string> topics_;
    std::mt19937_64 random_;

    SimJournal journal_;
    SimThread thread_;  // last: joined before the rest is destroyed
};

}  // namespace platform::sim
