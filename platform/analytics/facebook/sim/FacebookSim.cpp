/*
 * Simulates the Facebook SDK's start and turns accepted app events and activations into outbox
 * entries. Init gathers completions in waiting_ and posts a single FinishInit to thread_, which
 * sets initialized_ and then runs them. mutex_ guards the waiting list and initialising_, and ties
 * both to the moment the flag changes. ActivateApp and LogAppEvent read only the flag, without the
 * lock, and reject the call while it is false.
 */
#include "platform/analytics/facebook/sim/FacebookSim.h"

#include <cmath>
#include <type_traits>
#include <utility>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

namespace platform::sim {
namespace {
using facebook::AppEventParameters;
using facebook::ParameterValue;

constexpr std::string_view kDelayKey = "startDelaySeconds";
constexpr std::string_view kNeverKey = "neverInitializes";
constexpr std::string_view kCollectorKey = "collectorUrl";
constexpr std::string_view kTag = "[FacebookSim]";
constexpr std::string_view kNotInitialised = "the SDK has not been initialised";

constexpr AnalyticsCharacters kNameCharacters =
    CharactersWhere([](unsigned char c) { return IsLetterOrDigit(c) || c == '_' || c == '-' || c == ' '; });
constexpr AnalyticsCharacters kFirstNameCharacters =
    CharactersWhere([](unsigned char c) { return IsLetterOrDigit(c) || c == '_'; });

// The first character has a narrower set than the rest: "_level 2" is valid, while "-level" fails
// on its hyphen.
const AnalyticsNameRule kNameRule{
    .maxLength = FacebookSim::kMaxNameLength,
    .allowed = kNameCharacters,
    .allowedFirst = kFirstNameCharacters,
    .characters = "letters, digits, underscores, hyphens and spaces",
    .first = "a letter, a digit or an underscore",
};

// Text is handed on as a view into `value`, so the result must not outlive it. Numbers and bools
// keep their own type; a 64-bit integer is not squeezed through a double.
AnalyticsValue View(const ParameterValue& value) {
    return std::visit(
        [](const auto& held) -> AnalyticsValue {
            if constexpr (std::is_same_v<std::decay_t<decltype(held)>, std::string>) {
                return std::string_view(held);
            } else {
                return held;
            }
        },
        value);
}

std::optional<std::string> ValueProblem(const ParameterValue& value) {
    if (const auto* text = std::get_if<std::string>(&value))
        return LengthProblem(*text, FacebookSim::kMaxTextValueLength, "text value");
    const bool finite = std::visit(
        [](const auto& held) {
            // Only float and double can hold NaN or infinity; for the other types the test is
            // discarded at compile time and the answer is true.
            if constexpr (std::is_floating_point_v<std::decay_t<decltype(held)>>) return std::isfinite(held);
            return true;
        },
        value);
    if (!finite) return std::string("the value is not a finite number");
    return std::nullopt;
}

// Gives the first problem found, from the cheap checks on the event itself to the search for
// repeated parameter names.
std::optional<std::string> EventProblem(std::string_view name, std::optional<float> valueToSum,
                                        const AppEventParameters& parameters) {
    if (auto problem = NameProblem(name, kNameRule)) return problem;
    if (valueToSum && !std::isfinite(*valueToSum))
        return std::string("the value to sum is not a finite number");
    if (parameters.size() > FacebookSim::kMaxParameters)
        return fmt::format("it has {} parameters (at most {})", parameters.size(),
                           FacebookSim::kMaxParameters);
    // Inside the loop `name` is the parameter's name and hides the event's, so the messages below
    // speak of the parameter.
    for (const auto& [name, value] : parameters) {
        if (auto problem = NameProblem(name, kNameRule)) return ParameterProblem(name, *problem);
        if (auto problem = ValueProblem(value)) return ParameterProblem(name, *problem);
    }
    return RepeatedNameProblem(parameters,
                               [](const auto& parameter) -> const std::string& { return parameter.first; });
}

}  // namespace

FacebookSimSettings FacebookSimSettings::Load() {
    const SimSettings file = SimSettings::Load(FacebookSim::kName, {kDelayKey, kNeverKey, kCollectorKey});
    // As the file has no key for `manual`, loaded settings leave it at the struct's default.
    FacebookSimSettings settings;
    settings.startDelay = DelaySetting(file, kDelayKey, settings.startDelay);
    settings.neverInitializes = file.Bool(kNeverKey, settings.neverInitializes);
    settings.collectorUrl = CollectorUrlSetting(file, kCollectorKey);
    return settings;
}

FacebookSim::FacebookSim(const FacebookSimSettings& settings)
    : startDelay_(settings.startDelay),
      neverInitializes_(settings.neverInitializes),
      core_(kName, kName, kTag, settings.collectorUrl),
      thread_(settings.manual) {}

std::shared_ptr<FacebookSim> FacebookSim::Install(const FacebookSimSettings& settings) {
    auto simulator = std::make_shared<FacebookSim>(settings);
    facebook::FB::Install(simulator);
    return simulator;
}

void FacebookSim::Init(std::function<void()> onInitComplete) {
    bool start = false;
    {
        // The check and the push must share one lock with FinishInit's store and swap. Otherwise a
        // completion could join the list just after it was emptied and never run.
        std::lock_guard lock(mutex_);
        if (IsInitialized()) {
            // Even when the SDK has already started, the completion goes through thread_ and does
            // not run inside the caller's Init.
            thread_.Post(std::chrono::milliseconds::zero(), std::move(onInitComplete));
            return;
        }
        if (onInitComplete) waiting_.push_back(std::move(onInitComplete));
        // True only when no start is pending. Two Init calls before the start finishes leave two
        // completions waiting but post one task.
        start = !initialising_;
        initialising_ = true;
    }
    if (!start) return;
    core_.journal().Append({{"event", "init"},
                            {"answer", neverInitializes_ ? "never" : "initialized"},
                            {"delaySeconds", startDelay_.count() / 1000.0}});
    // initialising_ stays true, so later calls only add to waiting_, and the completions there are
    // not run.
    if (neverInitializes_) return;
    thread_.Post(startDelay_, [this] { FinishInit(); });
}

void FacebookSim::FinishInit() {
    std::vector<std::function<void()>> completions;
    {
        std::lock_guard lock(mutex_);
        // Set before the completions run, so an event logged from inside one is already accepted.
        initialized_.store(true, std::memory_order_release);
        initialising_ = false;
        // Taking the list out lets the completions run after the lock is released; one that calls
        // Init again needs mutex_ itself.
        completions.swap(waiting_);
    }
    core_.journal().Append({{"event", "initialized"}});
    // Last, and from the local list: the simulator may be gone once a completion has run.
    for (const std::function<void()>& completion : completions)
        completion();
}

void FacebookSim::ActivateApp() {
    if (!IsInitialized()) {
        core_.Reject("app activation", kNotInitialised);
        return;
    }
    core_.Keep(AnalyticsKind::ActivateApp);
}

void FacebookSim::LogAppEvent(std::string_view logEvent, std::optional<float> valueToSum,
                              AppEventParameters parameters) {
    if (!IsInitialized()) {
        core_.Reject(fmt::format("event \"{}\"", logEvent), kNotInitialised);
        return;
    }
    // The whole event is checked before Keep is called, so a bad last parameter leaves no partial
    // entry.
    if (auto problem = EventProblem(logEvent, valueToSum, parameters)) {
        core_.Reject(fmt::format("event \"{}\"", logEvent), *problem);
        return;
    }
    AnalyticsOutbox::Entry entry = core_.Keep(AnalyticsKind::Event, logEvent);
    // Tests whether a value was given, not whether it is zero: a given 0 is written, an absent one
    // leaves the field out.
    if (valueToSum) entry.Field("valueToSum", *valueToSum);
    // An event without parameters gets no parameter object at all.
    if (parameters.empty()) return;
    entry.Params();
    // View points into `parameters`, which this function owns until it returns.
    for (const auto& [name, value] : parameters)
        entry.Param(name, View(value));
}

void FacebookSim::Advance(std::chrono::milliseconds step) {
    // In manual mode this is what brings a pending FinishInit due, and with it the waiting
    // completions.
    thread_.Advance(step);
}

}  // namespace platform::sim
