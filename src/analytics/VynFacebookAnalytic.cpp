/*
 * Sends app events with an optional value to the Facebook SDK once it has started. OnAwake
 * registers a callback with VynFacebookCore, which leads to InitFacebookAnalytics; that opens the
 * gate, available_, and runs the waiting events in order. The overloads that take a pair or a
 * builder turn it into a parameter list and end in the last LogEvent, which alone decides between
 * sending and queueing.
 */
#include "analytics/VynFacebookAnalytic.h"

#include <string>
#include <type_traits>
#include <utility>

#include <fmt/format.h>

#include "analytics/GatedLog.h"
#include "analytics/VynFacebookCore.h"
#include "core/VynConfig.h"

namespace vyn::api::analytics {

using platform::facebook::AppEventParameters;
using platform::facebook::FB;

// The SDK takes the builder's map as it is: its parameters are copied, never converted.
static_assert(std::is_same_v<ParameterBuilder::Map, VynFacebookAnalytic::AppEventParameters>);

namespace {

AppEventParameters OnePair(std::string_view paraName, std::string_view paraValue) {
    AppEventParameters para;
    para.emplace_back(std::string(paraName), std::string(paraValue));
    return para;
}

// Text for the log line only: 2.5 gives "2.5" and an absent value gives "null", so that it can be
// told from 0.
std::string ValueText(std::optional<float> value) {
    return value ? fmt::format("{}", *value) : std::string("null");
}

}  // namespace

void VynFacebookAnalytic::OnAwake() {
    // This reset has to come before the registration: if the SDK has already started, InitModule
    // runs the callback at once, and a later reset would close the gate again.
    available_ = false;
    engine::Ref<VynFacebookAnalytic> self(this);
    if (auto* core = facebooks::VynFacebookCore::Instance()) {
        // The callback can wait in the core for long, so it holds a handle and tests it before use
        // rather than relying on `this`.
        core->InitModule([self] {
            if (self) self->InitFacebookAnalytics();
        });
    }
}

void VynFacebookAnalytic::InitFacebookAnalytics() {
    if (available_) return;
    // The gate opens before the queue runs, so events logged from here on go straight to the SDK.
    // A repeated callback has already returned above.
    available_ = true;
    std::vector<std::function<void()>> calls = std::move(callOnAvailable_);
    callOnAvailable_.clear();
    for (auto& call : calls)
        call();
}

void VynFacebookAnalytic::LogEvent(std::string_view) {}

void VynFacebookAnalytic::LogEvent(std::string_view eventName, std::string_view paraName,
                                   std::string_view paraValue) {
    LogEvent(eventName, std::nullopt, OnePair(paraName, paraValue));
}

void VynFacebookAnalytic::LogEvent(std::string_view eventName, float value, std::string_view paraName,
                                   std::string_view paraValue) {
    LogEvent(eventName, value, OnePair(paraName, paraValue));
}

void VynFacebookAnalytic::LogEvent(std::string_view eventName, const ParameterBuilder* parameterBuilder) {
    LogEvent(eventName, std::nullopt,
             parameterBuilder ? parameterBuilder->BuildDictObject() : AppEventParameters{});
}

void VynFacebookAnalytic::LogEvent(std::string_view eventName, float value,
                                   const ParameterBuilder* parameterBuilder) {
    LogEvent(eventName, value, parameterBuilder ? parameterBuilder->BuildDictObject() : AppEventParameters{});
}

void VynFacebookAnalytic::LogEvent(std::string_view eventName, std::optional<float> value,
                                   AppEventParameters para) {
    if (!available_) {
        // GatedLog's arguments are built before the call, so this check spares the work of
        // formatting the value when logging is off.
        if (VynConfig::LogEnable())
            GatedLog("[FACEBOOK] Not available yet! Push to callback: [{0}] value={1}, paraCount={2}",
                     eventName, ValueText(value), para.size());
        // The editor returns before the queue is touched, so no event waits there.
        if (VynConfig::IsEditor()) return;
        // The closure calls the SDK directly instead of LogEvent, so a queued event writes only
        // the "Not available yet" line. It owns the name and parameters and needs no `this`.
        callOnAvailable_.emplace_back(
            [name = std::string(eventName), value, para = std::move(para)]() mutable {
                FB::Get()->LogAppEvent(name, value, std::move(para));
            });
        return;
    }
    if (VynConfig::LogEnable())
        GatedLog("[FACEBOOK] [{0}] value={1}, paraCount={2}", eventName, ValueText(value), para.size());
    if (VynConfig::IsEditor()) return;
    FB::Get()->LogAppEvent(eventName, value, std::move(para));
}

}  // namespace vyn::api::analytics
