/*
 * Sends events, user attributes, ad events and progression to the ByteBrew SDK, holding every call
 * back until the SDK is ready. Start asks for the initialisation and launches a routine that
 * watches for its end; OnInitialized then opens the gate, sdkInitialized_, and runs the queue. A
 * call that comes too early stores a closure that calls the same method again later. Its log line
 * and its editor check therefore happen when the queue runs, not when the caller made the call.
 */
#include "analytics/VynByteBrewAnalytics.h"

#include <memory>
#include <string>
#include <utility>

#include "analytics/GatedLog.h"
#include "core/VynConfig.h"
#include "engine/core/Log.h"

namespace vyn::api::analytics {

using platform::bytebrew::ByteBrew;

namespace {

// Text for the log line only; the SDK receives the enumerator itself. The return after the switch
// gives a result for a value that no case names.
std::string_view NameOf(VynByteBrewAnalytics::ByteBrewProgressionTypes status) {
    switch (status) {
        case VynByteBrewAnalytics::ByteBrewProgressionTypes::Started:
            return "Started";
        case VynByteBrewAnalytics::ByteBrewProgressionTypes::Completed:
            return "Completed";
        case VynByteBrewAnalytics::ByteBrewProgressionTypes::Failed:
            return "Failed";
    }
    return "Started";
}

}  // namespace

void VynByteBrewAnalytics::OnAwake() {
    engine::Log::Info("[BYTEBREW] Prepare Initialize..");
}

// The initialisation must be asked for here, since the routine only watches the SDK's flags and
// starts nothing. Both steps run in the editor too, so the queue can be released there as well.
void VynByteBrewAnalytics::Start() {
    ByteBrew::Get()->InitializeByteBrew();
    StartRoutine(IEWaitInitialized());
}

engine::Routine VynByteBrewAnalytics::IEWaitInitialized() {
    // The shared pointer lives in the coroutine's frame and so keeps the SDK object alive across
    // the frames of waiting.
    const std::shared_ptr<ByteBrew> sdk = ByteBrew::Get();
    // Either flag ends the wait, and if one is already true no frame is waited. There is no time
    // limit: as long as both stay false, calls go on being queued.
    while (!sdk->IsByteBrewInitialized() && !sdk->IsInitilized())
        co_await engine::NextFrame{};
    OnInitialized();
}

void VynByteBrewAnalytics::OnInitialized() {
    // The flag must be set before the queue runs: each queued closure calls its public method
    // again, which would otherwise put itself back into the queue.
    sdkInitialized_ = true;
    engine::Log::Info("[BYTEBREW] Initialized");
    // The queue is moved into a local first, so that a call which reaches callOnAvailable_ while
    // the loop runs cannot invalidate the iteration. The clear() brings the moved-from vector to a
    // known empty state.
    std::vector<std::function<void()>> calls = std::move(callOnAvailable_);
    callOnAvailable_.clear();
    for (auto& call : calls)
        call();
}

void VynByteBrewAnalytics::SetUserProperty(std::string_view propertyName, std::string_view propertyValue) {
    if (!sdkInitialized_) {
        // The views may point to text that is gone when the queue runs, so the closure owns
        // copies. Plain `this` is enough, because the queue is a member of the same object.
        callOnAvailable_.emplace_back([this, name = std::string(propertyName),
                                       value = std::string(propertyValue)] { SetUserProperty(name, value); });
        return;
    }
    GatedLog("[BYTEBREW] SetUserProperty propertyName={0}, propertyValue={1}", propertyName, propertyValue);
    if (VynConfig::IsEditor()) return;
    ByteBrew::Get()->SetCustomUserDataAttribute(propertyName, propertyValue);
}

void VynByteBrewAnalytics::LogEvent(std::string_view eventName) {
    Log(eventName, {});
}

void VynByteBrewAnalytics::LogEvent(std::string_view eventName, std::string_view paraName,
                                    std::string_view paraValue) {
    EventParameters parameters;
    parameters.emplace_back(paraName, paraValue);
    Log(eventName, std::move(parameters));
}

void VynByteBrewAnalytics::LogEvent(std::string_view eventName, const ParameterBuilder* parameterBuilder) {
    Log(eventName, parameterBuilder ? parameterBuilder->BuildDictString() : EventParameters{});
}

void VynByteBrewAnalytics::Log(std::string_view eventName, EventParameters para) {
    if (!sdkInitialized_) {
        // The lambda is mutable so that it can move its stored parameters on instead of copying
        // them. That leaves the closure empty, which is fine because each queued closure runs
        // once.
        callOnAvailable_.emplace_back([this, name = std::string(eventName),
                                       para = std::move(para)]() mutable { Log(name, std::move(para)); });
        return;
    }
    GatedLog("[BYTEBREW] eventName={0}, paraCount={1}", eventName, para.size());
    if (VynConfig::IsEditor()) return;
    // An empty list takes the SDK's name-only overload rather than passing an empty parameter
    // list.
    if (para.empty()) {
        ByteBrew::Get()->NewCustomEvent(eventName);
        return;
    }
    ByteBrew::Get()->NewCustomEvent(eventName, std::move(para));
}

void VynByteBrewAnalytics::LogEvent(std::string_view eventName, float value) {
    if (!sdkInitialized_) {
        callOnAvailable_.emplace_back(
            [this, name = std::string(eventName), value] { LogEvent(name, value); });
        return;
    }
    GatedLog("[BYTEBREW] eventName={0}, floatValue={1}", eventName, value);
    if (VynConfig::IsEditor()) return;
    ByteBrew::Get()->NewCustomEvent(eventName, value);
}

// The text here is the event's single value and has no parameter name; the overload with three
// arguments sends a named pair through Log instead.
void VynByteBrewAnalytics::LogEvent(std::string_view eventName, std::string_view value) {
    if (!sdkInitialized_) {
        callOnAvailable_.emplace_back([this, name = std::string(eventName), value = std::string(value)] {
            LogEvent(name, std::string_view(value));
        });
        return;
    }
    GatedLog("[BYTEBREW] eventName={0}, stringValue={1}", eventName, value);
    if (VynConfig::IsEditor()) return;
    ByteBrew::Get()->NewCustomEvent(eventName, value);
}

void VynByteBrewAnalytics::LogAdRevenue(std::string_view adType, std::string_view adProvider,
                                        std::string_view adUnitName, double revenue) {
    if (!sdkInitialized_) {
        callOnAvailable_.emplace_back([this, type = std::string(adType), provider = std::string(adProvider),
                                       unit = std::string(adUnitName),
                                       revenue] { LogAdRevenue(type, provider, unit, revenue); });
        return;
    }
    GatedLog("[BYTEBREW] logAdRevenue, mediation={0}, adType={1}, adUnit={2}, revenue={3}", adProvider,
             adType, adUnitName, revenue);
    if (VynConfig::IsEditor()) return;
    const std::shared_ptr<ByteBrew> sdk = ByteBrew::Get();
    // The queue opens when either SDK flag is true, but an ad event needs IsByteBrewInitialized in
    // particular. If only the other flag is set, the report is logged and then dropped; it does
    // not go back into the queue.
    if (sdk->IsByteBrewInitialized()) sdk->TrackAdEvent(adType, adProvider, adUnitName, revenue);
}

void VynByteBrewAnalytics::LogProgressStart(std::string_view enviroment, std::string_view stage,
                                            std::string_view value) {
    LogProgress(ByteBrewProgressionTypes::Started, enviroment, stage, value);
}

void VynByteBrewAnalytics::LogProgressComplete(std::string_view enviroment, std::string_view stage,
                                               std::string_view value) {
    LogProgress(ByteBrewProgressionTypes::Completed, enviroment, stage, value);
}

void VynByteBrewAnalytics::LogProgressFail(std::string_view enviroment, std::string_view stage,
                                           std::string_view value) {
    LogProgress(ByteBrewProgressionTypes::Failed, enviroment, stage, value);
}

// The three wrappers above differ only in the status they pass. LogProgressFail("world", "3",
// "10") arrives here with Failed and logs "status=Failed, enviroment=world, stage=3, value=10".
void VynByteBrewAnalytics::LogProgress(ByteBrewProgressionTypes progressionStatus,
                                       std::string_view environment, std::string_view stage,
                                       std::string_view value) {
    if (!sdkInitialized_) {
        callOnAvailable_.emplace_back(
            [this, progressionStatus, environment = std::string(environment), stage = std::string(stage),
             value = std::string(value)] { LogProgress(progressionStatus, environment, stage, value); });
        return;
    }
    GatedLog("[BYTEBREW] LogProgress, status={0}, enviroment={1}, stage={2}, value={3}",
             NameOf(progressionStatus), environment, stage, value);
    if (VynConfig::IsEditor()) return;
    ByteBrew::Get()->NewProgressionEvent(progressionStatus, environment, stage, value);
}

}  // namespace vyn::api::analytics
