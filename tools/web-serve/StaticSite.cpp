/*
 * Answers GET requests with files from one folder, or with 404. Install registers a single handler
 * for every path; it asks Resolve for the file, reads it whole and labels it through MimeTypeOf.
 * Resolve works in two stages: it refuses bad segments in the text, then checks where the real
 * path ends up. The handler keeps a pointer to the StaticSite, which must therefore outlive the
 * server's use of it.
 */
#include "StaticSite.h"

#include <httplib.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <fstream>
#include <iterator>
#include <utility>

namespace web_serve {

namespace fs = std::filesystem;

namespace {

struct MimeType {
    std::string_view extension;
    std::string_view type;
};

// Browsers refuse to compile a module or a WebAssembly stream served under another type.
constexpr std::array kMimeTypes{
    MimeType{".html", "text/html; charset=utf-8"},
    MimeType{".js", "text/javascript"},
    MimeType{".mjs", "text/javascript"},
    MimeType{".wasm", "application/wasm"},
    MimeType{".data", "application/octet-stream"},
    MimeType{".css", "text/css"},
    MimeType{".json", "application/json"},
    MimeType{".txt", "text/plain; charset=utf-8"},
    MimeType{".png", "image/png"},
    MimeType{".svg", "image/svg+xml"},
    MimeType{".ico", "image/x-icon"},
    MimeType{".wav", "audio/wav"},
    MimeType{".ttf", "font/ttf"},
};

// Compares whole path components, so /srv/site-old is not inside /srv/site although the text
// begins the same. Both paths must be canonical, or links and ".." would make the comparison
// meaningless.
bool IsInside(const fs::path& file, const fs::path& folder) {
    return std::mismatch(folder.begin(), folder.end(), file.begin(), file.end()).first == folder.end();
}

}  // namespace

std::string_view MimeTypeOf(const fs::path& file) {
    std::string extension = file.extension().string();
    // Lower case lets "GAME.WASM" find ".wasm". The unsigned char matters because tolower is
    // undefined for negative values.
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    for (const MimeType& known : kMimeTypes)
        if (known.extension == extension) return known.type;
    return "application/octet-stream";
}

// canonical throws when the folder does not exist, so no StaticSite is made for a missing one. The
// resolved form is what IsInside needs.
StaticSite::StaticSite(const fs::path& folder) : folder_(fs::canonical(folder)) {}

std::optional<fs::path> StaticSite::Resolve(std::string_view requestPath) const {
    if (requestPath.empty() || requestPath.front() != '/') return std::nullopt;
    fs::path relative;
    std::size_t start = 1;
    // With "/" both start and size are 1: one empty segment is seen, start becomes 2 and the loop
    // ends with `relative` empty.
    while (start <= requestPath.size()) {
        std::size_t end = requestPath.find('/', start);
        if (end == std::string_view::npos) end = requestPath.size();
        const std::string_view segment = requestPath.substr(start, end - start);
        // ".." is refused even where it would stay inside, as in "/a/../b.js". A zero byte is
        // refused because system calls would end the path there.
        if (segment == ".." || segment.find('\0') != std::string_view::npos) return std::nullopt;
        // "//a/./b.js" becomes a/b.js. Dropping empty segments also keeps an absolute path from
        // forming, which would replace `relative` instead of extending it.
        if (!segment.empty() && segment != ".") relative /= std::string(segment);
        start = end + 1;
    }
    // Only a trailing slash asks for the index: "/docs/" looks for docs/index.html, while "/docs"
    // naming a folder fails the regular-file test below.
    if (requestPath.back() == '/') relative /= "index.html";

    // canonical() follows every symbolic link, so a link that points out of the folder ends
    // outside it here.
    std::error_code error;
    const fs::path file = fs::canonical(folder_ / relative, error);
    if (error || !IsInside(file, folder_) || !fs::is_regular_file(file, error)) return std::nullopt;
    return file;
}

void StaticSite::Install(httplib::Server& server) const {
    // A page is cross-origin isolated (and so may share memory with its workers) only when its
    // documents and the scripts they load carry these.
    server.set_default_headers({{"Cross-Origin-Opener-Policy", "same-origin"},
                                {"Cross-Origin-Embedder-Policy", "require-corp"},
                                {"Cross-Origin-Resource-Policy", "same-origin"},
                                {"Cache-Control", "no-cache"}});
    server.Get(".*", [this](const httplib::Request& request, httplib::Response& response) {
        const std::optional<fs::path> file = Resolve(request.path);
        std::ifstream in;
        if (file) in.open(*file, std::ios::binary);
        // A file that exists but cannot be opened gets the same 404 as a missing one.
        if (!file || !in.is_open()) {
            response.status = 404;
            response.set_content("Not found\n", "text/plain; charset=utf-8");
            return;
        }
        // Read anew at each request, so a rebuilt file is served without a restart, at the cost of
        // holding it whole in memory.
        const std::string body{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
        response.set_content(body, std::string(MimeTypeOf(*file)));
    });
}

}  // namespace web_serve
