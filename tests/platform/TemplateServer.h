#pragma once
// A remote-config server on loopback for one test: GET /template answers what the test set, and
// every request is counted with the If-None-Match it carried. Bound to 127.0.0.1 on a free port.
#include <httplib.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace sim_test {

class TemplateServer {
public:
    struct Reply {
        int status = 200;
        std::string body;
        std::string etag;   // sent when not empty; a request that carries it is answered 304
        bool hold = false;  // the answer waits until the server is released (or destroyed)
    };

    TemplateServer() {
        server_.Get("/template", [this](const httplib::Request& request, httplib::Response& response) {
            Answer(request, response);
        });
        port_ = server_.bind_to_any_port("127.0.0.1");
        thread_ = std::thread([this] { server_.listen_after_bind(); });
        // stop() does nothing before the server runs, and the join would wait forever.
        for (int i = 0; i < 5000 && !server_.is_running(); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ~TemplateServer() {
        Release();
        server_.stop();
        thread_.join();
    }
    TemplateServer(const TemplateServer&) = delete;  // deleted on purpose: owns a thread and a port
    TemplateServer& operator=(const TemplateServer&) = delete;

    // Later requests get `reply`; a held one waits for the next Release.
    void Set(Reply reply) {
        std::lock_guard lock(mutex_);
        reply_ = std::move(reply);
        released_ = false;
    }
    void Release() {
        {
            std::lock_guard lock(mutex_);
            released_ = true;
        }
        changed_.notify_all();
    }
    // Waits (at most 10 s) until `count` requests have come; false when they did not.
    bool WaitForRequests(int count) {
        std::unique_lock lock(mutex_);
        return changed_.wait_for(lock, std::chrono::seconds(10),
                                 [&] { return static_cast<int>(ifNoneMatch_.size()) >= count; });
    }

    std::string Url() const { return "http://127.0.0.1:" + std::to_string(port_) + "/template"; }
    int port() const { return port_; }
    int Requests() const {
        std::lock_guard lock(mutex_);
        return static_cast<int>(ifNoneMatch_.size());
    }
    // The If-None-Match of each request, empty for a request without one.
    std::vector<std::string> IfNoneMatchSeen() const {
        std::lock_guard lock(mutex_);
        return ifNoneMatch_;
    }

    // A loopback port on which nothing listens.
    static int ClosedPort() {
        const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof(address);
        ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address));
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
        ::close(fd);
        return ntohs(address.sin_port);
    }

private:
    void Answer(const httplib::Request& request, httplib::Response& response) {
        const std::string ifNoneMatch = request.get_header_value("If-None-Match");
        Reply reply;
        {
            std::unique_lock lock(mutex_);
            ifNoneMatch_.push_back(ifNoneMatch);
            reply = reply_;
            changed_.notify_all();
            if (reply.hold) changed_.wait_for(lock, std::chrono::seconds(10), [this] { return released_; });
        }
        if (!reply.etag.empty()) response.set_header("ETag", reply.etag);
        if (!reply.etag.empty() && ifNoneMatch == reply.etag) {
            response.status = 304;
            return;
        }
        response.status = reply.status;
        response.set_content(reply.body, "application/json");
    }

    httplib::Server server_;
    int port_ = 0;
    std::thread thread_;
    mutable std::mutex mutex_;
    std::condition_variable changed_;
    Reply reply_;
    bool released_ = false;
    std::vector<std::string> ifNoneMatch_;
};

}  // namespace sim_test
