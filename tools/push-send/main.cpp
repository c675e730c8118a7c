// push-send: sends one push message to the game while it runs, through the local control of its
// simulated Cloud Messaging on 127.0.0.1, as the FCM service would deliver one. Exits 0 once the
// game took the message, 1 when nothing listens or the game refused it (with the reason).
#include <cstdio>
#include <string>
#include <vector>

#include <CLI/CLI.hpp>

#include "PushSend.h"

int main(int argc, char** argv) {
    CLI::App app{"push-send: sends a push message to the running game's messaging control"};
    int port = 8789;
    push_send::PushMessage message;
    std::vector<std::string> data;
    app.add_option("--port", port, "The control's port on 127.0.0.1, as the game printed it")
        ->check(CLI::Range(1, 65535));
    app.add_option("--title", message.title, "The notification's title");
    app.add_option("--body", message.body, "The notification's text");
    app.add_option("--topic", message.topic, "Send to this topic (the game gets it only when it joined it)");
    app.add_option("--from", message.from, "The sender the game sees (else the simulated project's)");
    app.add_option("--data", data, "A key=value entry of the message's data; may be given more than once")
        ->check([](const std::string& entry) {
            return push_send::ParseDataEntry(entry) ? std::string() : "--data needs key=value";
        });
    CLI11_PARSE(app, argc, argv);
    for (const std::string& entry : data) {
        auto [key, value] = *push_send::ParseDataEntry(entry);
        message.data[key] = value;
    }

    const push_send::SendOutcome outcome = push_send::Send(port, message);
    std::fprintf(outcome.sent ? stdout : stderr, "push-send: %s\n", outcome.text.c_str());
    return outcome.sent ? 0 : 1;
}
