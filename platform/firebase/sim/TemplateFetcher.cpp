#include "platform/firebase/sim/TemplateFetcher.h"

#include <httplib.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <sstream>
#include <system_error>

#include <fmt/format.h>

namespace platform::sim {
namespace {

using Outcome = TemplateAnswer::Outcome;

constexpr int kStatusOk = 200;
constexpr int kStatusNotModified = 304;

TemplateAnswer Failed(std::string error, int status = 0) {
    TemplateAnswer answer;
    answer.status = status;
    answer.error = std::move(error);
    return answer;
}

TemplateAnswer FromText(std::string_view text, int status) {
    ParsedTemplate parsed = ParseTemplate(text);
    if (!parsed.error.empty()) return Failed(std::move(parsed.error), status);
    TemplateAnswer answer;
    answer.outcome = Outcome::Fetched;
    answer.status = status;
    answer.values = std::move(parsed.values);
    return answer;
}

std::string Seconds(std::chrono::milliseconds duration) {
    return fmt::format("{:g} s", static_cast<double>(duration.count()) / 1000.0);
}

std::string TooLarge() {
    return fmt::format("the template is larger than {} KiB", kMaxTemplateBytes / 1024);
}

std::string RequestError(httplib::Error error, const TemplateSource& source,
                         std::chrono::milliseconds timeout, std::chrono::steady_clock::duration elapsed) {
    switch (error) {
        case httplib::Error::Connection:
            return fmt::format("the connection to {}:{} was refused or cannot be made", source.host,
                               source.port);
        case httplib::Error::ConnectionTimeout:
            return fmt::format("no connection within the time-out of {}", Seconds(timeout));
        case httplib::Error::Read:
            // A read that waited out the time-out, or a server that hung up.
            if (elapsed * 10 >= timeout * 9)
                return fmt::format("no answer within the time-out of {}", Seconds(timeout));
            return "the connection closed before a whole answer came";
        case httplib::Error::Write:
            return "the request could not be sent";
        default:
            return fmt::format("the request failed ({})", httplib::to_string(error));
    }
}

}  // namespace

TemplateAnswer TemplateFetcher::Fetch(const TemplateSource& source, const std::string& etag,
                                      std::chrono::milliseconds timeout) {
    {
        std::lock_guard lock(mutex_);
        if (cancelled_) return Failed("the fetch was cancelled");
    }
    if (source.kind == TemplateSource::Kind::File) return FetchFile(source);
    return FetchHttp(source, etag, timeout);
}

void TemplateFetcher::Cancel() {
    std::lock_guard lock(mutex_);
    cancelled_ = true;
    if (active_) active_->stop();
}

bool TemplateFetcher::Cancelled() const {
    std::lock_guard lock(mutex_);
    return cancelled_;
}

TemplateAnswer TemplateFetcher::FetchFile(const TemplateSource& source) const {
    std::error_code error;
    const std::filesystem::file_status status = std::filesystem::status(source.file, error);
    if (!std::filesystem::exists(status)) return Failed("the file does not exist");
    if (!std::filesystem::is_regular_file(status)) return Failed("it is not a file");
    const std::uintmax_t size = std::filesystem::file_size(source.file, error);
    if (error) return Failed(fmt::format("the file cannot be read ({})", error.message()));
    if (size > kMaxTemplateBytes) return Failed(TooLarge());

    std::ifstream in(source.file, std::ios::binary);
    std::ostringstream text;
    if (in) text << in.rdbuf();
    if (!in) return Failed(fmt::format("the file cannot be read ({})", std::strerror(errno)));
    return FromText(text.str(), 0);
}

TemplateAnswer TemplateFetcher::FetchHttp(const TemplateSource& source, const std::string& etag,
                                          std::chrono::milliseconds timeout) {
    httplib::ClientImpl client(source.host, source.port);
    client.set_connection_timeout(timeout);
    client.set_read_timeout(timeout);
    client.set_write_timeout(timeout);
    client.set_follow_location(false);
    client.set_keep_alive(false);
    httplib::Headers headers;
    if (!etag.empty()) headers.emplace("If-None-Match", etag);

    std::string body;
    bool tooLarge = false;
    const auto receive = [&body, &tooLarge](const char* data, size_t length) {
        if (body.size() + length > kMaxTemplateBytes) {
            tooLarge = true;
            return false;
        }
        body.append(data, length);
        return true;
    };
    {
        std::lock_guard lock(mutex_);
        if (cancelled_) return Failed("the fetch was cancelled");
        active_ = &client;
    }
    const auto started = std::chrono::steady_clock::now();
    const httplib::Result result = client.Get(source.target, headers, receive);
    const auto elapsed = std::chrono::steady_clock::now() - started;
    bool cancelled = false;
    {
        std::lock_guard lock(mutex_);
        active_ = nullptr;
        cancelled = cancelled_;
    }

    if (cancelled) return Failed("the fetch was cancelled");
    if (tooLarge) return Failed(TooLarge());
    if (!result) return Failed(RequestError(result.error(), source, timeout, elapsed));

    const int status = result->status;
    if (status == kStatusNotModified) {
        if (etag.empty()) return Failed("HTTP status 304 to a request that held no ETag", status);
        TemplateAnswer answer;
        answer.outcome = Outcome::NotModified;
        answer.status = status;
        answer.etag = etag;
        return answer;
    }
    if (status != kStatusOk) {
        if (status >= 300 && status < 400)
            return Failed(fmt::format("HTTP status {} (redirects are not followed)", status), status);
        return Failed(fmt::format("HTTP status {}", status), status);
    }
    TemplateAnswer answer = FromText(body, status);
    const std::string sent = result->get_header_value("ETag");
    if (answer.outcome == Outcome::Fetched && IsUsableETag(sent)) answer.etag = sent;
    return answer;
}

}  // namespace platform::sim
