/*
 * Holds what simulated analytics SDKs share: checks of names and text lengths, reading of
 * settings, and a core that joins a journal with an outbox. The checks change nothing and answer
 * either no value or the reason as text, which a caller can wrap with ParameterProblem and pass to
 * Reject. The core's constructor derives the outbox's files from the service name and opens the
 * outbox, so its worker may be running as soon as the core exists.
 */
#include "platform/analytics/sim/AnalyticsSimCore.h"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "engine/core/Log.h"

namespace platform::sim {
namespace {

constexpr double kMaxDelaySeconds = 3600;

// Runs before the core's outbox exists, so it can use only static members for the paths. Batch
// size, retry delays and the hand-off limit keep their defaults.
AnalyticsOutboxSettings OutboxSettings(std::string_view service, const std::string& collectorUrl, bool held) {
    AnalyticsOutboxSettings settings;
    settings.database = AnalyticsSimCore::OutboxPath(service);
    settings.service = std::string(service);
    settings.collectorUrl = collectorUrl;
    settings.exportFile = AnalyticsSimCore::ExportPath(service);
    settings.held = held;
    return settings;
}

}  // namespace

// "é" is the bytes C3 A9: C3 counts and A9 does not, giving 1. Code points are counted, so a
// letter followed by a combining accent gives 2.
std::size_t CharacterCount(std::string_view text) {
    // Every byte but the continuation bytes (10xxxxxx) starts a character.
    return static_cast<std::size_t>(std::count_if(
        text.begin(), text.end(), [](char c) { return (static_cast<unsigned char>(c) & 0xc0) != 0x80; }));
}

// Answers the first broken rule only, so the order of the checks decides the message. The empty
// name has to go first, because front() below needs a character.
std::optional<std::string> NameProblem(std::string_view name, const AnalyticsNameRule& rule) {
    if (name.empty()) return "the name is empty";
    // A name of at most maxLength bytes has at most as many characters.
    if (name.size() > rule.maxLength) {
        // With a limit of 40, a name of 30 two-byte characters has 60 bytes, is counted as 30 and
        // passes.
        const std::size_t length = CharacterCount(name);
        if (length > rule.maxLength)
            return fmt::format("the name has {} characters (at most {})", length, rule.maxLength);
    }
    // The table is indexed by byte, and the cast keeps bytes from 0x80 up from becoming negative
    // indexes. A character of several bytes passes only if each of its bytes is allowed.
    const auto allowed = [&rule](char c) { return rule.allowed[static_cast<unsigned char>(c)]; };
    if (!std::all_of(name.begin(), name.end(), allowed))
        return rule.characters.empty() ? std::string("the name holds a control character")
                                       : fmt::format("the name may hold only {}", rule.characters);
    if (!rule.allowedFirst[static_cast<unsigned char>(name.front())])
        return fmt::format("the name must start with {}", rule.first);
    // The comparison is case-sensitive, and a name equal to the prefix is refused too.
    for (std::string_view prefix : rule.reservedPrefixes)
        if (name.starts_with(prefix)) return fmt::format("the prefix \"{}\" is reserved", prefix);
    if (std::find(rule.reservedNames.begin(), rule.reservedNames.end(), name) != rule.reservedNames.end())
        return "the name is reserved";
    return std::nullopt;
}

std::optional<std::string> LengthProblem(std::string_view text, std::size_t maxCharacters,
                                         std::string_view what) {
    // A text of at most maxCharacters bytes has at most as many characters.
    if (text.size() <= maxCharacters) return std::nullopt;
    const std::size_t length = CharacterCount(text);
    if (length <= maxCharacters) return std::nullopt;
    return fmt::format("the {} has {} characters (at most {})", what, length, maxCharacters);
}

std::string ParameterProblem(std::string_view name, std::string_view problem) {
    return fmt::format("parameter \"{}\": {}", name, problem);
}

std::string CollectorUrlSetting(const SimSettings& file, std::string_view key) {
    std::string url = file.Text(key, "");
    // An empty URL is a valid answer: it makes the outbox write to the export file instead of
    // uploading. Only the scheme is checked here; Upload splits the URL later.
    if (url.empty() || url.starts_with("http://")) return url;
    engine::Log::Warning(fmt::format("[Sim] {}: \"{}\" must be an http:// URL; events are exported instead",
                                     file.path().string(), key));
    return {};
}

std::chrono::milliseconds DelaySetting(const SimSettings& file, std::string_view key,
                                       std::chrono::milliseconds fallback) {
    // Dividing by 1000.0 keeps the fraction, so a fallback of 2500 ms is offered as 2.5 seconds
    // and not 2.
    const double seconds = file.Number(key, fallback.count() / 1000.0, 0, kMaxDelaySeconds);
    // Rounds because a decimal fraction times 1000 can land just below the whole number, and a
    // plain cast would lose a millisecond.
    return std::chrono::milliseconds(std::llround(seconds * 1000));
}

AnalyticsSimCore::AnalyticsSimCore(std::string_view simulator, std::string_view service, std::string_view tag,
                                   const std::string& collectorUrl, bool held)
    : tag_(tag), journal_(simulator), outbox_(OutboxSettings(service, collectorUrl, held)) {}

// Only logs and records the refusal; the caller itself must leave out the refused call. Warn, by
// contrast, writes nothing to the journal.
void AnalyticsSimCore::Reject(std::string_view what, std::string_view reason) {
    engine::Log::Warning(fmt::format("{} rejected {}: {}", tag_, what, reason));
    journal_.Append({{"event", "rejected"}, {"call", what}, {"reason", reason}});
}

void AnalyticsSimCore::Warn(std::string_view message) const {
    engine::Log::Warning(fmt::format("{} {}", tag_, message));
}

// Unsent events are found again through this name, so with another suffix the next run would not
// see what an earlier one left.
std::filesystem::path AnalyticsSimCore::OutboxPath(std::string_view service) {
    return SimFilePath(service, "-outbox.sqlite");
}

std::filesystem::path AnalyticsSimCore::ExportPath(std::string_view service) {
    return SimFilePath(service, "-sent.jsonl");
}

}  // namespace platform::sim
