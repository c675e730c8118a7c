// web-serve: serves a folder (the browser build's page) on 127.0.0.1 and prints the one line
// "Tonkle is served at http://127.0.0.1:PORT/". Answers carry the cross-origin isolation headers
// that a page with threads needs, no-cache, and the MIME types of the page's files; nothing outside
// the folder is served.
#include <httplib.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

#include <CLI/CLI.hpp>

#include "StaticSite.h"

int main(int argc, char** argv) {
    CLI::App app{"web-serve: serves a folder over HTTP on 127.0.0.1 for a browser"};
    std::string folder;
    int port = 8000;
    app.add_option("folder", folder, "The folder to serve (its index.html is the page)")
        ->required()
        ->check(CLI::ExistingDirectory);
    app.add_option("--port", port, "The port on 127.0.0.1 (0: a free one)")->check(CLI::Range(0, 65535));
    CLI11_PARSE(app, argc, argv);

    constexpr const char* kHost = "127.0.0.1";
    const web_serve::StaticSite site(folder);
    httplib::Server server;
    site.Install(server);
    const int bound =
        port == 0 ? server.bind_to_any_port(kHost) : (server.bind_to_port(kHost, port) ? port : -1);
    if (bound <= 0) {
        std::fprintf(stderr, "web-serve: cannot listen on %s:%d (%s)\n", kHost, port, std::strerror(errno));
        return 1;
    }
    std::printf("Tonkle is served at http://%s:%d/\n", kHost, bound);
    std::fflush(stdout);
    return server.listen_after_bind() ? 0 : 1;
}
