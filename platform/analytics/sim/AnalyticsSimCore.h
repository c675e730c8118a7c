#pragma once
// What the simulated analytics SDKs share: the outbox that keeps what the SDK would send
// (sim/<service>-outbox.sqlite in the data folder, exported to sim/<service>-sent.jsonl without a
// collector), the journal of the SDK's own steps and of the calls it rejected
// (sim/<simulator>.jsonl), the warning line of a rejection, the checks of names and texts against
// a service's limits, and the settings every analytics simulator reads.
// Any thread.
#include <array>
#include <chrono>
#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "platform/analytics/sim/AnalyticsHandOff.h"
#include "platform/analytics/sim/AnalyticsOutbox.h"
#include "platform/sim/SimFiles.h"

namespace platform::sim {

// Which bytes a name may hold (or start with): a table over the 256 byte values.
using AnalyticsCharacters = std::array<bool, 256>;

template <class Allowed>
constexpr AnalyticsCharacters CharactersWhere(Allowed allowed) {
    AnalyticsCharacters table{};
    for (int c = 0; c < 256; ++c)
        table[static_cast<std::size_t>(c)] = allowed(static_cast<unsigned char>(c));
    return table;
}

// ASCII classes for the rules.
constexpr bool IsLetter(unsigned char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}
constexpr bool IsLetterOrDigit(unsigned char c) {
    return IsLetter(c) || (c >= '0' && c <= '9');
}
constexpr bool IsControl(unsigned char c) {
    return c < 0x20 || c == 0x7f;
}
inline constexpr AnalyticsCharacters kAnyButControl =
    CharactersWhere([](unsigned char c) { return !IsControl(c); });

// What a service allows in a name (of an event, a parameter, a property).
struct AnalyticsNameRule {
    std::size_t maxLength = 40;  // in characters; at least one
    AnalyticsCharacters allowed = kAnyButControl;
    AnalyticsCharacters allowedFirst = kAnyButControl;
    // The allowed characters in words ("letters, digits and underscores"); empty: any but control
    // characters.
    std::string_view characters;
    std::string_view first;  // the allowed first characters in words: "a letter"
    std::span<const std::string_view> reservedPrefixes;
    std::span<const std::string_view> reservedNames;
};

// The characters (UTF-8 code points) of `text`.
std::size_t CharacterCount(std::string_view text);
// Why `name` breaks `rule` ("the name has 41 characters (at most 40)", ...); none when it keeps
// it. Text is made only for a name that breaks the rule.
std::optional<std::string> NameProblem(std::string_view name, const AnalyticsNameRule& rule);
// Why `text` is longer than `maxCharacters` ("the value has 101 characters (at most 100)", with
// `what` for "value"); none when it is not.
std::optional<std::string> LengthProblem(std::string_view text, std::size_t maxCharacters,
                                         std::string_view what);
// "parameter \"<name>\": <problem>".
std::string ParameterProblem(std::string_view name, std::string_view problem);
// Why `parameters` name one parameter twice (`nameOf` gives a parameter's name); none when each
// name is given once. A parameter's object can hold a name only once.
template <class Parameters, class NameOf>
std::optional<std::string> RepeatedNameProblem(const Parameters& parameters, NameOf nameOf) {
    for (auto later = parameters.begin(); later != parameters.end(); ++later)
        for (auto earlier = parameters.begin(); earlier != later; ++earlier)
            if (nameOf(*earlier) == nameOf(*later))
                return ParameterProblem(nameOf(*later), "the name is given twice");
    return std::nullopt;
}

// The collector URL under `key` of a simulator's settings: an http:// URL, or empty (events are
// exported instead); anything else is logged and read as empty.
std::string CollectorUrlSetting(const SimSettings& file, std::string_view key);
// A delay in seconds under `key` (0 to an hour).
std::chrono::milliseconds DelaySetting(const SimSettings& file, std::string_view key,
                                       std::chrono::milliseconds fallback);

class AnalyticsSimCore {
public:
    // `simulator`: the name of the simulator's settings and journal; `service`: the name of its
    // outbox's files and of its events' service at the collector; `tag`: the log lines' tag
    // ("[FirebaseSim]"). `held`: the outbox sends nothing until Release.
    AnalyticsSimCore(std::string_view simulator, std::string_view service, std::string_view tag,
                     const std::string& collectorUrl, bool held = false);

    // Starts handing an event to the outbox: write its values into the entry and let it go.
    AnalyticsOutbox::Entry Keep(AnalyticsKind kind, std::string_view name = {}) {
        return outbox_.Begin(kind, name);
    }
    // Logs "<tag> rejected <what>: <reason>" as a warning and journals
    // {"event": "rejected", "call": <what>, "reason": <reason>}.
    void Reject(std::string_view what, std::string_view reason);
    // Logs "<tag> <message>" as a warning.
    void Warn(std::string_view message) const;
    SimJournal& journal() { return journal_; }
    AnalyticsOutbox& outbox() { return outbox_; }
    const AnalyticsOutbox& outbox() const { return outbox_; }

    // sim/<service>-outbox.sqlite and sim/<service>-sent.jsonl.
    static std::filesystem::path OutboxPath(std::string_view service);
    static std::filesystem::path ExportPath(std::string_view service);

private:
    std::string tag_;
    SimJournal journal_;
    AnalyticsOutbox outbox_;
};

}  // namespace platform::sim
