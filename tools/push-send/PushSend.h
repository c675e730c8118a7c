#pragma once
// What push-send asks of the game's messaging control: the message as JSON, sent with POST /send
// to 127.0.0.1, and the outcome in words for a person. Any thread.
#include <map>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

namespace push_send {

struct PushMessage {
    std::string title;
    std::string body;
    std::map<std::string, std::string> data;
    std::string topic;  // empty: to the device itself
    std::string from;   // empty: the control's sender
};

// "key=value" into its parts (the value may hold more '='); none for a word without '=' or with an
// empty key.
std::optional<std::pair<std::string, std::string>> ParseDataEntry(const std::string& entry);

// The body of POST /send: only the fields that are set.
nlohmann::json RequestBody(const PushMessage& message);

struct SendOutcome {
    bool sent = false;
    std::string text;  // what to tell the person: the message's id and notes, or why it failed
};

// Sends `message` to the control on 127.0.0.1:`port`.
SendOutcome Send(int port, const PushMessage& message);

}  // namespace push_send
