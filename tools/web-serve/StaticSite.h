#pragma once
// The files of one folder served over HTTP: a request path resolves to a regular file inside the
// folder or to nothing ("..", a symbolic link that leads out, a missing file), each answer
// carries the cross-origin isolation headers (so that a page may use threads) and no-cache, and
// each file goes out with the MIME type its extension names.
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace httplib {
class Server;
}

namespace web_serve {

// The MIME type of a file by its extension (lower or upper case); application/octet-stream for
// any other.
std::string_view MimeTypeOf(const std::filesystem::path& file);

class StaticSite {
public:
    // The folder must exist; it is resolved once (symbolic links included).
    explicit StaticSite(const std::filesystem::path& folder);

    const std::filesystem::path& folder() const { return folder_; }

    // The file a decoded request path names: "/" and paths ending in "/" name index.html of that
    // folder. Empty for a path with a ".." segment, one that leaves the folder through a symbolic
    // link, or one that names no regular file.
    std::optional<std::filesystem::path> Resolve(std::string_view requestPath) const;

    // Answers GET and HEAD for every path from the folder on the server (any thread).
    void Install(httplib::Server& server) const;

private:
    std::filesystem::path folder_;
};

}  // namespace web_serve
