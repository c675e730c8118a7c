/*
 * Lets a person drive the simulated messaging over HTTP on the loopback address. A request first
 * passes the pre-routing handler, which refuses a foreign host or a POST that is not JSON, and
 * then reaches its route. The send route turns the body into a message with ParseSendRequest and
 * hands it to MessagingSim, which delivers it later on its own thread; the other routes ask for a
 * new token or report the state. Errors the library raises itself get a JSON body from the error
 * handler.
 */
#include "platform/firebase/sim/MessagingControl.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <iterator>
#include <optional>

#include <fmt/format.h>
#include <httplib.h>
#include <nlohmann/json.hpp>

#include <sys/socket.h>

#include "engine/core/Log.h"
#include "platform/firebase/sim/MessagingSim.h"

namespace platform::sim {
namespace {
using firebase::messaging::Message;
using firebase::messaging::Notification;

constexpr const char* kJson = "application/json";
// A field added here must also be read in ParseSendRequest and named in its "unknown field" text.
constexpr std::string_view kKnownFields[] = {"title", "body", "data", "topic", "from"};
constexpr std::size_t kMaxDataEntries = 100;

void Answer(httplib::Response& response, int status, const nlohmann::json& body) {
    response.status = status;
    response.set_content(body.dump(), kJson);
}

void Refuse(httplib::Response& response, int status, const std::string& why) {
    Answer(response, status, {{"error", why}});
}

// The host part of a Host header: "127.0.0.1:8789" -> "127.0.0.1".
std::string_view HostName(std::string_view host) {
    // Without a colon rfind gives npos and substr returns the whole text, so "localhost" stays
    // "localhost".
    return host.substr(0, host.rfind(':'));
}

bool IsLoopbackHost(std::string_view host) {
    const std::string_view name = HostName(host);
    return host.empty() || name == "127.0.0.1" || name == "localhost";
}

bool IsJson(const httplib::Request& request) {
    const std::string type = request.get_header_value("Content-Type");
    // The semicolon lets parameters through, as in "application/json; charset=utf-8", but not a
    // longer type name such as "application/jsonl".
    return type == kJson || type.starts_with(std::string(kJson) + ";");
}

// A text field of the request; false with `why` when it is there and is not a text.
bool ReadText(const nlohmann::json& request, const char* field, std::optional<std::string>& value,
              std::string& why) {
    const auto found = request.find(field);
    // An absent field is no error: `value` stays empty, which the caller tells apart from an empty
    // text. A JSON null is present and not a string, so it is refused.
    if (found == request.end()) return true;
    if (!found->is_string()) {
        why = fmt::format("\"{}\" must be a text", field);
        return false;
    }
    value = found->get<std::string>();
    return true;
}

}  // namespace

std::variant<Message, std::string> ParseSendRequest(std::string_view body) {
    // The last argument turns exceptions off; malformed input comes back as a discarded value,
    // tested next.
    const nlohmann::json request = nlohmann::json::parse(body, nullptr, false);
    if (request.is_discarded()) return std::string("the body is not JSON");
    if (!request.is_object()) return std::string("the body must be a JSON object");
    for (const auto& [key, ignored] : request.items()) {
        // A misspelt field such as "titel" is refused, where ignoring it would send a message
        // without its title.
        if (std::find(std::begin(kKnownFields), std::end(kKnownFields), key) == std::end(kKnownFields))
            return fmt::format("unknown field \"{}\" (known: title, body, data, topic, from)",
                               key.substr(0, 64));
    }
    std::optional<std::string> title, text, topic, from;
    std::string why;
    // The chain stops at the first field of the wrong type, so `why` speaks of that one.
    if (!ReadText(request, "title", title, why) || !ReadText(request, "body", text, why) ||
        !ReadText(request, "topic", topic, why) || !ReadText(request, "from", from, why))
        return why;

    Message message;
    if (const auto data = request.find("data"); data != request.end()) {
        if (!data->is_object()) return std::string("\"data\" must be an object of texts");
        // 100 entries are accepted, 101 are refused.
        if (data->size() > kMaxDataEntries)
            return fmt::format("\"data\" holds more than {} entries", kMaxDataEntries);
        for (const auto& [key, value] : data->items()) {
            if (key.empty()) return std::string("\"data\" has an empty key");
            if (!value.is_string())
                return fmt::format("\"data\".\"{}\" must be a text, as FCM's data values are",
                                   key.substr(0, 64));
            message.data.emplace(key, value.get<std::string>());
        }
    }
    // Both fields end up in message.from, so only one of them can count.
    if (topic && from) return std::string("give \"topic\" or \"from\", not both");
    if (topic && !IsValidTopicName(*topic))
        return std::string("\"topic\" must be 1 to 900 letters, digits and -_.~%");
    if (from && from->empty()) return std::string("\"from\" must not be empty");
    // This asks whether the fields are there, not whether they hold text: {"title": ""} passes,
    // {"data": {}} alone does not.
    if (!title && !text && message.data.empty())
        return std::string("a message needs a \"title\", a \"body\" or \"data\"");

    // One of the two is enough for a notification, the other becoming empty; a message with data
    // alone has no notification at all.
    if (title || text) message.notification = Notification{title.value_or(""), text.value_or("")};
    // "news" becomes "/topics/news", the form by which the send route and MessagingSim::Deliver
    // recognise a topic message.
    if (topic) message.from = fmt::format("{}{}", MessagingSim::kTopicPrefix, *topic);
    // A "from" that itself begins with the topic prefix is treated as a topic message too. With
    // neither field, Inject fills in the sender.
    if (from) message.from = *from;
    return message;
}

// Options, limits and routes are set before the port is bound and the thread starts, so the first
// request finds them in place. Binding happens here and not on the thread, so ok() and port() are
// settled when the constructor returns.
MessagingControl::MessagingControl(std::shared_ptr<MessagingSim> messaging, int port)
    : messaging_(std::move(messaging)), server_(std::make_unique<httplib::Server>()) {
    // The library's default also sets SO_REUSEPORT, with which a second game would share the port
    // and get half of the requests; only the address is reused, for a quick restart.
    server_->set_socket_options([](socket_t socket) {
        int yes = 1;
        ::setsockopt(socket, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof(yes));
    });
    server_->set_payload_max_length(kMaxBodyBytes);
    server_->set_read_timeout(5, 0);
    server_->set_write_timeout(5, 0);
    AddRoutes();
    port_ = port == 0 ? server_->bind_to_any_port(kHost) : (server_->bind_to_port(kHost, port) ? port : -1);
    if (port_ <= 0) {
        problem_ = fmt::format("cannot listen on {}:{} ({})", kHost, port, std::strerror(errno));
        // Zero makes ok() false. The thread is not started, which the destructor recognises by its
        // not being joinable.
        port_ = 0;
        return;
    }
    // The thread gets the bare server pointer; the destructor joins it before server_ is released.
    thread_ = std::thread([server = server_.get()] { server->listen_after_bind(); });
    // stop() does nothing before the server runs, and the join would wait for ever.
    for (int i = 0; i < 5000 && !server_->is_running(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

MessagingControl::~MessagingControl() {
    if (!thread_.joinable()) return;
    // listen_after_bind returns only once the server is stopped, so the join has to come second.
    server_->stop();
    thread_.join();
}

std::string MessagingControl::Url() const {
    // After a failed start the port reads 0, so ask ok() before using this.
    return fmt::format("http://{}:{}", kHost, port_);
}

void MessagingControl::AddRoutes() {
    server_->set_pre_routing_handler([](const httplib::Request& request, httplib::Response& response) {
        if (!IsLoopbackHost(request.get_header_value("Host"))) {
            Refuse(response, 403, "only requests to 127.0.0.1 are answered");
            return httplib::Server::HandlerResponse::Handled;
        }
        // Checked on the header: the body is not yet read here.
        if (request.method == "POST" && !IsJson(request)) {
            Refuse(response, 415, "the body must be application/json");
            return httplib::Server::HandlerResponse::Handled;
        }
        return httplib::Server::HandlerResponse::Unhandled;
    });
    server_->set_error_handler([](const httplib::Request&, httplib::Response& response) {
        // Refuse has already given its answers a body, which must stay. What the library rejects,
        // such as an unknown path (404), arrives without one.
        if (!response.body.empty()) return;
        const std::string why = response.status == 413
                                    ? fmt::format("the body is over {} bytes", kMaxBodyBytes)
                                    : fmt::format("HTTP {}", response.status);
        Refuse(response, response.status, why);
    });
    server_->Post("/send", [this](const httplib::Request& request, httplib::Response& response) {
        std::variant<Message, std::string> parsed = ParseSendRequest(request.body);
        if (const std::string* why = std::get_if<std::string>(&parsed)) return Refuse(response, 400, *why);
        Message& message = std::get<Message>(parsed);
        // The sender is read before Inject, which takes the message over.
        const bool toTopic = message.from.starts_with(MessagingSim::kTopicPrefix);
        // True as well for a message that goes to no topic. It is the state at this moment;
        // Deliver checks again on the simulator's thread, and a topic change in between can alter
        // the outcome.
        const bool subscribed =
            !toTopic || messaging_->IsSubscribed(message.from.substr(MessagingSim::kTopicPrefix.size()));
        const std::string id = messaging_->Inject(std::move(message));
        engine::Log::Info(fmt::format("[Sim] Messaging: the control sent message {}", id));
        Answer(response, 200, {{"messageId", id}, {"subscribed", subscribed}});
    });
    server_->Post("/token/refresh", [this](const httplib::Request&, httplib::Response& response) {
        // RefreshToken would only log a warning here, so the caller is told instead of getting a
        // 200 for nothing.
        if (messaging_->settings().tokenNeverArrives)
            return Refuse(response, 409, "the device never gets a token (tokenNeverArrives)");
        messaging_->RefreshToken();
        // The token change is only queued at this point, hence "refreshing" and not "refreshed".
        Answer(response, 200, {{"refreshing", true}});
    });
    server_->Get("/status", [this](const httplib::Request&, httplib::Response& response) {
        Answer(response, 200,
               {{"token", messaging_->HasToken()},
                {"listener", messaging_->HasListener()},
                {"topics", messaging_->Topics()}});
    });
}

}  // namespace platform::sim
