#pragma once
// The template file the server serves, with an ETag made from its content. It is read again
// whenever its modification time or size has changed, so that an edit is served at the next
// request. Any thread.
#include <cstdint>
#include <filesystem>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

namespace remoteconfig_server {

struct TemplateSnapshot {
    bool readable = false;
    std::string body;
    std::string etag;     // a quoted hash of `body`
    std::string problem;  // why the file cannot be served, or why the simulator would refuse it
};

class TemplateFile {
public:
    explicit TemplateFile(std::filesystem::path path);

    // The file as it is now; `reloaded` tells whether it had to be read again.
    TemplateSnapshot Current(bool* reloaded = nullptr);
    const std::filesystem::path& path() const { return path_; }

private:
    std::mutex mutex_;
    const std::filesystem::path path_;
    std::optional<std::filesystem::file_time_type> modified_;
    std::uintmax_t size_ = 0;
    TemplateSnapshot snapshot_;
};

// Whether an If-None-Match header names `etag`: one of its comma-separated tags, weak or strong,
// or "*".
bool MatchesETag(std::string_view ifNoneMatch, std::string_view etag);

}  // namespace remoteconfig_server
