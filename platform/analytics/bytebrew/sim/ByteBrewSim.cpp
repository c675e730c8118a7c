/*
 * Checks ByteBrew calls against the simulator's limits and turns the accepted ones into outbox
 * entries. InitializeByteBrew posts one delayed task to thread_, which sets initialized_; the
 * tracking calls read that flag first and are rejected while it is false. After that a call looks
 * for the first problem in its arguments and either reports it through core_.Reject or writes its
 * entry through core_.Keep. The two flags are atomics, so the class takes no lock of its own.
 */
#include "platform/analytics/bytebrew/sim/ByteBrewSim.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

namespace platform::sim {
namespace {
using bytebrew::ByteBrewProgressionTypes;
using bytebrew::EventParameters;

constexpr std::string_view kDelayKey = "startDelaySeconds";
constexpr std::string_view kNeverKey = "neverInitializes";
constexpr std::string_view kCollectorKey = "collectorUrl";
constexpr std::string_view kTag = "[ByteBrewSim]";
constexpr std::string_view kNotInitialised = "ByteBrew has not initialised";

constexpr AnalyticsCharacters kNameCharacters =
    CharactersWhere([](unsigned char c) { return IsLetterOrDigit(c) || c == '_' || c == '-'; });

// The first character has the same set as the rest, so "-7_a" is a valid name while "level up"
// fails on its space. That is also why no separate text for `first` is given.
const AnalyticsNameRule kNameRule{
    .maxLength = ByteBrewSim::kMaxNameLength,
    .allowed = kNameCharacters,
    .allowedFirst = kNameCharacters,
    .characters = "letters, digits, underscores and hyphens",
};

std::string EventWhat(std::string_view eventName) {
    return fmt::format("event \"{}\"", eventName);
}

// Gives the first problem found: the count, then key, value length and separators of each
// parameter in order, and repeated keys last. With 21 parameters it stops at once with "it has 21
// parameters (at most 20)".
std::optional<std::string> ParametersProblem(const EventParameters& parameters) {
    if (parameters.size() > ByteBrewSim::kMaxParameters)
        return fmt::format("it has {} parameters (at most {})", parameters.size(),
                           ByteBrewSim::kMaxParameters);
    for (const auto& [key, value] : parameters) {
        if (auto problem = NameProblem(key, kNameRule)) return ParameterProblem(key, *problem);
        if (auto problem = LengthProblem(value, ByteBrewSim::kMaxValueLength, "value"))
            return ParameterProblem(key, *problem);
        // Only the value needs this test, since kNameRule already keeps both characters out of
        // keys. A value "1;b=2" would read as a second pair.
        if (value.find_first_of(";=") != std::string::npos)
            return ParameterProblem(key, "the value holds ';' or '='");
    }
    // The lambda's return type is spelled out because without it each key would be returned as a
    // copy.
    return RepeatedNameProblem(parameters,
                               [](const auto& parameter) -> const std::string& { return parameter.first; });
}

// Why a text the call needs is empty or too long ("the stage is empty").
std::optional<std::string> RequiredProblem(std::string_view text, std::size_t maxCharacters,
                                           std::string_view what) {
    // Callers use this for texts that must be present; those that may be empty go straight to
    // LengthProblem.
    if (text.empty()) return fmt::format("the {} is empty", what);
    return LengthProblem(text, maxCharacters, what);
}

std::string_view StatusName(ByteBrewProgressionTypes status) {
    switch (status) {
        case ByteBrewProgressionTypes::Started:
            return "Started";
        case ByteBrewProgressionTypes::Completed:
            return "Completed";
        case ByteBrewProgressionTypes::Failed:
            return "Failed";
    }
    // Reached only by a number cast to the enum from outside its three enumerators. The switch has
    // no default, so compilers can warn when an enumerator is added without a name here.
    return "Started";
}

}  // namespace

ByteBrewSimSettings ByteBrewSimSettings::Load() {
    const SimSettings file = SimSettings::Load(ByteBrewSim::kName, {kDelayKey, kNeverKey, kCollectorKey});
    // The defaults in the struct double as the fallbacks passed below, so they are changed in one
    // place. `manual` is not read from the file and stays false; only code can set it.
    ByteBrewSimSettings settings;
    settings.startDelay = DelaySetting(file, kDelayKey, settings.startDelay);
    settings.neverInitializes = file.Bool(kNeverKey, settings.neverInitializes);
    settings.collectorUrl = CollectorUrlSetting(file, kCollectorKey);
    return settings;
}

ByteBrewSim::ByteBrewSim(const ByteBrewSimSettings& settings)
    : startDelay_(settings.startDelay),
      neverInitializes_(settings.neverInitializes),
      core_(kName, kName, kTag, settings.collectorUrl),
      thread_(settings.manual) {}

std::shared_ptr<ByteBrewSim> ByteBrewSim::Install(const ByteBrewSimSettings& settings) {
    auto simulator = std::make_shared<ByteBrewSim>(settings);
    // The installed slot and the caller share ownership, so the returned pointer stays valid after
    // another implementation is installed.
    bytebrew::ByteBrew::Install(simulator);
    return simulator;
}

void ByteBrewSim::InitializeByteBrew() {
    // Exchange reads and sets in one step: of two threads calling together, exactly one sees false
    // and goes on. A separate load and store could let both start the SDK.
    if (initializeCalled_.exchange(true)) {
        core_.Reject("InitializeByteBrew", "it was called before");
        return;
    }
    // Journaled before the task is posted, so this record comes ahead of "initialized" even with a
    // delay of zero. Dividing by 1000.0 keeps the fraction: 1500 ms is written as 1.5.
    core_.journal().Append({{"event", "initialize"},
                            {"answer", neverInitializes_ ? "never" : "initialized"},
                            {"delaySeconds", startDelay_.count() / 1000.0}});
    // initializeCalled_ stays true here, so a further call is rejected in this mode as well.
    if (neverInitializes_) return;
    thread_.Post(startDelay_, [this] {
        // The release store pairs with the acquire loads in the header. The flag is set before the
        // record is written, so another thread's event may be accepted slightly ahead of the
        // "initialized" record.
        initialized_.store(true, std::memory_order_release);
        core_.journal().Append({{"event", "initialized"}});
    });
}

// The private templates can be defined here because only this file's methods call them.
template <class What>
bool ByteBrewSim::DroppedBeforeInit(const What& what) {
    if (IsByteBrewInitialized()) return false;
    core_.Reject(what(), kNotInitialised);
    return true;
}

template <class What>
bool ByteBrewSim::Rejected(const std::optional<std::string>& problem, const What& what) {
    if (!problem) return false;
    core_.Reject(what(), *problem);
    return true;
}

void ByteBrewSim::NewCustomEvent(std::string_view eventName) {
    const auto what = [eventName] { return EventWhat(eventName); };
    // The order matters: a call dropped before the start is not checked further, so it yields one
    // rejection, not two.
    if (DroppedBeforeInit(what) || Rejected(NameProblem(eventName, kNameRule), what)) return;
    core_.Keep(AnalyticsKind::Event, eventName);
}

void ByteBrewSim::NewCustomEvent(std::string_view eventName, EventParameters parameters) {
    const auto what = [eventName] { return EventWhat(eventName); };
    if (DroppedBeforeInit(what)) return;
    std::optional<std::string> problem = NameProblem(eventName, kNameRule);
    if (!problem) problem = ParametersProblem(parameters);
    if (Rejected(problem, what)) return;
    AnalyticsOutbox::Entry entry = core_.Keep(AnalyticsKind::Event, eventName);
    // Runs for an empty list too, which sets this overload apart from the one that takes only a
    // name.
    entry.Params();
    for (const auto& [key, value] : parameters)
        entry.Param(key, std::string_view(value));
}

void ByteBrewSim::NewCustomEvent(std::string_view eventName, float value) {
    const auto what = [eventName] { return EventWhat(eventName); };
    if (DroppedBeforeInit(what)) return;
    std::optional<std::string> problem = NameProblem(eventName, kNameRule);
    // JSON has no way to write NaN or infinity, so they are stopped before an entry is made.
    if (!problem && !std::isfinite(value)) problem = "the value is not a finite number";
    if (Rejected(problem, what)) return;
    core_.Keep(AnalyticsKind::Event, eventName).Field("value", value);
}

void ByteBrewSim::NewCustomEvent(std::string_view eventName, std::string_view value) {
    const auto what = [eventName] { return EventWhat(eventName); };
    if (DroppedBeforeInit(what)) return;
    std::optional<std::string> problem = NameProblem(eventName, kNameRule);
    // An empty value passes and is written as an empty text.
    if (!problem) problem = LengthProblem(value, kMaxValueLength, "value");
    if (Rejected(problem, what)) return;
    core_.Keep(AnalyticsKind::Event, eventName).Field("value", value);
}

void ByteBrewSim::SetCustomUserDataAttribute(std::string_view key, std::string_view value) {
    const auto what = [key] { return fmt::format("user attribute \"{}\"", key); };
    if (DroppedBeforeInit(what)) return;
    std::optional<std::string> problem = NameProblem(key, kNameRule);
    if (!problem) problem = LengthProblem(value, kMaxValueLength, "value");
    if (Rejected(problem, what)) return;
    core_.Keep(AnalyticsKind::Attribute, key).Field("value", value);
}

void ByteBrewSim::TrackAdEvent(std::string_view adType, std::string_view adProvider,
                               std::string_view adUnitName, double revenue) {
    const auto what = [] { return std::string("ad event"); };
    if (DroppedBeforeInit(what)) return;
    std::optional<std::string> problem = RequiredProblem(adType, kMaxAdFieldLength, "ad type");
    if (!problem) problem = RequiredProblem(adProvider, kMaxAdFieldLength, "provider");
    // Unlike the ad type and the provider, the ad unit may be empty.
    if (!problem) problem = LengthProblem(adUnitName, kMaxAdFieldLength, "ad unit");
    // The sign test alone would let NaN through, as NaN < 0 is false. A revenue of 0 passes; -0.5
    // is rejected.
    if (!problem && (!std::isfinite(revenue) || revenue < 0))
        problem = fmt::format("the revenue {} is not a finite number of 0 or more", revenue);
    if (Rejected(problem, what)) return;
    core_.Keep(AnalyticsKind::AdRevenue)
        .Field("adType", adType)
        .Field("adProvider", adProvider)
        .Field("adUnitName", adUnitName)
        .Field("revenue", revenue);
}

void ByteBrewSim::NewProgressionEvent(ByteBrewProgressionTypes status, std::string_view environment,
                                      std::string_view stage, std::string_view value) {
    const auto what = [] { return std::string("progression event"); };
    if (DroppedBeforeInit(what)) return;
    std::optional<std::string> problem =
        RequiredProblem(environment, kMaxProgressionFieldLength, "environment");
    if (!problem) problem = RequiredProblem(stage, kMaxProgressionFieldLength, "stage");
    // Checked for length only, because an empty value is allowed and is left out of the entry
    // below.
    if (!problem) problem = LengthProblem(value, kMaxValueLength, "value");
    if (Rejected(problem, what)) return;
    AnalyticsOutbox::Entry entry = core_.Keep(AnalyticsKind::Progression);
    entry.Field("status", StatusName(status)).Field("environment", environment).Field("stage", stage);
    if (!value.empty()) entry.Field("value", value);
}

void ByteBrewSim::Advance(std::chrono::milliseconds step) {
    // Steps add up: with a startDelay of 1000 ms, Advance(400 ms) leaves the SDK uninitialised and
    // a further Advance(600 ms) completes the start.
    thread_.Advance(step);
}

}  // namespace platform::sim
