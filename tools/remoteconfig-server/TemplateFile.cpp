/*
 * Keeps the last reading of one file and repeats it only when the file's time or size differs.
 * Current checks both under the mutex and either returns the kept snapshot or calls Read, which
 * loads, hashes and parses the content. Failures come back as snapshots that are not readable and
 * carry a reason, not as exceptions from the file checks. MatchesETag is separate: it compares a
 * request header with the ETag a snapshot carries.
 */
#include "TemplateFile.h"

#include <openssl/evp.h>

#include <array>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <sstream>
#include <system_error>

#include <fmt/format.h>

#include "platform/firebase/sim/RemoteTemplate.h"

namespace remoteconfig_server {
namespace {

// Larger files are not served at all; the simulator refuses anything above its own limit.
constexpr std::uintmax_t kMaxServedBytes = 16 * 1024 * 1024;
// SHA-256 gives 32 bytes and half are kept: 32 hexadecimal digits, 34 characters with the quotes.
constexpr unsigned kETagBytes = 16;

// The first bytes of the content's SHA-256, in hexadecimal, quoted as an ETag is.
std::string ETagOf(std::string_view body) {
    std::array<unsigned char, EVP_MAX_MD_SIZE> digest{};
    unsigned length = 0;
    // An empty string reports failure, which Read turns into an unreadable snapshot; a real ETag
    // has at least its quotes.
    if (EVP_Digest(body.data(), body.size(), digest.data(), &length, EVP_sha256(), nullptr) != 1 ||
        length < kETagBytes)
        return {};
    std::string etag = "\"";
    for (unsigned i = 0; i < kETagBytes; ++i)
        etag += fmt::format("{:02x}", digest[i]);
    return etag + "\"";
}

TemplateSnapshot Unreadable(std::string problem) {
    TemplateSnapshot snapshot;
    snapshot.problem = std::move(problem);
    return snapshot;
}

TemplateSnapshot Read(const std::filesystem::path& path, std::uintmax_t size) {
    // Decided from the size alone, before opening, so an oversized file is never loaded into
    // memory.
    if (size > kMaxServedBytes)
        return Unreadable(fmt::format("the file is larger than {} bytes", kMaxServedBytes));
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    // For an empty file this sets the fail bit on `text`, not on `in`, so the file passes the next
    // check as an empty body.
    if (in) text << in.rdbuf();
    if (!in) return Unreadable(fmt::format("the file cannot be read ({})", std::strerror(errno)));
    TemplateSnapshot snapshot;
    snapshot.body = text.str();
    snapshot.etag = ETagOf(snapshot.body);
    snapshot.readable = !snapshot.etag.empty();
    if (!snapshot.readable) return Unreadable("the file's hash cannot be computed");
    // A parse error leaves the snapshot readable: the body is still served, and the problem is
    // there only to be reported.
    snapshot.problem = platform::sim::ParseTemplate(snapshot.body).error;
    return snapshot;
}

std::string_view Trimmed(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t'))
        text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t'))
        text.remove_suffix(1);
    return text;
}

}  // namespace

TemplateFile::TemplateFile(std::filesystem::path path) : path_(std::move(path)) {}

TemplateSnapshot TemplateFile::Current(bool* reloaded) {
    std::lock_guard lock(mutex_);
    if (reloaded) *reloaded = false;
    std::error_code error;
    const std::filesystem::file_time_type modified = std::filesystem::last_write_time(path_, error);
    // Skipped after an error, because a successful file_size would clear it and hide the first
    // failure.
    const std::uintmax_t size = error ? 0 : std::filesystem::file_size(path_, error);
    if (error) {
        const bool wasReadable = snapshot_.readable || !modified_;
        // Forgetting the time forces a new reading when the file comes back, even with its old
        // time and size.
        modified_.reset();
        snapshot_ = Unreadable(fmt::format("the file cannot be read ({})", error.message()));
        if (reloaded) *reloaded = wasReadable;
        return snapshot_;
    }
    if (modified_ && *modified_ == modified && size_ == size) return snapshot_;
    // Time and size were taken before the reading, so an edit made during it shows up as a
    // difference at the next call.
    modified_ = modified;
    size_ = size;
    snapshot_ = Read(path_, size);
    if (reloaded) *reloaded = true;
    return snapshot_;
}

// The header `"x", W/"ab"` matches the ETag `"ab"`: each round cuts off one tag, trims it and
// drops a weak mark, as If-None-Match asks for weak comparison. Empty tags are passed over, so
// stray commas cannot match an empty `etag`.
bool MatchesETag(std::string_view ifNoneMatch, std::string_view etag) {
    while (!ifNoneMatch.empty()) {
        const size_t comma = ifNoneMatch.find(',');
        std::string_view tag = Trimmed(ifNoneMatch.substr(0, comma));
        ifNoneMatch = comma == std::string_view::npos ? std::string_view() : ifNoneMatch.substr(comma + 1);
        if (tag == "*") return true;
        if (tag.starts_with("W/")) tag.remove_prefix(2);
        if (!tag.empty() && tag == etag) return true;
    }
    return false;
}

}  // namespace remoteconfig_server
