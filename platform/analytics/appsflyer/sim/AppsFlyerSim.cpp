/*
 * Simulates the AppsFlyer SDK behind its interface, checking calls against naming and length rules
 * and writing them to a journal or an outbox instead of using the real SDK. Control runs from
 * InitSDK to StartSDK, which posts FinishStart on the simulator's thread after a delay. The outbox
 * is held from construction and released once a start succeeds, so events may be sent before that.
 * The flags for initialised, starting, started and debug, and the settings for the next start, are
 * guarded by one mutex, which is let go before the journal or outbox is touched.
 */
#include "platform/analytics/appsflyer/sim/AppsFlyerSim.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <utility>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

namespace platform::sim {
namespace {
using appsflyer::AdRevenueData;
using appsflyer::EventValues;

constexpr std::string_view kDelayKey = "startDelaySeconds";
constexpr std::string_view kFailsKey = "startFails";
constexpr std::string_view kCollectorKey = "collectorUrl";
constexpr std::string_view kTag = "[AppsFlyerSim]";

const AnalyticsNameRule kEventName{.maxLength = AppsFlyerSim::kMaxEventNameLength};
const AnalyticsNameRule kValueName{.maxLength = AppsFlyerSim::kMaxValueNameLength};

// The vendor's name of a mediation network; empty for a number that names none.
std::string_view MediationName(int number) {
    // The cast is valid for any int, so an unlisted number such as 4 matches no case and falls
    // through to the empty name.
    switch (static_cast<appsflyer::MediationNetwork>(number)) {
        case appsflyer::MediationNetwork::GoogleAdMob:
            return "googleadmob";
        case appsflyer::MediationNetwork::IronSource:
            return "ironsource";
        case appsflyer::MediationNetwork::ApplovinMax:
            return "applovinmax";
    }
    return {};
}

// Gives the first problem found, or nothing when the values are acceptable. The count is checked
// first, so an oversized list is refused before its entries are walked.
std::optional<std::string> ValuesProblem(const EventValues& values) {
    if (values.size() > AppsFlyerSim::kMaxValues)
        return fmt::format("it has {} values (at most {})", values.size(), AppsFlyerSim::kMaxValues);
    for (const auto& [name, value] : values) {
        if (auto problem = NameProblem(name, kValueName)) return ParameterProblem(name, *problem);
        if (auto problem = LengthProblem(value, AppsFlyerSim::kMaxValueLength, "value"))
            return ParameterProblem(name, *problem);
    }
    // The values are a vector of pairs, not a map, so the same name can occur twice and needs its
    // own check.
    return RepeatedNameProblem(values, [](const auto& value) -> const std::string& { return value.first; });
}

std::optional<std::string> RevenueProblem(const AdRevenueData& revenue, const EventValues& additional) {
    const std::string& currency = revenue.currencyIso4217Code;
    const bool capitals =
        std::all_of(currency.begin(), currency.end(), [](char c) { return c >= 'A' && c <= 'Z'; });
    // The length test is needed besides the capitals test, because all_of is true for an empty
    // string. "US" fails on length, "usd" on capitals.
    if (currency.size() != 3 || !capitals)
        return fmt::format("the currency \"{}\" is not an ISO 4217 code of three capital letters", currency);
    // NaN compares false with 0, so the sign test alone would let it through.
    if (!std::isfinite(revenue.eventRevenue) || revenue.eventRevenue < 0)
        return fmt::format("the revenue {} is not a finite number of 0 or more", revenue.eventRevenue);
    return ValuesProblem(additional);
}

}  // namespace

// Each setting falls back on the struct's own default. The manual flag is not read from the file,
// so only code can set it.
AppsFlyerSimSettings AppsFlyerSimSettings::Load() {
    const SimSettings file = SimSettings::Load(AppsFlyerSim::kName, {kDelayKey, kFailsKey, kCollectorKey});
    AppsFlyerSimSettings settings;
    settings.startDelay = DelaySetting(file, kDelayKey, settings.startDelay);
    settings.startFails = file.Bool(kFailsKey, settings.startFails);
    settings.collectorUrl = CollectorUrlSetting(file, kCollectorKey);
    return settings;
}

AppsFlyerSim::AppsFlyerSim(const AppsFlyerSimSettings& settings)
    : startDelay_(settings.startDelay),
      startFails_(settings.startFails),
      core_(kName, kName, kTag, settings.collectorUrl, /*held=*/true),
      thread_(settings.manual) {}

std::shared_ptr<AppsFlyerSim> AppsFlyerSim::Install(const AppsFlyerSimSettings& settings) {
    auto simulator = std::make_shared<AppsFlyerSim>(settings);
    appsflyer::AppsFlyer::Install(simulator);
    return simulator;
}

void AppsFlyerSim::SetIsDebug(bool debug) {
    {
        std::lock_guard lock(mutex_);
        debug_ = debug;
    }
    core_.journal().Append({{"event", "setIsDebug"}, {"debug", debug}});
}

void AppsFlyerSim::InitSDK(std::string_view devKey, std::string_view appId) {
    if (devKey.empty()) {
        core_.Reject("InitSDK", "the developer key is empty");
        return;
    }
    bool accepted = false;
    {
        std::lock_guard lock(mutex_);
        // Repeated calls are accepted until a start is under way, and again after a failed one.
        accepted = !starting_ && !started_;
        if (accepted) initialised_ = true;
    }
    if (!accepted) {
        core_.Reject("InitSDK", "the SDK has been started already");
        return;
    }
    core_.journal().Append({{"event", "initSDK"}, {"appId", appId}});
}

void AppsFlyerSim::StartSDK() {
    bool initialised = false;
    bool fails = false;
    std::chrono::milliseconds delay{};
    {
        std::lock_guard lock(mutex_);
        // Checking and setting the starting flag under one lock means that two threads calling at
        // once post a single FinishStart.
        if (starting_ || started_) return;
        initialised = initialised_;
        // Stays false without InitSDK, so a start refused below does not block a later one.
        starting_ = initialised;
        // The outcome is fixed here, so a SetStart during the delay affects only the next start.
        fails = startFails_;
        delay = startDelay_;
    }
    if (!initialised) {
        core_.Reject("StartSDK", "InitSDK has not been called with a developer key");
        return;
    }
    core_.journal().Append({{"event", "startSDK"},
                            {"answer", fails ? "startFailed" : "started"},
                            {"delaySeconds", delay.count() / 1000.0}});
    thread_.Post(delay, [this, fails] { FinishStart(fails); });
}

void AppsFlyerSim::FinishStart(bool fails) {
    {
        std::lock_guard lock(mutex_);
        // Cleared on failure too, which lets StartSDK be called again without another InitSDK.
        starting_ = false;
        started_ = !fails;
    }
    if (fails) {
        core_.journal().Append({{"event", "startFailed"}});
        core_.Warn("the start failed; the events wait for the next start");
        return;
    }
    core_.journal().Append({{"event", "started"}});
    // Reached only on success, after the started flag is set and journalled; a failed start leaves
    // the outbox held.
    core_.outbox().Release();
}

void AppsFlyerSim::SendEvent(std::string_view eventName, EventValues values) {
    std::optional<std::string> problem = NameProblem(eventName, kEventName);
    // The values are checked only when the name passed, and one bad value rejects the whole event.
    if (!problem) problem = ValuesProblem(values);
    if (problem) {
        core_.Reject(fmt::format("event \"{}\"", eventName), *problem);
        return;
    }
    AnalyticsOutbox::Entry entry = core_.Keep(AnalyticsKind::Event, eventName);
    entry.Params();
    for (const auto& [name, value] : values)
        entry.Param(name, std::string_view(value));
}

// An unknown mediation number or an empty monetising network is rejected and then thrown to the
// caller. A bad currency, amount or parameter is only rejected, so the caller sees a normal
// return.
void AppsFlyerSim::LogAdRevenue(const AdRevenueData& revenue, EventValues additionalParameters) {
    const std::string_view mediation = MediationName(revenue.mediationNetwork);
    if (mediation.empty()) {
        const std::string reason =
            fmt::format("the mediation network {} names no network", revenue.mediationNetwork);
        core_.Reject("ad revenue", reason);
        throw std::invalid_argument(reason);
    }
    if (revenue.monetizationNetwork.empty()) {
        core_.Reject("ad revenue", "the monetising network is empty");
        throw std::invalid_argument("the monetising network is empty");
    }
    if (auto problem = RevenueProblem(revenue, additionalParameters)) {
        core_.Reject("ad revenue", *problem);
        return;
    }
    AnalyticsOutbox::Entry entry = core_.Keep(AnalyticsKind::AdRevenue);
    entry.Field("monetizationNetwork", std::string_view(revenue.monetizationNetwork))
        .Field("mediationNetwork", mediation)
        .Field("currency", std::string_view(revenue.currencyIso4217Code))
        .Field("revenue", revenue.eventRevenue)
        .Params();
    for (const auto& [name, value] : additionalParameters)
        entry.Param(name, std::string_view(value));
}

void AppsFlyerSim::Advance(std::chrono::milliseconds step) {
    thread_.Advance(step);
}

// Takes effect at the next StartSDK that gets past its checks; a start already posted keeps its
// delay and outcome.
void AppsFlyerSim::SetStart(std::chrono::milliseconds delay, bool fails) {
    std::lock_guard lock(mutex_);
    startDelay_ = delay;
    startFails_ = fails;
}

bool AppsFlyerSim::IsStarted() const {
    std::lock_guard lock(mutex_);
    return started_;
}

bool AppsFlyerSim::IsDebug() const {
    std::lock_guard lock(mutex_);
    return debug_;
}

}  // namespace platform::sim
