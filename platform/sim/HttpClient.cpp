/*
 * Holds the parts of the HTTP client that need no transport: URL splitting, header lookup and the
 * wording of time-outs. Send splits its URL here before it connects, and a false result ends the
 * request as BadUrl. The functions keep no state between calls.
 */
#include "platform/sim/HttpClient.h"

#include <algorithm>
#include <charconv>
#include <system_error>

#include <fmt/format.h>

namespace platform::sim {

namespace {

bool SameLetters(std::string_view a, std::string_view b) {
    // Folds A to Z only and leaves every other byte alone, so the result does not depend on the
    // locale.
    const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
    return a.size() == b.size() &&
           std::equal(a.begin(), a.end(), b.begin(), [&](char x, char y) { return lower(x) == lower(y); });
}

}  // namespace

std::string HttpResponse::Header(std::string_view name) const {
    for (const auto& [key, value] : headers)
        if (SameLetters(key, name)) return value;
    return {};
}

// Writes to parts only on success. After the scheme, host:81?a=1#b gives host, port 81 and target
// /?a=1: the fragment is dropped and a missing path becomes a slash.
bool SplitHttpUrl(std::string_view url, HttpUrl& parts) {
    constexpr std::string_view kScheme = "http://";
    if (url.substr(0, kScheme.size()) != kScheme) return false;
    const std::string_view rest = url.substr(kScheme.size());
    const std::size_t authorityEnd = rest.find_first_of("/?#");
    std::string_view host = rest.substr(0, authorityEnd);
    std::string_view target = authorityEnd == std::string_view::npos ? "" : rest.substr(authorityEnd);
    target = target.substr(0, target.find('#'));

    std::string_view port;
    if (!host.empty() && host.front() == '[') {
        const std::size_t close = host.find(']');
        if (close == std::string_view::npos) return false;
        const std::string_view after = host.substr(close + 1);
        if (!after.empty() && after.front() != ':') return false;
        port = after.empty() ? after : after.substr(1);
        host = host.substr(1, close - 1);
        if (port.empty() && !after.empty()) return false;
    } else if (const std::size_t colon = host.find(':'); colon != std::string_view::npos) {
        port = host.substr(colon + 1);
        host = host.substr(0, colon);
        if (port.empty()) return false;
    }
    if (host.empty()) return false;

    int number = 80;
    if (!port.empty()) {
        // The whole text must be used up: 80x stops at x and fails, and a number too big for int
        // comes back as an error.
        const auto [end, error] = std::from_chars(port.data(), port.data() + port.size(), number);
        if (error != std::errc() || end != port.data() + port.size() || number < 1 || number > 65535)
            return false;
    }
    parts.host = std::string(host);
    parts.port = number;
    parts.target = target.empty() || target.front() != '/' ? "/" + std::string(target) : std::string(target);
    return true;
}

std::string TimeoutText(std::chrono::milliseconds timeout) {
    return fmt::format("{:g} s", static_cast<double>(timeout.count()) / 1000.0);
}

}  // namespace platform::sim
