// analytics-collector: receives the batches of events that the game's simulated analytics services
// upload, on 127.0.0.1, and keeps each event once as a JSON line of its output file, so that a
// person can watch a session's events arrive (tail -f the file). Every batch answered is printed.
#include <httplib.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

#include <fmt/format.h>
#include <CLI/CLI.hpp>

#include "CollectorLog.h"
#include "CollectorRoutes.h"
#include "common/ConsoleLine.h"

namespace {

constexpr const char* kHost = "127.0.0.1";

}  // namespace

int main(int argc, char** argv) {
    CLI::App app{
        "analytics-collector: receives the game's analytics batches over loopback HTTP and keeps each "
        "event once as a JSON line"};
    std::string out = "events.jsonl";
    int port = 8788;
    app.add_option("--out", out, "The JSON-lines file the events go to (appended; its ids are known again)");
    app.add_option("--port", port, "The port on 127.0.0.1 (0: a free one, printed at the start)")
        ->check(CLI::Range(0, 65535));
    CLI11_PARSE(app, argc, argv);

    analytics_collector::CollectorLog log(out);
    if (!log.ok()) {
        std::fprintf(stderr, "analytics-collector: cannot open %s (%s)\n", out.c_str(),
                     log.problem().c_str());
        return 1;
    }
    httplib::Server server;
    analytics_collector::AddRoutes(
        server, log, [](const std::string& service, const analytics_collector::BatchResult& result) {
            tools::PrintLine(fmt::format(
                "{}: {} new, {} repeated{}", service, result.stored, result.repeats,
                result.problems.empty() ? "" : fmt::format(", {} refused", result.problems.size())));
        });
    const int bound =
        port == 0 ? server.bind_to_any_port(kHost) : (server.bind_to_port(kHost, port) ? port : -1);
    if (bound <= 0) {
        std::fprintf(stderr, "analytics-collector: cannot listen on %s:%d (%s)\n", kHost, port,
                     std::strerror(errno));
        return 1;
    }
    tools::PrintLine(
        fmt::format("collecting at http://{}:{}{} into {} ({} events already there; Ctrl-C stops it)", kHost,
                    bound, analytics_collector::kBatchPath, out, log.size()));
    return server.listen_after_bind() ? 0 : 1;
}
