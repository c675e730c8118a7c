// The HTTP client in a browser, on emscripten's fetch (an XMLHttpRequest; link with -sFETCH).
// NOTE: emscripten's synchronous fetch sets no time-out on its XMLHttpRequest and cannot be cut
// short, so the request is an asynchronous fetch started on the browser's main thread (which the
// page's main loop hands back to the browser every frame), and the calling thread waits for its
// answer with a deadline. A fetch the caller gave up on (cancelled, or the main thread too busy to
// answer in time) ends on the main thread by itself and frees what it shares with the caller then.
#include <emscripten/fetch.h>
#include <emscripten/threading.h>

#include <condition_variable>
#include <cstring>
#include <memory>
#include <mutex>

#include <fmt/format.h>

#include "platform/sim/HttpClient.h"

namespace platform::sim {

namespace {

// Time the main thread may take, beyond the request's own time-outs, to start the fetch and hand
// its answer over, before the caller stops waiting.
constexpr std::chrono::milliseconds kMainThreadSlack{2000};

// One request, shared by the calling thread and the fetch's callbacks on the main thread.
struct Exchange {
    // What the main thread sends (not changed once the fetch is started).
    std::string method;
    std::string url;
    std::vector<std::string> headerTexts;
    std::vector<const char*> headers;  // name, value, ..., nullptr
    std::string body;
    unsigned long timeoutMs = 0;

    std::mutex mutex;
    std::condition_variable changed;
    bool done = false;
    bool cancelled = false;
    int status = 0;
    std::string headersText;  // "name: value\r\n" lines
    std::string data;
    std::chrono::steady_clock::time_point began;
    std::chrono::steady_clock::duration took{};
};

using Shared = std::shared_ptr<Exchange>;

void Finish(Exchange& exchange, emscripten_fetch_t* fetch) {
    std::string headersText;
    int status = 0;
    std::string data;
    if (fetch) {
        status = fetch->status;
        if (fetch->data && fetch->numBytes > 0)
            data.assign(fetch->data, static_cast<std::size_t>(fetch->numBytes));
        const std::size_t length = emscripten_fetch_get_response_headers_length(fetch);
        if (length > 0) {
            headersText.resize(length + 1);
            emscripten_fetch_get_response_headers(fetch, headersText.data(), headersText.size());
            headersText.resize(length);
        }
        emscripten_fetch_close(fetch);
    }
    {
        std::lock_guard lock(exchange.mutex);
        exchange.status = status;
        exchange.headersText = std::move(headersText);
        exchange.data = std::move(data);
        exchange.took = std::chrono::steady_clock::now() - exchange.began;
        exchange.done = true;
    }
    exchange.changed.notify_all();
}

// The fetch's callbacks, on the main thread: an answer of any status, or none (status 0).
void Answered(emscripten_fetch_t* fetch) {
    auto* shared = static_cast<Shared*>(fetch->userData);
    Finish(**shared, fetch);
    delete shared;
}

// On the main thread.
void Start(void* argument) {
    auto* shared = static_cast<Shared*>(argument);
    Exchange& exchange = **shared;
    emscripten_fetch_attr_t attributes;
    emscripten_fetch_attr_init(&attributes);
    std::strncpy(attributes.requestMethod, exchange.method.c_str(), sizeof(attributes.requestMethod) - 1);
    // To memory only: REPLACE keeps IndexedDB out of it.
    attributes.attributes = EMSCRIPTEN_FETCH_LOAD_TO_MEMORY | EMSCRIPTEN_FETCH_REPLACE;
    attributes.timeoutMSecs = exchange.timeoutMs;
    attributes.requestHeaders = exchange.headers.data();
    attributes.requestData = exchange.body.empty() ? nullptr : exchange.body.data();
    attributes.requestDataSize = exchange.body.size();
    attributes.onsuccess = Answered;
    attributes.onerror = Answered;
    attributes.userData = shared;
    {
        std::lock_guard lock(exchange.mutex);
        exchange.began = std::chrono::steady_clock::now();
    }
    if (emscripten_fetch(&attributes, exchange.url.c_str()) == nullptr) {
        Finish(exchange, nullptr);
        delete shared;
    }
}

HttpResponse Failed(HttpError error, std::string text) {
    HttpResponse response;
    response.error = error;
    response.errorText = std::move(text);
    return response;
}

HttpHeaders ParseHeaders(const std::string& text) {
    HttpHeaders headers;
    std::size_t at = 0;
    while (at < text.size()) {
        std::size_t end = text.find("\r\n", at);
        if (end == std::string::npos) end = text.size();
        const std::string line = text.substr(at, end - at);
        at = end + 2;
        const std::size_t colon = line.find(':');
        if (colon == std::string::npos) continue;
        const std::size_t value = line.find_first_not_of(' ', colon + 1);
        headers.emplace_back(line.substr(0, colon), value == std::string::npos ? "" : line.substr(value));
    }
    return headers;
}

}  // namespace

class HttpClient::Transport {
public:
    std::mutex mutex;
    bool cancelled = false;
    Shared active;  // the request in flight, for Cancel
};

HttpClient::HttpClient() : transport_(std::make_unique<Transport>()) {}
HttpClient::~HttpClient() = default;

HttpResponse HttpClient::Send(const HttpRequest& request) {
    HttpUrl url;
    if (!SplitHttpUrl(request.url, url))
        return Failed(HttpError::BadUrl, "not an http:// URL: " + request.url);
    if (emscripten_is_main_browser_thread())
        return Failed(HttpError::Other, "a request cannot wait on the browser's main thread");

    auto exchange = std::make_shared<Exchange>();
    exchange->method = request.method;
    exchange->url = request.url.substr(0, request.url.find('#'));
    for (const auto& [name, value] : request.headers) {
        exchange->headerTexts.push_back(name);
        exchange->headerTexts.push_back(value);
    }
    if (!request.contentType.empty()) {
        exchange->headerTexts.push_back("Content-Type");
        exchange->headerTexts.push_back(request.contentType);
    }
    for (const std::string& text : exchange->headerTexts)
        exchange->headers.push_back(text.c_str());
    exchange->headers.push_back(nullptr);
    exchange->body = request.body;
    // One time-out bounds a browser's whole request: the native client's connection and one read.
    const std::chrono::milliseconds budget = request.connectTimeout + request.timeout;
    exchange->timeoutMs = static_cast<unsigned long>(budget.count());

    {
        std::lock_guard lock(transport_->mutex);
        if (transport_->cancelled) return Failed(HttpError::Cancelled, "the request was cancelled");
        transport_->active = exchange;
    }
    emscripten_async_run_in_main_runtime_thread(EM_FUNC_SIG_VI, Start, new Shared(exchange));

    std::unique_lock lock(exchange->mutex);
    const bool answered = exchange->changed.wait_for(lock, budget + kMainThreadSlack,
                                                     [&] { return exchange->done || exchange->cancelled; });
    const bool cancelled = exchange->cancelled;
    lock.unlock();
    {
        std::lock_guard transportLock(transport_->mutex);
        transport_->active.reset();
    }

    if (cancelled) return Failed(HttpError::Cancelled, "the request was cancelled");
    if (!answered)
        return Failed(HttpError::Timeout,
                      fmt::format("no answer within the time-out of {}", TimeoutText(request.timeout)));
    if (exchange->status == 0) {
        // The browser does not say why: a request that used up its time-out timed out, any other
        // found no server (or was refused by the page's rules).
        if (exchange->took * 10 >= budget * 9)
            return Failed(HttpError::Timeout,
                          fmt::format("no answer within the time-out of {}", TimeoutText(request.timeout)));
        return Failed(
            HttpError::Connection,
            fmt::format("the connection to {}:{} was refused or cannot be made", url.host, url.port));
    }
    if (request.maxBodyBytes != 0 && exchange->data.size() > request.maxBodyBytes)
        return Failed(HttpError::TooLarge,
                      fmt::format("the answer is longer than {} bytes", request.maxBodyBytes));

    HttpResponse response;
    response.status = exchange->status;
    response.headers = ParseHeaders(exchange->headersText);
    response.body = std::move(exchange->data);
    return response;
}

void HttpClient::Cancel() {
    Shared active;
    {
        std::lock_guard lock(transport_->mutex);
        transport_->cancelled = true;
        active = transport_->active;
    }
    if (!active) return;
    {
        std::lock_guard lock(active->mutex);
        active->cancelled = true;
    }
    active->changed.notify_all();
}

}  // namespace platform::sim
