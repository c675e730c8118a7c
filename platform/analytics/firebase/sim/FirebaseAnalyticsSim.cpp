/*
 * Checks each analytics call against naming and size rules and hands the accepted ones to the
 * shared core, which also takes the rejections. Analytics calls pass the collection switch first,
 * then validation, and only then reach Keep, so a refused call leaves no partial entry. Crash log
 * lines skip both steps and also go into a byte-limited log in memory. The switch is atomic and
 * the crash log has its own mutex, so logging a line never holds up an event on that lock.
 */
#include "platform/analytics/firebase/sim/FirebaseAnalyticsSim.h"

#include <cmath>
#include <utility>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

namespace platform::sim {
namespace {
using firebase::analytics::Parameter;
using firebase::analytics::Variant;

constexpr std::string_view kCollectionKey = "collectionEnabled";
constexpr std::string_view kDeactivatedKey = "deactivated";
constexpr std::string_view kCollectorKey = "collectorUrl";
constexpr std::string_view kTag = "[FirebaseSim]";

constexpr AnalyticsCharacters kNameCharacterTable =
    CharactersWhere([](unsigned char c) { return IsLetterOrDigit(c) || c == '_'; });
// The first character has a narrower table than the rest: "level_2" passes, while "2_level" and
// "_level" do not.
constexpr AnalyticsCharacters kLetters = CharactersWhere(IsLetter);

constexpr std::string_view kNameCharacters = "letters, digits and underscores";

const AnalyticsNameRule kEventName{
    .maxLength = FirebaseAnalyticsSim::kMaxNameLength,
    .allowed = kNameCharacterTable,
    .allowedFirst = kLetters,
    .characters = kNameCharacters,
    .first = "a letter",
    .reservedPrefixes = FirebaseAnalyticsSim::kReservedPrefixes,
    .reservedNames = FirebaseAnalyticsSim::kReservedEventNames,
};

// No reserved names are set here, so "error" is refused as an event name but may name a parameter.
const AnalyticsNameRule kParameterName{
    .maxLength = FirebaseAnalyticsSim::kMaxNameLength,
    .allowed = kNameCharacterTable,
    .allowedFirst = kLetters,
    .characters = kNameCharacters,
    .first = "a letter",
    .reservedPrefixes = FirebaseAnalyticsSim::kReservedPrefixes,
};

const AnalyticsNameRule kUserPropertyName{
    .maxLength = FirebaseAnalyticsSim::kMaxUserPropertyNameLength,
    .allowed = kNameCharacterTable,
    .allowedFirst = kLetters,
    .characters = kNameCharacters,
    .first = "a letter",
    .reservedPrefixes = FirebaseAnalyticsSim::kReservedPrefixes,
    .reservedNames = FirebaseAnalyticsSim::kReservedUserPropertyNames,
};

// Integers pass whatever their size. NaN and the infinities are refused because JSON has no number
// for them.
std::optional<std::string> ValueProblem(const Variant& value) {
    if (const auto* text = std::get_if<std::string>(&value))
        return LengthProblem(*text, FirebaseAnalyticsSim::kMaxTextValueLength, "text value");
    if (const auto* number = std::get_if<double>(&value); number && !std::isfinite(*number))
        return std::string("the value is not a finite number");
    return std::nullopt;
}

// Returns the first problem in the order name, parameter count, each parameter, repeated names.
// The count is tested before the loop, so 26 parameters give "it has 26 parameters (at most 25)"
// without one of them being looked at.
std::optional<std::string> EventProblem(std::string_view name, std::span<const Parameter> parameters) {
    if (auto problem = NameProblem(name, kEventName)) return problem;
    if (parameters.size() > FirebaseAnalyticsSim::kMaxParameters)
        return fmt::format("it has {} parameters (at most {})", parameters.size(),
                           FirebaseAnalyticsSim::kMaxParameters);
    for (const Parameter& parameter : parameters) {
        if (auto problem = NameProblem(parameter.name, kParameterName))
            return ParameterProblem(parameter.name, *problem);
        if (auto problem = ValueProblem(parameter.value)) return ParameterProblem(parameter.name, *problem);
    }
    return RepeatedNameProblem(
        parameters, [](const Parameter& parameter) -> const std::string& { return parameter.name; });
}

// The text case borrows the parameter's string without copying it, so the result must not outlive
// `value`.
AnalyticsValue View(const Variant& value) {
    if (const auto* text = std::get_if<std::string>(&value)) return std::string_view(*text);
    if (const auto* number = std::get_if<double>(&value)) return *number;
    // Text and double are ruled out by now, so this get cannot throw.
    return std::get<std::int64_t>(value);
}

}  // namespace

FirebaseAnalyticsSimSettings FirebaseAnalyticsSimSettings::Load() {
    const SimSettings file =
        SimSettings::Load(FirebaseAnalyticsSim::kName, {kCollectionKey, kDeactivatedKey, kCollectorKey});
    // The struct's own initial values are passed as the fallbacks, which keeps the defaults in one
    // place.
    FirebaseAnalyticsSimSettings settings;
    settings.collectionEnabled = file.Bool(kCollectionKey, settings.collectionEnabled);
    settings.deactivated = file.Bool(kDeactivatedKey, settings.deactivated);
    settings.collectorUrl = CollectorUrlSetting(file, kCollectorKey);
    return settings;
}

// Deactivation wins over the setting: with both true, collection starts off. As
// SetAnalyticsCollectionEnabled refuses to switch it on too, the flag stays false for the life of
// a deactivated simulator.
FirebaseAnalyticsSim::FirebaseAnalyticsSim(const FirebaseAnalyticsSimSettings& settings)
    : collectionEnabled_(settings.collectionEnabled && !settings.deactivated),
      deactivated_(settings.deactivated),
      core_(kName, kService, kTag, settings.collectorUrl) {}

std::shared_ptr<FirebaseAnalyticsSim> FirebaseAnalyticsSim::Install(
    const FirebaseAnalyticsSimSettings& settings) {
    auto simulator = std::make_shared<FirebaseAnalyticsSim>(settings);
    firebase::analytics::Analytics::Install(simulator);
    firebase::crashlytics::Crashlytics::Install(simulator);
    return simulator;
}

// Only switching on is refused when deactivated; switching off goes through and is journaled, even
// if collection was off already.
void FirebaseAnalyticsSim::SetAnalyticsCollectionEnabled(bool enabled) {
    if (enabled && deactivated_) {
        core_.Reject("analytics collection", "analytics is deactivated on this device");
        return;
    }
    collectionEnabled_.store(enabled, std::memory_order_release);
    core_.journal().Append({{"event", "analyticsCollection"}, {"enabled", enabled}});
}

// An empty name is left out of the rejection, so an unnamed event is reported as plain event,
// without a pair of empty quotes.
bool FirebaseAnalyticsSim::DroppedWhileOff(std::string_view call, std::string_view name) {
    if (IsCollectionEnabled()) return false;
    core_.Reject(name.empty() ? std::string(call) : fmt::format("{} \"{}\"", call, name),
                 "analytics collection is off");
    return true;
}

void FirebaseAnalyticsSim::LogEvent(std::string_view name, std::span<const Parameter> parameters) {
    // The switch is asked before the rules, so a badly named event logged while collection is off
    // is reported as dropped for that and not for its name.
    if (DroppedWhileOff("event", name)) return;
    if (auto problem = EventProblem(name, parameters)) {
        core_.Reject(fmt::format("event \"{}\"", name), *problem);
        return;
    }
    AnalyticsOutbox::Entry entry = core_.Keep(AnalyticsKind::Event, name);
    // Returning before Params keeps an empty "params" object out of the entry.
    if (parameters.empty()) return;
    entry.Params();
    for (const Parameter& parameter : parameters)
        entry.Param(parameter.name, View(parameter.value));
}

void FirebaseAnalyticsSim::SetUserProperty(std::string_view name, std::string_view property) {
    if (DroppedWhileOff("user property", name)) return;
    std::optional<std::string> problem = NameProblem(name, kUserPropertyName);
    // The value is checked only when the name passed, so a name problem is the one reported when
    // both are wrong.
    if (!problem) problem = LengthProblem(property, kMaxUserPropertyValueLength, "value");
    if (problem) {
        core_.Reject(fmt::format("user property \"{}\"", name), *problem);
        return;
    }
    core_.Keep(AnalyticsKind::UserProperty, name).Field("value", property);
}

void FirebaseAnalyticsSim::SetUserId(std::string_view userId) {
    if (DroppedWhileOff("user id", {})) return;
    if (auto problem = LengthProblem(userId, kMaxUserIdLength, "user id")) {
        core_.Reject("user id", *problem);
        return;
    }
    core_.Keep(AnalyticsKind::UserId).Field("value", userId);
}

void FirebaseAnalyticsSim::Log(std::string_view message) {
    {
        std::lock_guard lock(crashLogMutex_);
        // A line longer than the whole log keeps its end, cut where a character starts.
        std::string_view kept = message;
        // With a limit of 65536 bytes, a line of 65540 loses its first 4. If the cut lands inside
        // a UTF-8 character, the loop also drops its remaining continuation bytes (10xxxxxx), so
        // the kept text may be slightly shorter than the limit.
        if (kept.size() > kCrashlyticsLogBytes) {
            kept.remove_prefix(kept.size() - kCrashlyticsLogBytes);
            while (!kept.empty() && (static_cast<unsigned char>(kept.front()) & 0xc0) == 0x80)
                kept.remove_prefix(1);
        }
        crashLog_.emplace_back(kept);
        crashLogBytes_ += kept.size();
        // Whole lines go from the front: 65000 bytes held plus a new line of 1000 make 66000, so
        // the oldest leave until at most 65536 remain. The new line alone fits, so the loop ends
        // before the deque is empty.
        while (crashLogBytes_ > kCrashlyticsLogBytes) {
            crashLogBytes_ -= crashLog_.front().size();
            crashLog_.pop_front();
        }
    }
    // The outbox gets the full message, not the shortened one, and gets it after the lock is
    // released.
    core_.Keep(AnalyticsKind::CrashLog).Field("message", message);
}

std::vector<std::string> FirebaseAnalyticsSim::CrashlyticsLog() const {
    std::lock_guard lock(crashLogMutex_);
    return {crashLog_.begin(), crashLog_.end()};
}

}  // namespace platform::sim
