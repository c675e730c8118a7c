// remoteconfig-server: serves one remote-config template file at /template on 127.0.0.1, as
// Firebase serves a project's template, for the game's simulated Remote Config. Each answer
// carries an ETag made from the file's content, a request whose If-None-Match names it gets 304,
// and an edit of the file is served at the next request. Every request answered is printed.
#include <httplib.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>

#include <fmt/format.h>
#include <CLI/CLI.hpp>

#include "TemplateFile.h"
#include "common/ConsoleLine.h"
#include "common/LoopbackCors.h"

namespace {

constexpr const char* kHost = "127.0.0.1";
constexpr const char* kPath = "/template";

// A problem text alone does not mean failure: `readable` is tested first, because a readable
// template that does not parse is still served and only earns a warning.
void Describe(const remoteconfig_server::TemplateSnapshot& snapshot, const std::string& file) {
    if (!snapshot.readable) {
        tools::PrintLine(fmt::format("{}: {}; requests get 503", file, snapshot.problem));
    } else if (!snapshot.problem.empty()) {
        tools::PrintLine(fmt::format("{}: served with ETag {}, but the game will refuse it: {}", file,
                                     snapshot.etag, snapshot.problem));
    } else {
        tools::PrintLine(fmt::format("{}: served with ETag {}", file, snapshot.etag));
    }
}

}  // namespace

int main(int argc, char** argv) {
    CLI::App app{
        "remoteconfig-server: serves a remote-config template to the game's simulated Firebase "
        "Remote Config over loopback HTTP"};
    std::string file;
    int port = 8787;
    // ExistingFile is checked only here, at the start. If the file disappears later, the snapshot
    // becomes unreadable and requests get 503.
    app.add_option("--template", file, "The template: a JSON object of key to text value")
        ->required()
        ->check(CLI::ExistingFile);
    app.add_option("--port", port, "The port on 127.0.0.1 (0: a free one, printed at the start)")
        ->check(CLI::Range(0, 65535));
    CLI11_PARSE(app, argc, argv);

    remoteconfig_server::TemplateFile templateFile(file);
    // This first call reads the file, so its state is printed before any request; a request that
    // finds the file unchanged then uses the kept snapshot.
    Describe(templateFile.Current(), file);

    httplib::Server server;
    // A browser lets a page of another origin send If-None-Match and read ETag only when CORS
    // headers allow both.
    tools::AllowLoopbackPages(server, "If-None-Match", "ETag");
    // httplib runs handlers on worker threads. Current locks and returns a copy, so the body and
    // ETag used here belong together even if another request rereads the file meanwhile. The
    // captured references stay valid because main blocks in listen_after_bind.
    server.Get(kPath, [&](const httplib::Request& request, httplib::Response& response) {
        bool reloaded = false;
        const remoteconfig_server::TemplateSnapshot snapshot = templateFile.Current(&reloaded);
        if (reloaded) Describe(snapshot, file);
        // no-cache lets a client keep the answer but makes it ask again before each use, which is
        // what brings If-None-Match here.
        response.set_header("Cache-Control", "no-cache");
        if (!snapshot.readable) {
            // Leaves before the ETag header is set, since an unreadable snapshot has none.
            response.status = 503;
            response.set_content(snapshot.problem + "\n", "text/plain");
            return;
        }
        // Set before the comparison so that a 304 carries the ETag too; the 304 then returns
        // without a body.
        response.set_header("ETag", snapshot.etag);
        if (remoteconfig_server::MatchesETag(request.get_header_value("If-None-Match"), snapshot.etag)) {
            response.status = 304;
            return;
        }
        response.set_content(snapshot.body, "application/json");
    });
    // Prints one line for each answer, for example `GET /template If-None-Match: - -> 200 ETag
    // "...", 120 bytes`. The byte count is left out for other statuses, and the ETag when the
    // answer has none.
    server.set_logger([](const httplib::Request& request, const httplib::Response& response) {
        const std::string ifNoneMatch = request.get_header_value("If-None-Match");
        const std::string etag = response.get_header_value("ETag");
        tools::PrintLine(fmt::format(
            "{} {} If-None-Match: {} -> {}{}{}", request.method, request.path,
            ifNoneMatch.empty() ? "-" : ifNoneMatch, response.status, etag.empty() ? "" : " ETag " + etag,
            response.status == 200 ? fmt::format(", {} bytes", response.body.size()) : ""));
    });

    // bind_to_any_port returns the port it chose, bind_to_port only a success flag; both are
    // brought to one form, a positive port or -1. The messages below print `bound`, because `port`
    // may be 0.
    const int bound =
        port == 0 ? server.bind_to_any_port(kHost) : (server.bind_to_port(kHost, port) ? port : -1);
    if (bound <= 0) {
        std::fprintf(stderr, "remoteconfig-server: cannot listen on %s:%d (%s)\n", kHost, port,
                     std::strerror(errno));
        return 1;
    }
    tools::PrintLine(
        fmt::format("serving {} at http://{}:{}{} (Ctrl-C stops it)", file, kHost, bound, kPath));
    tools::PrintLine(fmt::format("the game fetches it with: scripts/run --remote-config http://{}:{}{}",
                                 kHost, bound, kPath));
    // Blocks until the server stops. Binding was done apart from it so that the real address could
    // be printed first.
    return server.listen_after_bind() ? 0 : 1;
}
