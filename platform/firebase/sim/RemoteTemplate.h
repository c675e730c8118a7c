#pragma once
// The two texts the remote-config simulator takes from outside: where its template comes from
// (a file path or an http:// URL, from its settings or the command line) and the template itself
// (a JSON object of key to text value, from that file or server). Both are checked whole, and
// what is wrong is said in one line. They read no file; any thread.
#include <cstddef>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace platform::sim {

// The largest template the simulator takes, as Firebase limits a template's size.
inline constexpr std::size_t kMaxTemplateBytes = 1024 * 1024;

struct TemplateSource {
    enum class Kind { File, Http };
    Kind kind = Kind::File;
    std::string name;  // the URL as given, or the file's absolute path: what logs and the cache name
    std::filesystem::path file;
    std::string host;    // Http: a name or an address (an IPv6 one without its brackets)
    int port = 80;       // Http
    std::string target;  // Http: the path and query sent, "/" at least
};

struct ParsedSource {
    std::optional<TemplateSource> source;
    std::string error;  // why `text` names no source; empty when it does
};

// A text holding "://" is a URL and must be http://host[:port][/path][?query] (file:// gives
// the path after it); anything else is a file path, made absolute against the working folder.
// Refused: https (not wired in), other schemes, credentials in the URL, spaces and control
// characters, ports outside 1 to 65535.
ParsedSource ParseTemplateSource(std::string_view text);

struct ParsedTemplate {
    std::map<std::string, std::string> values;
    std::string error;  // why the text is no template; empty when it is one
};

// `text` must be a JSON object whose keys are 1 to 256 bytes long and whose values are all texts.
ParsedTemplate ParseTemplate(std::string_view text);

// Whether an ETag can be stored and sent back in a header: 1 to 256 printable ASCII characters.
bool IsUsableETag(std::string_view etag);

}  // namespace platform::sim
