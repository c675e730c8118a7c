/*
 * Gets one template from a file or over HTTP and returns it as a TemplateAnswer, failures
 * included. Fetch checks for cancellation and branches to FetchFile or FetchHttp; both pass the
 * text through FromText, so the same template rules hold for either source. Cancel may come from
 * another thread while Fetch is blocked in the client. The flag they share is guarded by mutex_
 * and is not reset here, so later fetches fail too.
 */
#include "platform/firebase/sim/TemplateFetcher.h"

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

// Sets no outcome and so relies on a new TemplateAnswer starting out as Failed.
TemplateAnswer Failed(std::string error, int status = 0) {
    TemplateAnswer answer;
    answer.status = status;
    answer.error = std::move(error);
    return answer;
}

// The status is kept when the text is refused: a 200 with a broken body is a failure that still
// reports 200.
TemplateAnswer FromText(std::string_view text, int status) {
    ParsedTemplate parsed = ParseTemplate(text);
    if (!parsed.error.empty()) return Failed(std::move(parsed.error), status);
    TemplateAnswer answer;
    answer.outcome = Outcome::Fetched;
    answer.status = status;
    answer.values = std::move(parsed.values);
    return answer;
}

std::string TooLarge() {
    return fmt::format("the template is larger than {} KiB", kMaxTemplateBytes / 1024);
}

// The URL of the source's parts, as the HTTP client reads it.
std::string Url(const TemplateSource& source) {
    const bool ipv6 = source.host.find(':') != std::string::npos;
    const std::string host = ipv6 ? "[" + source.host + "]" : source.host;
    return fmt::format("http://{}:{}{}", host, source.port, source.target);
}

}  // namespace

TemplateAnswer TemplateFetcher::Fetch(const TemplateSource& source, const std::string& etag,
                                      std::chrono::milliseconds timeout) {
    {
        // Held for the check alone; keeping it during the fetch would block Cancel until the fetch
        // was over.
        std::lock_guard lock(mutex_);
        if (cancelled_) return Failed("the fetch was cancelled");
    }
    if (source.kind == TemplateSource::Kind::File) return FetchFile(source);
    return FetchHttp(source, etag, timeout);
}

// The flag is set before the client is told, so a Fetch that starts in between already sees it,
// and one that is waiting in Send is cut short by the client.
void TemplateFetcher::Cancel() {
    {
        std::lock_guard lock(mutex_);
        cancelled_ = true;
    }
    client_.Cancel();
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
    // Checked before reading, so a huge file is not loaded; exactly kMaxTemplateBytes still
    // passes.
    const std::uintmax_t size = std::filesystem::file_size(source.file, error);
    if (error) return Failed(fmt::format("the file cannot be read ({})", error.message()));
    if (size > kMaxTemplateBytes) return Failed(TooLarge());

    std::ifstream in(source.file, std::ios::binary);
    std::ostringstream text;
    if (in) text << in.rdbuf();
    if (!in) return Failed(fmt::format("the file cannot be read ({})", std::strerror(errno)));
    // Status 0, as no HTTP answer is involved. An empty file gets this far and is then refused as
    // not being JSON.
    return FromText(text.str(), 0);
}

TemplateAnswer TemplateFetcher::FetchHttp(const TemplateSource& source, const std::string& etag,
                                          std::chrono::milliseconds timeout) {
    HttpRequest request;
    request.url = Url(source);
    if (!etag.empty()) request.headers.emplace_back("If-None-Match", etag);
    request.connectTimeout = timeout;
    request.timeout = timeout;
    request.maxBodyBytes = kMaxTemplateBytes;
    const HttpResponse result = client_.Send(request);

    // Asks the flag as well as the result, so an answer that arrived just as Cancel ran is
    // dropped.
    if (Cancelled() || result.error == HttpError::Cancelled) return Failed("the fetch was cancelled");
    if (result.error == HttpError::TooLarge) return Failed(TooLarge());
    if (!result) return Failed(result.errorText);

    const int status = result.status;
    if (status == kStatusNotModified) {
        // Without an ETag sent there are no values that a 304 could confirm, so it counts as a
        // failure.
        if (etag.empty()) return Failed("HTTP status 304 to a request that held no ETag", status);
        TemplateAnswer answer;
        answer.outcome = Outcome::NotModified;
        answer.status = status;
        // Hands the sent ETag back, so the caller can store answer.etag without telling the two
        // outcomes apart.
        answer.etag = etag;
        return answer;
    }
    // Anything but 200 fails, other 2xx codes included. 304 has returned above, so the 3xx codes
    // left get the note on redirects.
    if (status != kStatusOk) {
        if (status >= 300 && status < 400)
            return Failed(fmt::format("HTTP status {} (redirects are not followed)", status), status);
        return Failed(fmt::format("HTTP status {}", status), status);
    }
    TemplateAnswer answer = FromText(result.body, status);
    const std::string sent = result.Header("ETag");
    // An unusable ETag is dropped but the values are kept; the next request then goes out without
    // If-None-Match.
    if (answer.outcome == Outcome::Fetched && IsUsableETag(sent)) answer.etag = sent;
    return answer;
}

}  // namespace platform::sim
