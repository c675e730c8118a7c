#pragma once
// The local control of the simulated Cloud Messaging: a small HTTP server on 127.0.0.1 through which
// a person (tools/push-send) sends messages to the running game, as the FCM service would.
//   POST /send           {"title": ..., "body": ..., "data": {"k": "v"}, "topic": ..., "from": ...}
//                        (every field optional, at least one of title, body and data) injects a
//                        message and answers {"messageId": ...}; a message to a topic the device has
//                        not joined answers "subscribed": false and is not shown
//   POST /token/refresh  the service replaces the device's token
//   GET  /status         {"token": true, "listener": true, "topics": [...]}: whether there is a token,
//                        never the token itself
// Refused with a JSON {"error": ...}: a malformed request (400), a body over kMaxBodyBytes (413), a
// POST that is not application/json, body or not (415, which keeps web pages from posting to it) and a Host
// that is not the loopback address (403, against DNS rebinding). Any thread; the server has its own.
#include <memory>
#include <string>
#include <string_view>
#include <thread>
#include <variant>

#include "platform/firebase/Messaging.h"

namespace httplib {
class Server;
}

namespace platform::sim {

class MessagingSim;

// A message read from the body of POST /send; the reason when it cannot be read.
std::variant<firebase::messaging::Message, std::string> ParseSendRequest(std::string_view body);

class MessagingControl {
public:
    static constexpr std::size_t kMaxBodyBytes = 64 * 1024;
    static constexpr const char* kHost = "127.0.0.1";

    // Listens on 127.0.0.1:`port` (0: a free port) for `messaging`; when the port cannot be had,
    // ok() is false and problem() says why.
    MessagingControl(std::shared_ptr<MessagingSim> messaging, int port);
    // Stops listening and waits for the requests under way.
    ~MessagingControl();
    MessagingControl(const MessagingControl&) = delete;  // deleted on purpose: owns a thread and a port
    MessagingControl& operator=(const MessagingControl&) = delete;

    bool ok() const { return port_ > 0; }
    int port() const { return port_; }
    const std::string& problem() const { return problem_; }
    // "http://127.0.0.1:PORT"
    std::string Url() const;

private:
    void AddRoutes();

    std::shared_ptr<MessagingSim> messaging_;
    std::unique_ptr<httplib::Server> server_;
    int port_ = 0;
    std::string problem_;
    std::thread thread_;
};

}  // namespace platform::sim
