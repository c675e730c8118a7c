// The HTTP client on cpp-httplib's blocking client: a connection per request, no redirects followed.
#include <httplib.h>

#include <mutex>

#include <fmt/format.h>

#include "platform/sim/HttpClient.h"

namespace platform::sim {

// The mutex guards both fields. active points at a local of Send, so it may be used only under the
// lock, and cancelled is never reset, which is why it also stops later requests.
class HttpClient::Transport {
public:
    std::mutex mutex;
    bool cancelled = false;
    httplib::ClientImpl* active = nullptr;  // the request in flight, for Cancel
};

namespace {

HttpResponse Failed(HttpError error, std::string text) {
    HttpResponse response;
    response.error = error;
    response.errorText = std::move(text);
    return response;
}

HttpResponse Cancelled() {
    return Failed(HttpError::Cancelled, "the request was cancelled");
}

// Called only once Send has ruled out a cancel and an oversized body, since both can also surface
// as httplib errors. elapsed is needed because Error::Read does not tell a time-out from a
// hang-up.
HttpResponse FromError(httplib::Error error, const HttpUrl& url, const HttpRequest& request,
                       std::chrono::steady_clock::duration elapsed) {
    switch (error) {
        case httplib::Error::Connection:
            return Failed(
                HttpError::Connection,
                fmt::format("the connection to {}:{} was refused or cannot be made", url.host, url.port));
        case httplib::Error::ConnectionTimeout:
            return Failed(HttpError::ConnectionTimeout, fmt::format("no connection within the time-out of {}",
                                                                    TimeoutText(request.connectTimeout)));
        // The threshold is nine tenths of the time-out: with 5000 ms, a read that fails after 4500
        // ms counts as Timeout and one after 1000 ms as Closed. elapsed covers the whole send,
        // connecting included.
        case httplib::Error::Read:
            // A read that waited out the time-out, or a server that hung up.
            if (elapsed * 10 >= request.timeout * 9)
                return Failed(HttpError::Timeout, fmt::format("no answer within the time-out of {}",
                                                              TimeoutText(request.timeout)));
            return Failed(HttpError::Closed, "the connection closed before a whole answer came");
        case httplib::Error::Write:
            return Failed(HttpError::Write, "the request could not be sent");
        default:
            return Failed(HttpError::Other,
                          fmt::format("the request failed ({})", httplib::to_string(error)));
    }
}

}  // namespace

HttpClient::HttpClient() : transport_(std::make_unique<Transport>()) {}
HttpClient::~HttpClient() = default;

HttpResponse HttpClient::Send(const HttpRequest& request) {
    HttpUrl url;
    if (!SplitHttpUrl(request.url, url))
        return Failed(HttpError::BadUrl, "not an http:// URL: " + request.url);

    httplib::ClientImpl client(url.host, url.port);
    client.set_connection_timeout(request.connectTimeout);
    client.set_read_timeout(request.timeout);
    client.set_write_timeout(request.timeout);
    client.set_follow_location(false);
    client.set_keep_alive(false);

    httplib::Request sent;
    sent.method = request.method;
    sent.path = url.target;
    for (const auto& [name, value] : request.headers)
        sent.headers.emplace(name, value);
    if (!request.contentType.empty()) sent.headers.emplace("Content-Type", request.contentType);
    sent.body = request.body;
    std::string body;
    bool tooLarge = false;
    // Collects the body here instead of in the result, so the limit is checked before each piece
    // is added. With a limit of 10 and 8 bytes held, 2 more fit exactly; 3 more set tooLarge, and
    // returning false makes httplib give up the transfer.
    sent.content_receiver = [&](const char* data, size_t length, uint64_t, uint64_t) {
        if (request.maxBodyBytes != 0 && body.size() + length > request.maxBodyBytes) {
            tooLarge = true;
            return false;
        }
        body.append(data, length);
        return true;
    };

    {
        // The check and the registration share one lock. A Cancel before it is seen in the mark,
        // and a Cancel after it finds the client in active.
        std::lock_guard lock(transport_->mutex);
        if (transport_->cancelled) return Cancelled();
        transport_->active = &client;
    }
    const auto started = std::chrono::steady_clock::now();
    const httplib::Result result = client.send(sent);
    const auto elapsed = std::chrono::steady_clock::now() - started;
    bool cancelled = false;
    {
        // active must be cleared before client goes out of scope. Cancel calls stop under this
        // same lock, so it cannot be using the client once the block ends.
        std::lock_guard lock(transport_->mutex);
        transport_->active = nullptr;
        cancelled = transport_->cancelled;
    }

    // The cancel comes first: a stopped request can also fail in httplib, and even an answer that
    // arrived whole is dropped once the mark is set.
    if (cancelled) return Cancelled();
    if (tooLarge)
        return Failed(HttpError::TooLarge,
                      fmt::format("the answer is longer than {} bytes", request.maxBodyBytes));
    if (!result) return FromError(result.error(), url, request, elapsed);

    HttpResponse response;
    response.status = result->status;
    for (const auto& [name, value] : result->headers)
        response.headers.emplace_back(name, value);
    response.body = std::move(body);
    return response;
}

void HttpClient::Cancel() {
    std::lock_guard lock(transport_->mutex);
    transport_->cancelled = true;
    if (transport_->active) transport_->active->stop();
}

}  // namespace platform::sim
