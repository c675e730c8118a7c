/*
 * Checks the simulators' HTTP client against a real server on the loopback address, run on a
 * thread of the test's own process. The request tests start their own EchoServer, build requests
 * with Get and compare the response's status, body, error kind and exact error text. Cancelling is
 * tried from a second thread while a request waits on a held route. Splitting a URL is tested by
 * itself, without a server.
 */
#include <gtest/gtest.h>
#include <httplib.h>

#include <atomic>
#include <chrono>
#include <future>
#include <string>
#include <thread>

#include "TemplateServer.h"
#include "platform/sim/HttpClient.h"

namespace {

using namespace std::chrono_literals;
using platform::sim::HttpClient;
using platform::sim::HttpError;
using platform::sim::HttpRequest;
using platform::sim::HttpResponse;

// A loopback server whose routes answer what each case needs; /hold waits until the test lets go.
class EchoServer {
public:
    EchoServer() {
        // Sends what it received back: two request headers as response headers, and the method and
        // body as text, so the client's side of the exchange can be checked from the answer.
        server_.Post("/echo", [](const httplib::Request& request, httplib::Response& response) {
            response.set_header("X-Seen-Type", request.get_header_value("Content-Type"));
            response.set_header("X-Seen-Token", request.get_header_value("X-Token"));
            response.set_content(request.method + " " + request.body, "text/plain");
        });
        server_.Get("/status/418", [](const httplib::Request&, httplib::Response& response) {
            response.status = 418;
            response.set_content("teapot", "text/plain");
        });
        server_.Get("/big", [](const httplib::Request&, httplib::Response& response) {
            response.set_content(std::string(4096, 'x'), "text/plain");
        });
        // Blocks the handler until the destructor releases it, or for 10 s at most.
        server_.Get("/hold", [this](const httplib::Request&, httplib::Response& response) {
            held_.wait_for(10s);
            response.set_content("late", "text/plain");
        });
        // The system picks a free port, so tests can run side by side. Binding comes before the
        // thread starts, so that port_ is known and unchanging when Url() reads it.
        port_ = server_.bind_to_any_port("127.0.0.1");
        thread_ = std::thread([this] { server_.listen_after_bind(); });
        // Waits for up to about 5 s, so that the first request, and the stop in the destructor,
        // meet a running server.
        for (int i = 0; i < 5000 && !server_.is_running(); ++i)
            std::this_thread::sleep_for(1ms);
    }
    ~EchoServer() {
        // Released before the stop, so that a handler still waiting in /hold returns at once and
        // does not keep the join waiting for the rest of its 10 s.
        release_.set_value();
        server_.stop();
        thread_.join();
    }

    std::string Url(const std::string& path) const {
        return "http://127.0.0.1:" + std::to_string(port_) + path;
    }

private:
    httplib::Server server_;
    std::promise<void> release_;
    // Initialised from release_, which must therefore be declared before it. Being shared, it lets
    // several held requests wait on the one promise.
    std::shared_future<void> held_ = release_.get_future().share();
    int port_ = 0;
    std::thread thread_;
};

// Uses the one time-out both for connecting and for the request as a whole.
HttpRequest Get(std::string url, std::chrono::milliseconds timeout = 2s) {
    HttpRequest request;
    request.url = std::move(url);
    request.connectTimeout = timeout;
    request.timeout = timeout;
    return request;
}

TEST(HttpClient, SendsTheMethodHeadersAndBodyAndReturnsTheWholeAnswer) {
    EchoServer server;
    HttpRequest request = Get(server.Url("/echo"));
    request.method = "POST";
    request.body = R"({"events": []})";
    request.contentType = "application/json";
    request.headers = {{"X-Token", "t-1"}};
    HttpClient client;
    const HttpResponse response = client.Send(request);
    ASSERT_TRUE(response) << response.errorText;
    EXPECT_EQ(response.status, 200);
    EXPECT_EQ(response.body, R"(POST {"events": []})");
    EXPECT_EQ(response.Header("x-seen-type"), "application/json") << "header names match in any case";
    EXPECT_EQ(response.Header("X-Seen-Token"), "t-1");
    // An absent header reads as an empty text, not as an error.
    EXPECT_EQ(response.Header("X-Absent"), "");

    const HttpResponse teapot = client.Send(Get(server.Url("/status/418")));
    ASSERT_TRUE(teapot) << "an error status is still an answer: " << teapot.errorText;
    EXPECT_EQ(teapot.status, 418);
    EXPECT_EQ(teapot.body, "teapot");
}

// One case for each kind of failure but cancelling. The texts are compared in full, so they must
// name the address, time-out, limit or URL concerned.
TEST(HttpClient, AFailedRequestSaysWhichWayItFailed) {
    EchoServer server;
    const int closedPort = sim_test::TemplateServer::ClosedPort();
    struct Case {
        const char* what;
        HttpRequest request;
        HttpError error;
        std::string text;
    };
    HttpRequest tooLarge = Get(server.Url("/big"));
    // One byte less than the 4096 that /big sends.
    tooLarge.maxBodyBytes = 4095;
    const Case cases[] = {
        {"refused", Get("http://127.0.0.1:" + std::to_string(closedPort) + "/x"), HttpError::Connection,
         "the connection to 127.0.0.1:" + std::to_string(closedPort) + " was refused or cannot be made"},
        {"no answer in time", Get(server.Url("/hold"), 200ms), HttpError::Timeout,
         "no answer within the time-out of 0.2 s"},
        {"too large", tooLarge, HttpError::TooLarge, "the answer is longer than 4095 bytes"},
        {"not http", Get("https://127.0.0.1/x"), HttpError::BadUrl,
         "not an http:// URL: https://127.0.0.1/x"},
        {"no host", Get("http://:80/x"), HttpError::BadUrl, "not an http:// URL: http://:80/x"},
        {"bad port", Get("http://127.0.0.1:70000/x"), HttpError::BadUrl,
         "not an http:// URL: http://127.0.0.1:70000/x"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        HttpClient client;
        const HttpResponse response = client.Send(c.request);
        EXPECT_FALSE(response);
        EXPECT_EQ(response.error, c.error);
        EXPECT_EQ(response.errorText, c.text);
        // No status is given for a failure, not even for the answer that began to arrive but was
        // too long.
        EXPECT_EQ(response.status, 0);
    }

    HttpRequest fits = Get(server.Url("/big"));
    fits.maxBodyBytes = 4096;
    HttpClient client;
    EXPECT_EQ(client.Send(fits).body.size(), 4096u) << "a body of exactly the limit is taken";
}

TEST(HttpClient, CancelEndsTheRequestInFlightAndEveryLaterOne) {
    EchoServer server;
    HttpClient client;
    std::atomic<bool> sent = false;
    // The future is declared after the server and the client, so if an ASSERT ends the test early
    // its destructor waits for the request before those two are destroyed.
    auto inFlight = std::async(std::launch::async, [&] {
        sent = true;
        return client.Send(Get(server.Url("/hold"), 30s));
    });
    while (!sent)
        std::this_thread::sleep_for(1ms);
    std::this_thread::sleep_for(50ms);  // into the wait for the answer
    const auto cancelled = std::chrono::steady_clock::now();
    client.Cancel();
    // 5 s is below both the request's 30 s and the 10 s after which /hold answers by itself, so an
    // end within it is due to Cancel.
    ASSERT_EQ(inFlight.wait_for(5s), std::future_status::ready) << "the 30 s time-out was not cut short";
    EXPECT_LT(std::chrono::steady_clock::now() - cancelled, 5s);
    EXPECT_EQ(inFlight.get().error, HttpError::Cancelled);

    // Cancelling is final for this client: a route that would answer at once is refused too.
    const HttpResponse later = client.Send(Get(server.Url("/status/418")));
    EXPECT_EQ(later.error, HttpError::Cancelled);
    EXPECT_EQ(later.errorText, "the request was cancelled");
}

// The good cases show the defaults and clean-up: port 80 and target "/" when absent, "/" put
// before a bare query, the fragment cut off, and the brackets removed from an IPv6 host. The bad
// ones cover ports that are empty, not numeric or outside 1 to 65535, unbalanced brackets, and a
// scheme other than lower-case http.
TEST(HttpClient, SplitsHttpUrls) {
    struct Case {
        const char* url;
        bool ok;
        std::string host;
        int port;
        std::string target;
    };
    const Case cases[] = {
        {"http://127.0.0.1:8788/batch", true, "127.0.0.1", 8788, "/batch"},
        {"http://example.test", true, "example.test", 80, "/"},
        {"http://h?x=1#frag", true, "h", 80, "/?x=1"},
        {"http://[::1]:99/a/b", true, "::1", 99, "/a/b"},
        {"http://[::1]/", true, "::1", 80, "/"},
        {"http://h:/x", false},
        {"http://h:0/x", false},
        {"http://h:65536/x", false},
        {"http://h:8a/x", false},
        {"http://[::1/x", false},
        {"http://[::1]x/y", false},
        {"http://", false},
        {"ftp://h/x", false},
        {"HTTP://h/x", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.url);
        platform::sim::HttpUrl parts;
        ASSERT_EQ(platform::sim::SplitHttpUrl(c.url, parts), c.ok);
        // The parts are compared for accepted URLs alone; nothing is expected of them after a
        // refusal.
        if (!c.ok) continue;
        EXPECT_EQ(parts.host, c.host);
        EXPECT_EQ(parts.port, c.port);
        EXPECT_EQ(parts.target, c.target);
    }
}

}  // namespace
