#pragma once
// A blocking HTTP/1.1 client for the simulators that speak to a server (the remote-config fetch, the
// analytics uploads): one request at a time from the calling thread, bounded by its time-outs, over
// http:// only. Natively it is cpp-httplib's client (HttpClientNative.cpp); in a browser it is
// emscripten's fetch (HttpClientWeb.cpp), which the build picks instead.
// Send: the caller's thread, which must not be a browser's main thread (a request there cannot
// block). Cancel: any thread.
#include <chrono>
#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace platform::sim {

using HttpHeaders = std::vector<std::pair<std::string, std::string>>;

struct HttpRequest {
    std::string method = "GET";
    std::string url;  // http://host[:port][/path][?query]; an IPv6 host in brackets
    HttpHeaders headers;
    std::string body;
    std::string contentType;  // of the body; sent when not empty
    std::chrono::milliseconds connectTimeout{5000};
    std::chrono::milliseconds timeout{5000};  // for sending the request and for each wait for the answer
    std::size_t maxBodyBytes = 0;             // a longer answer fails with TooLarge; 0: no limit
};

enum class HttpError {
    None,
    BadUrl,             // not an http:// URL
    Connection,         // refused, or no route to the host
    ConnectionTimeout,  // no connection within connectTimeout
    Timeout,            // no (whole) answer in time
    Closed,             // the server hung up before a whole answer came
    Write,              // the request could not be sent
    TooLarge,           // the answer's body is longer than maxBodyBytes
    Cancelled,          // Cancel was called
    Other,
};

struct HttpResponse {
    HttpError error = HttpError::None;
    std::string errorText;  // what went wrong, in words for the log; empty with an answer
    int status = 0;         // the answer's HTTP status; 0 without an answer
    HttpHeaders headers;
    std::string body;

    explicit operator bool() const { return error == HttpError::None; }
    // The first header of that name (in any case); empty when there is none.
    std::string Header(std::string_view name) const;
};

class HttpClient {
public:
    HttpClient();
    ~HttpClient();
    HttpClient(const HttpClient&) = delete;  // deleted on purpose: Cancel reaches the request in flight
    HttpClient& operator=(const HttpClient&) = delete;

    HttpResponse Send(const HttpRequest& request);
    // Ends the request in flight as soon as the transport lets it, and makes every later Send fail
    // with Cancelled.
    void Cancel();

private:
    class Transport;  // the implementation's state: the request in flight, the cancel mark
    std::unique_ptr<Transport> transport_;
};

// The parts of an http:// URL; nothing for anything else.
struct HttpUrl {
    std::string host;  // an IPv6 address without its brackets
    int port = 80;
    std::string target;  // the path and query, "/" at least
};
bool SplitHttpUrl(std::string_view url, HttpUrl& parts);

// "3 s", "0.2 s": how the error texts give a time-out.
std::string TimeoutText(std::chrono::milliseconds timeout);

}  // namespace platform::sim
