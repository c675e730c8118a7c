/*
 * Turns the text of a template source into a TemplateSource and the text of a template into a map,
 * with anything wrong put into the result's error. ParseTemplateSource screens the text, looks at
 * the scheme and hands over to ParseHttp or ParseFile. ParseTemplate goes through the entries of
 * the JSON object and gives up at the first bad one, so no partial map gets out. The functions
 * share no state and can be called in any order.
 */
#include "platform/firebase/sim/RemoteTemplate.h"

#include <algorithm>
#include <charconv>
#include <system_error>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

namespace platform::sim {
namespace {

// Limits count bytes and not characters: an "é" in UTF-8 takes two.
constexpr std::size_t kMaxKeyBytes = 256;
constexpr std::size_t kMaxETagBytes = 256;
constexpr std::size_t kShownKeyBytes = 64;

ParsedSource Refuse(std::string error) {
    return {std::nullopt, std::move(error)};
}

// The cast matters where char is signed: the byte 0xC3 would be -61, fall below 0x20 and get UTF-8
// file paths refused.
bool IsControlOrSpace(char c) {
    const auto byte = static_cast<unsigned char>(c);
    return byte <= 0x20 || byte == 0x7f;
}

// Folds ASCII letters only, so the result does not depend on the locale.
std::string LowerCase(std::string_view text) {
    std::string lower(text);
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; });
    return lower;
}

// Checks the characters only; whether the host exists shows when it is fetched. IPv4 addresses
// pass as names.
bool IsHostName(std::string_view host) {
    return !host.empty() && std::all_of(host.begin(), host.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' ||
               c == '-';
    });
}

// The dot admits forms with an IPv4 tail, such as ::ffff:127.0.0.1. This too is a check of
// characters, not of the address's structure.
bool IsIpv6Address(std::string_view host) {
    return !host.empty() && std::all_of(host.begin(), host.end(), [](char c) {
        return (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F') || (c >= '0' && c <= '9') || c == ':' ||
               c == '.';
    });
}

// `text` is the whole URL, for messages and the name; `rest` is what follows "://". From
// "localhost:8787/t?x=1#a" come the authority "localhost:8787" and the target "/t?x=1".
ParsedSource ParseHttp(std::string_view text, std::string_view rest) {
    const size_t authorityEnd = rest.find_first_of("/?#");
    const std::string_view authority = rest.substr(0, authorityEnd);
    std::string_view target = authorityEnd == std::string_view::npos ? "" : rest.substr(authorityEnd);
    // The fragment is for the client and is not part of an HTTP request.
    target = target.substr(0, target.find('#'));

    // Looks at the authority alone, so an "@" in the path or query is accepted.
    if (authority.find('@') != std::string_view::npos)
        return Refuse(fmt::format("{}: a URL with credentials in it is refused", text));
    std::string_view host = authority;
    std::string_view port;
    // An IPv6 address has colons of its own, so the brackets have to be resolved before a port is
    // looked for: "[::1]:8080" gives the host "::1" and the port "8080".
    if (host.starts_with('[')) {
        const size_t close = host.find(']');
        if (close == std::string_view::npos)
            return Refuse(fmt::format("{}: the host's \"]\" is missing", text));
        const std::string_view after = host.substr(close + 1);
        if (!after.empty() && !after.starts_with(':'))
            return Refuse(fmt::format("{}: only a port may follow the host", text));
        port = after.empty() ? "" : after.substr(1);
        host = host.substr(1, close - 1);
        if (!IsIpv6Address(host)) return Refuse(fmt::format("{}: the host is not an IPv6 address", text));
    } else {
        // Splits at the first colon. An IPv6 address without brackets, such as "::1", therefore
        // leaves an empty host and is refused.
        const size_t colon = host.find(':');
        if (colon != std::string_view::npos) {
            port = host.substr(colon + 1);
            host = host.substr(0, colon);
        }
        if (!IsHostName(host)) return Refuse(fmt::format("{}: the URL names no host", text));
    }

    TemplateSource source{
        .kind = TemplateSource::Kind::Http, .name = std::string(text), .host = std::string(host)};
    // The second test catches "host:", where the port is empty but announced; from_chars fails on
    // the empty range. Without a colon the port stays 80.
    if (!port.empty() || authority.ends_with(':')) {
        int number = 0;
        const auto [end, error] = std::from_chars(port.data(), port.data() + port.size(), number);
        // `end` must reach the last character, or "80a" would pass as 80. A number too big for int
        // comes back as an error, while 70000 parses and fails the range check.
        if (error != std::errc() || end != port.data() + port.size() || number < 1 || number > 65535)
            return Refuse(fmt::format("{}: the port must be a number from 1 to 65535", text));
        source.port = number;
    }
    // A query directly after the host gets its slash here: "?x=1" becomes "/?x=1".
    source.target = target.empty()            ? "/"
                    : target.starts_with('/') ? std::string(target)
                                              : "/" + std::string(target);
    return {std::move(source), {}};
}

// The file need not exist yet; that is checked at each fetch. Normalizing gives "./a/../t.json"
// and "t.json" the same name, which the simulator compares with the cached source to decide
// whether its ETag and interval still apply.
ParsedSource ParseFile(std::string_view text) {
    std::error_code error;
    std::filesystem::path file = std::filesystem::absolute(std::filesystem::path(text), error);
    if (error) return Refuse(fmt::format("{}: not a usable file path ({})", text, error.message()));
    file = file.lexically_normal();
    return {TemplateSource{.kind = TemplateSource::Kind::File, .name = file.string(), .file = file}, {}};
}

// A key as it may stand in a message: quoted, escaped and cut short.
std::string Shown(const std::string& key) {
    // Dumping the key as JSON escapes line breaks, which keeps the message on one line.
    std::string shown = nlohmann::json(key).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    // Counts the bytes of the escaped form with its opening quote, so a key that is cut loses its
    // closing quote.
    if (shown.size() > kShownKeyBytes) shown = shown.substr(0, kShownKeyBytes) + "...";
    return shown;
}

// What a JSON value is, as a message says it.
std::string_view Described(const nlohmann::json& value) {
    switch (value.type()) {
        case nlohmann::json::value_t::null:
            return "null";
        case nlohmann::json::value_t::boolean:
            return "a boolean";
        case nlohmann::json::value_t::number_integer:
        case nlohmann::json::value_t::number_unsigned:
        case nlohmann::json::value_t::number_float:
            return "a number";
        case nlohmann::json::value_t::string:
            return "a text";
        case nlohmann::json::value_t::array:
            return "an array";
        case nlohmann::json::value_t::object:
            return "an object";
        default:
            return "something else";
    }
}

}  // namespace

ParsedSource ParseTemplateSource(std::string_view text) {
    if (text.empty()) return Refuse("no template source is set");
    // Comes before the scheme is looked at, so a file path with a space in it is refused as well.
    if (std::any_of(text.begin(), text.end(), IsControlOrSpace))
        return Refuse("a template source must not hold spaces or control characters");
    const size_t schemeEnd = text.find("://");
    // A path with a drive letter, such as C:/t.json, has no "://" and is taken as a file.
    if (schemeEnd == std::string_view::npos) return ParseFile(text);

    const std::string scheme = LowerCase(text.substr(0, schemeEnd));
    const std::string_view rest = text.substr(schemeEnd + 3);
    if (scheme == "http") return ParseHttp(text, rest);
    if (scheme == "file") {
        if (rest.empty() || !rest.starts_with('/'))
            return Refuse(fmt::format("{}: a file URL must give an absolute path (file:///...)", text));
        return ParseFile(rest);
    }
    if (scheme == "https")
        return Refuse(fmt::format(
            "{}: https is not wired in to the simulator; use an http:// URL (the remoteconfig-server tool "
            "serves one) or a file path",
            text));
    return Refuse(fmt::format("{}: only http:// URLs and file paths can be template sources", text));
}

ParsedTemplate ParseTemplate(std::string_view text) {
    const nlohmann::json json = nlohmann::json::parse(text, nullptr, false);
    if (json.is_discarded()) return {{}, "the template is not JSON"};
    if (!json.is_object())
        return {
            {},
            fmt::format("the template must be a JSON object of key to text value, not {}", Described(json))};
    ParsedTemplate parsed;
    // A parsed object holds each key once, so emplace meets no duplicates. An empty value is
    // accepted; an empty key is not.
    for (const auto& [key, value] : json.items()) {
        if (key.empty()) return {{}, "the template has an empty key"};
        if (key.size() > kMaxKeyBytes)
            return {{}, fmt::format("the key {} is longer than {} bytes", Shown(key), kMaxKeyBytes)};
        if (!value.is_string())
            return {{}, fmt::format("the value of {} must be a text, not {}", Shown(key), Described(value))};
        parsed.values.emplace(key, value.get<std::string>());
    }
    return parsed;
}

// A stored ETag goes back out in a request header, where a line break would end the header early.
// Limiting it to the bytes 0x20 to 0x7e rules that out.
bool IsUsableETag(std::string_view etag) {
    return !etag.empty() && etag.size() <= kMaxETagBytes && std::all_of(etag.begin(), etag.end(), [](char c) {
        const auto byte = static_cast<unsigned char>(c);
        return byte >= 0x20 && byte < 0x7f;
    });
}

}  // namespace platform::sim
