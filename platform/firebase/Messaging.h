#pragma once
// Firebase Cloud Messaging, shaped like the vendor's C++ SDK (firebase::messaging): the app sets a
// listener, which receives the device's registration token (again whenever the service refreshes
// it) and every message that arrives while the app runs; topics are subscribed and unsubscribed
// by name. The listener is called on an SDK thread and kept alive by the service while it is set;
// a token issued before any listener was set is delivered once one is, as the SDK caches it.
// Any thread.
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>

namespace platform::firebase::messaging {

// The display part of a message ("notification" in the FCM payload).
struct Notification {
    std::string title;
    std::string body;
};

struct Message {
    std::string from;  // the sender: a project's sender id or "/topics/<name>"
    std::string message_id;
    std::map<std::string, std::string> data;   // the message's key-value payload
    std::optional<Notification> notification;  // absent for a data-only message
};

class Listener {
public:
    virtual ~Listener() = default;
    virtual void OnMessage(const Message& message) = 0;
    virtual void OnTokenReceived(const std::string& token) = 0;
};

// How a topic operation ended.
struct TopicResult {
    bool succeeded = false;
    std::string error;  // why it failed; empty on success
};

class Messaging {
public:
    virtual ~Messaging() = default;

    // Replaces the listener; nullptr removes it. Once this returns, the previous listener is not
    // called again.
    virtual void SetListener(std::shared_ptr<Listener> listener) = 0;
    // `completion` runs once, on an SDK thread. Topic names are 1 to 900 characters of letters,
    // digits and -_.~% as FCM allows; any other is refused.
    virtual void Subscribe(const std::string& topic, std::function<void(const TopicResult&)> completion) = 0;
    virtual void Unsubscribe(const std::string& topic,
                             std::function<void(const TopicResult&)> completion) = 0;

    // The installed implementation; without one, a device without messaging: no token, no
    // message, and every topic operation fails at once. Never null.
    static std::shared_ptr<Messaging> Get();
    // Every later Get answers `implementation`; nullptr puts the default back.
    static void Install(std::shared_ptr<Messaging> implementation);
};

}  // namespace platform::firebase::messaging
