#pragma once
// Lets the game's page in a browser, served from another port of this machine, call a small server
// of tools/: a request whose Origin is a page on 127.0.0.1 or localhost gets that origin back in
// Access-Control-Allow-Origin, and its preflight (OPTIONS) is answered with the methods and headers
// the game sends. Pages from anywhere else get no such header, so a browser keeps them out.
#include <string>
#include <string_view>

#include <httplib.h>

namespace tools {

// Whether `origin` is an http page on this machine: http://127.0.0.1 or http://localhost, with or
// without a port.
inline bool IsLoopbackOrigin(std::string_view origin) {
    for (std::string_view host :
         {std::string_view("http://127.0.0.1"), std::string_view("http://localhost")}) {
        if (origin.substr(0, host.size()) != host) continue;
        std::string_view rest = origin.substr(host.size());
        if (rest.empty()) return true;
        if (rest.front() != ':' || rest.size() == 1 || rest.size() > 6) return false;
        for (char c : rest.substr(1))
            if (c < '0' || c > '9') return false;
        return true;
    }
    return false;
}

// Answers cross-origin requests from loopback pages. `requestHeaders` are those the page may send
// (e.g. "Content-Type, If-None-Match"), `exposedHeaders` those it may read (e.g. "ETag").
inline void AllowLoopbackPages(httplib::Server& server, std::string requestHeaders,
                               std::string exposedHeaders) {
    server.Options(".*", [requestHeaders](const httplib::Request& request, httplib::Response& response) {
        if (!IsLoopbackOrigin(request.get_header_value("Origin"))) {
            response.status = 403;
            return;
        }
        response.status = 204;
        response.set_header("Access-Control-Allow-Methods", "GET, POST");
        response.set_header("Access-Control-Allow-Headers", requestHeaders);
        response.set_header("Access-Control-Max-Age", "600");
    });
    server.set_post_routing_handler(
        [exposedHeaders](const httplib::Request& request, httplib::Response& response) {
            const std::string origin = request.get_header_value("Origin");
            response.set_header("Vary", "Origin");
            if (!IsLoopbackOrigin(origin)) return;
            response.set_header("Access-Control-Allow-Origin", origin);
            if (!exposedHeaders.empty()) response.set_header("Access-Control-Expose-Headers", exposedHeaders);
        });
}

}  // namespace tools
