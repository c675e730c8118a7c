/*
 * Turns a PushMessage into JSON, posts it to the control on the loopback address and puts the
 * result into words. Send calls RequestBody, then tells three endings apart: no HTTP answer, a
 * status other than 200, and acceptance. ParseDataEntry stands apart from that path; callers use
 * it beforehand to fill the message's data. Nothing is shared between calls, since each Send makes
 * its own client.
 */
#include "PushSend.h"

#include <fmt/format.h>
#include <httplib.h>
#include <nlohmann/json.hpp>

namespace push_send {
namespace {
constexpr const char* kHost = "127.0.0.1";
constexpr time_t kConnectSeconds = 3;
constexpr time_t kReadSeconds = 10;

// The control's reason from a refusal's body, else the body itself.
std::string Reason(const std::string& body) {
    // With false as the last argument, malformed JSON gives a discarded value instead of an
    // exception; is_object() is then false and the raw body is used.
    const nlohmann::json answer = nlohmann::json::parse(body, nullptr, false);
    if (answer.is_object() && answer.contains("error") && answer["error"].is_string())
        return answer["error"].get<std::string>();
    // The cut at 200 bytes keeps a long error page from filling the terminal.
    return body.empty() ? "no reason given" : body.substr(0, 200);
}
}  // namespace

std::optional<std::pair<std::string, std::string>> ParseDataEntry(const std::string& entry) {
    // Splits at the first '=', so "a=b=c" gives "a" and "b=c", and "a=" gives an empty value.
    const std::size_t equals = entry.find('=');
    if (equals == std::string::npos || equals == 0) return std::nullopt;
    return std::pair{entry.substr(0, equals), entry.substr(equals + 1)};
}

nlohmann::json RequestBody(const PushMessage& message) {
    // Starting from an object makes a message with no fields set go out as {} and not as null.
    nlohmann::json body = nlohmann::json::object();
    if (!message.title.empty()) body["title"] = message.title;
    if (!message.body.empty()) body["body"] = message.body;
    if (!message.data.empty()) body["data"] = message.data;
    if (!message.topic.empty()) body["topic"] = message.topic;
    if (!message.from.empty()) body["from"] = message.from;
    return body;
}

SendOutcome Send(int port, const PushMessage& message) {
    httplib::Client client(kHost, port);
    client.set_connection_timeout(kConnectSeconds, 0);
    client.set_read_timeout(kReadSeconds, 0);
    const httplib::Result result = client.Post("/send", RequestBody(message).dump(), "application/json");
    // The result is empty only when no HTTP response arrived, such as a refused connection or a
    // timeout; an error status still counts as a result.
    if (!result)
        return {false, fmt::format("nothing answers on {}:{} ({}); is the game running? It prints "
                                   "\"push control: http://127.0.0.1:PORT\" once it listens",
                                   kHost, port, httplib::to_string(result.error()))};
    if (result->status != 200)
        return {false, fmt::format("the game refused the message (HTTP {}): {}", result->status,
                                   Reason(result->body))};
    const nlohmann::json answer = nlohmann::json::parse(result->body, nullptr, false);
    const std::string id = answer.is_object() ? answer.value("messageId", "?") : "?";
    std::string text = fmt::format("sent message {}", id);
    // A missing "subscribed" counts as true, so the note appears only when the control says false.
    if (answer.is_object() && answer.value("subscribed", true) == false)
        text += fmt::format("; the device has not joined the topic \"{}\", so the game does not get it",
                            message.topic);
    return {true, text};
}

}  // namespace push_send
