#pragma once
// Fetches a remote-config template from its source: reads the file, or asks the HTTP server with
// a GET that carries the stored ETag (If-None-Match), so that an unchanged template comes back as
// 304 without a body. Every wait is bounded by the time-out. Fetch blocks the calling thread (the
// simulator's); Cancel may be called from any thread.
#include <chrono>
#include <map>
#include <mutex>
#include <string>

#include "platform/firebase/sim/RemoteTemplate.h"
#include "platform/sim/HttpClient.h"

namespace platform::sim {

struct TemplateAnswer {
    enum class Outcome { Fetched, NotModified, Failed };
    Outcome outcome = Outcome::Failed;
    int status = 0;                             // the HTTP status; 0 for a file or when no answer came
    std::string etag;                           // the template's ETag when the server sent a usable one
    std::map<std::string, std::string> values;  // Fetched: the template
    std::string error;                          // Failed: why, without the source's name
};

class TemplateFetcher {
public:
    TemplateAnswer Fetch(const TemplateSource& source, const std::string& etag,
                         std::chrono::milliseconds timeout);
    // A request in flight ends as soon as its connection is cut, and later fetches fail at once.
    void Cancel();
    bool Cancelled() const;

private:
    TemplateAnswer FetchFile(const TemplateSource& source) const;
    TemplateAnswer FetchHttp(const TemplateSource& source, const std::string& etag,
                             std::chrono::milliseconds timeout);

    mutable std::mutex mutex_;
    bool cancelled_ = false;
    HttpClient client_;
};

}  // namespace platform::sim
