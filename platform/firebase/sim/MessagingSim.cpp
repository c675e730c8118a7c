/*
 * Plays the messaging service for one device: it keeps a registration token and a set of topics,
 * and passes tokens and messages to a listener. Public calls mostly queue work on the simulator's
 * thread, where ChangeToken, AnswerTopic and Deliver do it one after another. mutex_ guards the
 * state, and deliveryMutex_ is held around listener calls; where both are needed, deliveryMutex_
 * is taken first, and mutex_ is released before foreign code runs. A counter of arrived tokens
 * decides whether a timed refresh is out of date and whether the listener still lacks the current
 * token.
 */
#include "platform/firebase/sim/MessagingSim.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "engine/core/Log.h"

namespace platform::sim {
namespace {
using firebase::messaging::Listener;
using firebase::messaging::Message;
using firebase::messaging::TopicResult;

constexpr std::string_view kTokenDelayKey = "tokenDelaySeconds";
constexpr std::string_view kRefreshKey = "refreshAfterSeconds";
constexpr std::string_view kTopicDelayKey = "topicDelaySeconds";
constexpr std::string_view kFailTopicsKey = "failTopicOperations";
constexpr std::string_view kNeverKey = "tokenNeverArrives";
constexpr std::string_view kPortKey = "controlPort";
constexpr double kMaxDelaySeconds = 3600;
constexpr double kMaxLifetimeSeconds = 365.0 * 24 * 3600;
constexpr std::size_t kMaxTopicLength = 900;
constexpr std::size_t kMaxTokenLength = 4096;
constexpr std::uintmax_t kMaxStateBytes = 1 << 20;
constexpr std::size_t kTokenPreviewLength = 6;
// The characters of a token, as FCM makes them: base64url, with a colon after the instance id.
constexpr std::string_view kTokenAlphabet =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";

std::chrono::milliseconds Milliseconds(double seconds) {
    // Rounding keeps a product that lands just below a whole number from losing a millisecond; 0.3
    // gives 300.
    return std::chrono::milliseconds(std::llround(seconds * 1000));
}

double Seconds(std::chrono::milliseconds duration) {
    return static_cast<double>(duration.count()) / 1000.0;
}

// Checks length and characters, not layout: a text without a colon passes. Empty is refused here,
// and LoadState allows it separately.
bool IsPlausibleToken(std::string_view token) {
    if (token.empty() || token.size() > kMaxTokenLength) return false;
    return std::all_of(token.begin(), token.end(),
                       [](char c) { return c == ':' || kTokenAlphabet.find(c) != std::string_view::npos; });
}

// The ordered JSON type keeps the fields in the order they are added, so the outcome closes the
// record. Title and body are left out for a message without a notification, which tells it from
// one whose texts are empty.
nlohmann::ordered_json MessageRecord(const Message& message, std::string_view outcome) {
    nlohmann::ordered_json record = {
        {"event", "message"}, {"from", message.from}, {"messageId", message.message_id}};
    if (message.notification) {
        record["title"] = message.notification->title;
        record["body"] = message.notification->body;
    }
    record["data"] = message.data;
    record["outcome"] = outcome;
    return record;
}

}  // namespace

bool IsValidTopicName(std::string_view topic) {
    if (topic.empty() || topic.size() > kMaxTopicLength) return false;
    // Plain range comparisons do not depend on the locale and turn down the bytes of non-ASCII
    // letters.
    return std::all_of(topic.begin(), topic.end(), [](char c) {
        const bool letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
        const bool digit = c >= '0' && c <= '9';
        return letter || digit || c == '-' || c == '_' || c == '.' || c == '~' || c == '%';
    });
}

std::string TokenPreview(std::string_view token) {
    return fmt::format("{}…", token.substr(0, kTokenPreviewLength));
}

MessagingSimSettings MessagingSimSettings::Load() {
    const SimSettings file =
        SimSettings::Load(MessagingSim::kName,
                          {kTokenDelayKey, kRefreshKey, kTopicDelayKey, kFailTopicsKey, kNeverKey, kPortKey});
    // The defaults in the struct serve as the fallback for each key read below.
    MessagingSimSettings settings;
    settings.tokenDelay =
        Milliseconds(file.Number(kTokenDelayKey, Seconds(settings.tokenDelay), 0, kMaxDelaySeconds));
    settings.refreshAfter =
        Milliseconds(file.Number(kRefreshKey, Seconds(settings.refreshAfter), 0, kMaxLifetimeSeconds));
    settings.topicDelay =
        Milliseconds(file.Number(kTopicDelayKey, Seconds(settings.topicDelay), 0, kMaxDelaySeconds));
    settings.failTopicOperations = file.Bool(kFailTopicsKey, settings.failTopicOperations);
    settings.tokenNeverArrives = file.Bool(kNeverKey, settings.tokenNeverArrives);
    const double port = file.Number(kPortKey, settings.controlPort, -1, 65535);
    // Number checks the range but allows fractions: 8789.5 gets this far, and the default port is
    // then kept with a warning.
    if (port == std::floor(port)) {
        settings.controlPort = static_cast<int>(port);
    } else {
        engine::Log::Warning(fmt::format("[Sim] {}: \"{}\" must be a whole number; using {}",
                                         file.path().string(), kPortKey, settings.controlPort));
    }
    return settings;
}

// The state must be loaded before the first token is posted, as it decides between keeping the
// stored token and making one.
MessagingSim::MessagingSim(const MessagingSimSettings& settings)
    : settings_(settings), random_(std::random_device{}()), journal_(kName), thread_(settings.manual) {
    LoadState();
    // generation_ then stays 0, so no token is delivered even if one was read from the file.
    if (settings_.tokenNeverArrives) return;
    const Reason reason = token_.empty() ? Reason::Issued : Reason::Restored;
    // The 0 ties this task to "no token has arrived yet": if a RefreshToken runs first,
    // generation_ is 1 and the task does nothing.
    thread_.Post(settings_.tokenDelay, [this, reason] { ChangeToken(reason, 0); });
}

MessagingSim::~MessagingSim() = default;

std::shared_ptr<MessagingSim> MessagingSim::Install(const MessagingSimSettings& settings) {
    auto simulator = std::make_shared<MessagingSim>(settings);
    firebase::messaging::Messaging::Install(simulator);
    return simulator;
}

std::filesystem::path MessagingSim::StatePath() {
    return SimFilePath(kName, ".state.json");
}

void MessagingSim::SetListener(std::shared_ptr<Listener> listener) {
    // Taken before mutex_, as in DeliverToken and Deliver; the reverse order could deadlock with
    // them.
    std::lock_guard delivery(deliveryMutex_);
    bool cached = false;
    {
        std::lock_guard lock(mutex_);
        listener_ = std::move(listener);
        // No arrived token has number 0, so the new listener counts as not having the current one,
        // whatever the previous listener got.
        listenerGeneration_ = 0;
        // Without a token there is nothing to post, as ChangeToken delivers it on arrival. Should
        // both post, the check in DeliverToken drops the second.
        cached = listener_ && generation_ > 0;
    }
    if (cached) thread_.Post(std::chrono::milliseconds::zero(), [this] { DeliverToken(); });
}

void MessagingSim::Subscribe(const std::string& topic, std::function<void(const TopicResult&)> completion) {
    // The name is not checked here but in AnswerTopic, so a bad one also fails after the delay and
    // on the simulator's thread. The topic is captured by value, since the caller's string may be
    // gone by then.
    thread_.Post(settings_.topicDelay,
                 [this, topic, completion = std::move(completion)] { AnswerTopic(true, topic, completion); });
}

void MessagingSim::Unsubscribe(const std::string& topic, std::function<void(const TopicResult&)> completion) {
    thread_.Post(settings_.topicDelay, [this, topic, completion = std::move(completion)] {
        AnswerTopic(false, topic, completion);
    });
}

std::string MessagingSim::Inject(Message message) {
    if (message.from.empty()) message.from = std::string(kSenderId);
    if (message.message_id.empty()) {
        // random_ is shared with NewToken, which draws from it on the simulator's thread, so the
        // draw needs the lock. The number is padded to 16 hex digits: 255 gives
        // "0:00000000000000ff".
        std::lock_guard lock(mutex_);
        message.message_id = fmt::format("0:{:016x}", random_());
    }
    // Copied out first, because the message moves into the task and may be delivered before this
    // returns.
    std::string id = message.message_id;
    thread_.Post(std::chrono::milliseconds::zero(),
                 [this, message = std::move(message)] { Deliver(message); });
    return id;
}

void MessagingSim::RefreshToken() {
    if (settings_.tokenNeverArrives) {
        engine::Log::Warning("[Sim] Messaging: no token to refresh, as the token never arrives");
        return;
    }
    // nullopt makes the change unconditional, unlike a timed refresh, which applies to one
    // generation only.
    thread_.Post(std::chrono::milliseconds::zero(), [this] { ChangeToken(Reason::Refreshed, std::nullopt); });
}

void MessagingSim::Advance(std::chrono::milliseconds step) {
    thread_.Advance(step);
}

bool MessagingSim::HasToken() const {
    std::lock_guard lock(mutex_);
    // Asks for arrival, not for token_: a token read from the file does not count until its delay
    // has passed.
    return generation_ > 0;
}

std::vector<std::string> MessagingSim::Topics() const {
    std::lock_guard lock(mutex_);
    return {topics_.begin(), topics_.end()};
}

bool MessagingSim::IsSubscribed(const std::string& topic) const {
    std::lock_guard lock(mutex_);
    return topics_.contains(topic);
}

bool MessagingSim::HasListener() const {
    std::lock_guard lock(mutex_);
    return listener_ != nullptr;
}

std::string_view MessagingSim::ReasonName(Reason reason) {
    switch (reason) {
        case Reason::Issued:
            return "issued";
        case Reason::Restored:
            return "restored";
        case Reason::Refreshed:
            return "refreshed";
    }
    return "refreshed";
}

// Runs on the simulator's thread for the start, a timed refresh and a requested one. State and
// file change under mutex_; journal, log and delivery follow after its release, because
// DeliverToken takes deliveryMutex_ first.
void MessagingSim::ChangeToken(Reason reason, std::optional<std::uint64_t> onlyGeneration) {
    std::string token;
    std::uint64_t generation = 0;
    {
        std::lock_guard lock(mutex_);
        // A refresh that came first has given the device its token already.
        if (onlyGeneration && *onlyGeneration != generation_) return;
        if (reason != Reason::Restored) token_ = NewToken();
        token = token_;
        generation = ++generation_;
        // Saved under the same lock as the change, so the file cannot mix this token with an older
        // set of topics.
        SaveState();
    }
    journal_.Append({{"event", "token"}, {"reason", ReasonName(reason)}, {"token", token}});
    engine::Log::Info(
        fmt::format("[Sim] Messaging: registration token {} ({})", ReasonName(reason), TokenPreview(token)));
    ScheduleRefresh(generation);
    DeliverToken();
}

// Each token starts its own timer, and an overtaken one finds a newer generation and stops. With a
// lifetime of 10 s, a first token at 0 s and a manual refresh at 4 s, the timer due at 10 s does
// nothing and the next one fires at 14 s.
void MessagingSim::ScheduleRefresh(std::uint64_t generation) {
    if (settings_.refreshAfter <= std::chrono::milliseconds::zero()) return;
    thread_.Post(settings_.refreshAfter, [this, generation] { ChangeToken(Reason::Refreshed, generation); });
}

void MessagingSim::DeliverToken() {
    std::lock_guard delivery(deliveryMutex_);
    std::shared_ptr<Listener> listener;
    std::string token;
    {
        std::lock_guard lock(mutex_);
        // Nothing to do without a listener, before the first token, or when this listener has the
        // current token already.
        if (!listener_ || generation_ == 0 || listenerGeneration_ == generation_) return;
        // Marked before the call: a listener may set another one from within it, and marking
        // afterwards would overwrite that reset to 0 and cost the new listener its token.
        listenerGeneration_ = generation_;
        // The copy keeps the listener alive through the call even if it replaces itself.
        listener = listener_;
        token = token_;
    }
    // mutex_ is free again, so the listener may call HasToken or Topics, which lock it.
    listener->OnTokenReceived(token);
}

void MessagingSim::AnswerTopic(bool subscribe, const std::string& topic, const Completion& completion) {
    TopicResult result;
    // The name is judged before the simulated failure, so a bad name gets its own error even when
    // all operations are set to fail. In both cases topics and file stay as they were.
    if (!IsValidTopicName(topic)) {
        result.error = fmt::format("\"{}\" is not a topic name: 1 to {} letters, digits and -_.~%",
                                   topic.substr(0, 64), kMaxTopicLength);
    } else if (settings_.failTopicOperations) {
        result.error = "the topic operation failed (simulated)";
    } else {
        std::lock_guard lock(mutex_);
        if (subscribe) {
            // Joining a topic twice, or leaving one never joined, changes nothing in the set and
            // still succeeds.
            topics_.insert(topic);
        } else {
            topics_.erase(topic);
        }
        SaveState();
        // Success means the change in memory; a file that cannot be written is only logged by
        // SaveState.
        result.succeeded = true;
    }
    nlohmann::ordered_json record = {{"event", subscribe ? "subscribe" : "unsubscribe"},
                                     {"topic", topic},
                                     {"succeeded", result.succeeded}};
    if (!result.succeeded) record["error"] = result.error;
    journal_.Append(record);
    // Last: the caller may let the simulator go once it has its answer.
    if (completion) completion(result);
}

void MessagingSim::Deliver(const Message& message) {
    std::lock_guard delivery(deliveryMutex_);
    std::shared_ptr<Listener> listener;
    std::string_view outcome = "delivered";
    {
        std::lock_guard lock(mutex_);
        const bool toTopic = message.from.starts_with(kTopicPrefix);
        // Membership counts at delivery, not at injection. It is tested before the listener, so an
        // unsubscribed topic gives "notSubscribed" even with no listener set. The prefix has 8
        // characters, so "/topics/news" is looked up as "news".
        if (toTopic && !topics_.contains(message.from.substr(kTopicPrefix.size()))) {
            outcome = "notSubscribed";
        } else if (!listener_) {
            outcome = "noListener";
        } else {
            listener = listener_;
        }
    }
    // Dropped messages are recorded too, and a delivered one before the listener sees it.
    journal_.Append(MessageRecord(message, outcome));
    if (listener) listener->OnMessage(message);
}

// The caller holds mutex_, which guards random_. The result has 22 + 7 + 134 = 163 characters, all
// of which IsPlausibleToken accepts when the file is read back.
std::string MessagingSim::NewToken() {
    // Both bounds are inclusive, hence the minus one: 64 characters give 0 to 63.
    std::uniform_int_distribution<std::size_t> pick(0, kTokenAlphabet.size() - 1);
    std::string token;
    for (int i = 0; i < 22; ++i)
        token += kTokenAlphabet[pick(random_)];
    token += ":APA91b";
    for (int i = 0; i < 134; ++i)
        token += kTokenAlphabet[pick(random_)];
    return token;
}

void MessagingSim::LoadState() {
    const std::filesystem::path path = StatePath();
    const std::optional<nlohmann::json> read = ReadStateFile(path, kMaxStateBytes);
    // With nothing to read, the device starts blank and without a warning.
    if (!read) return;
    const auto refuse = [&path](std::string_view reason) {
        engine::Log::Warning(fmt::format(
            "[Sim] Messaging: {}: {}; the device starts without a token or topics", path.string(), reason));
    };
    const nlohmann::json& state = *read;
    if (state.is_discarded()) return refuse("it cannot be read, is too large or is not JSON");
    if (!state.is_object()) return refuse("it is not a JSON object");
    const auto token = state.find("token");
    const auto topics = state.find("topics");
    // The type is tested before get_ref, which throws on anything but a string. An empty token is
    // valid: a topic joined before the first token arrives saves the state without one.
    if (token == state.end() || !token->is_string() ||
        !(token->get_ref<const std::string&>().empty() ||
          IsPlausibleToken(token->get_ref<const std::string&>())))
        return refuse("\"token\" must be a registration token or empty");
    if (topics == state.end() || !topics->is_array()) return refuse("\"topics\" must be a list");
    // Names are gathered aside and the members set only at the end, so one bad entry leaves both
    // token and topics empty, not half loaded.
    std::set<std::string> names;
    for (const nlohmann::json& topic : *topics) {
        if (!topic.is_string() || !IsValidTopicName(topic.get_ref<const std::string&>()))
            return refuse("\"topics\" must hold topic names");
        names.insert(topic.get<std::string>());
    }
    std::lock_guard lock(mutex_);
    token_ = token->get<std::string>();
    topics_ = std::move(names);
}

void MessagingSim::SaveState() const {
    const std::filesystem::path path = StatePath();
    // Without a path nothing is stored, and the state lives in memory alone.
    if (path.empty()) return;
    // The whole state is written each time, so a topic change rewrites the token as well.
    const nlohmann::ordered_json state = {{"token", token_}, {"topics", topics_}};
    if (WriteStateFile(path, state.dump(2) + "\n")) return;
    engine::Log::Error(fmt::format(
        "[Sim] Messaging: {} cannot be written ({}); the token and topics are kept for this run only",
        path.string(), std::strerror(errno)));
}

}  // namespace platform::sim
