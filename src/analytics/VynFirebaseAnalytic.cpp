/*
 * Sends events, user properties, the user id and log messages to Firebase, converting the
 * builder's values to Firebase's types. OnAwake registers with VynFirebaseCore, whose callback
 * leads to InitAnalytics; that turns collection on, opens the gate, available_, and runs the queue
 * in order. Calls reach the SDK by one of three routes: PushEvent for events, Push for other calls
 * the editor drops, and RunWhenAvailable for those it keeps. Closures that may wait own their
 * data, because the caller's views can be gone by then.
 */
#include "analytics/VynFirebaseAnalytic.h"

#include <limits>
#include <string>
#include <utility>

#include "analytics/GatedLog.h"
#include "analytics/VynFirebaseCore.h"
#include "core/VynConfig.h"

namespace vyn::api::analytics {

using platform::firebase::analytics::Analytics;
using platform::firebase::analytics::Variant;
using platform::firebase::crashlytics::Crashlytics;

namespace {

// Firebase's name of its standard ad-impression event.
constexpr std::string_view kEventAdImpression = "ad_impression";

// A visitor with one overload for each type the value can hold. `whole` refers to the value being
// visited, so that ToText can be given it whole; the visitor must not outlive that value.
struct FirebaseValue {
    const ParameterValue& whole;

    Variant operator()(const std::string&) const { return ToText(whole); }
    // Without this overload a flag would be promoted to an integer and sent as a number.
    Variant operator()(bool) const { return ToText(whole); }
    Variant operator()(std::int32_t number) const { return std::int64_t{number}; }
    Variant operator()(std::int64_t number) const { return number; }
    Variant operator()(std::uint64_t number) const {
        // Firebase's integers are signed. 9223372036854775807 still fits and goes as a number;
        // 9223372036854775808 would not, and goes as text.
        if (number > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max()))
            return ToText(whole);
        return static_cast<std::int64_t>(number);
    }
    // Widening keeps the float's exact value, not its short decimal form: 0.1f arrives as about
    // 0.100000001490116.
    Variant operator()(float number) const { return static_cast<double>(number); }
    Variant operator()(double number) const { return number; }
};

}  // namespace

std::vector<VynFirebaseAnalytic::Parameter> VynFirebaseAnalytic::BuildFirebase(
    const ParameterBuilder& builder) {
    std::vector<Parameter> parameters;
    parameters.reserve(builder.Count());
    for (const auto& [name, value] : builder.BuildDictObject())
        parameters.push_back(Parameter{name, std::visit(FirebaseValue{value}, value)});
    return parameters;
}

void VynFirebaseAnalytic::OnAwake() {
    // Cleared before the registration, so that a callback the core runs at once is not undone. If
    // there is no core, the gate stays shut and calls remain queued.
    available_ = false;
    engine::Ref<VynFirebaseAnalytic> self(this);
    if (auto* core = vynfirebase::VynFirebaseCore::Instance()) {
        core->InitModule([self] {
            if (self) self->InitAnalytics();
        });
    }
}

void VynFirebaseAnalytic::InitAnalytics() {
    if (available_) return;
    // Collection is switched on before the queue runs, so that the waiting events are logged with
    // it enabled.
    Analytics::Get()->SetAnalyticsCollectionEnabled(true);
    available_ = true;
    // Emptying the member first lets a running call add to the queue without disturbing this loop.
    std::vector<std::function<void()>> calls = std::move(callOnAvailable_);
    callOnAvailable_.clear();
    for (auto& call : calls)
        call();
}

// The two templates are private and defined in this source file, so they can be used only from
// here; a use in another file would not link.
template <class Call>
void VynFirebaseAnalytic::Push(Call&& call) {
    if (VynConfig::IsEditor()) return;
    RunWhenAvailable(std::forward<Call>(call));
}

template <class Call>
void VynFirebaseAnalytic::RunWhenAvailable(Call&& call) {
    if (available_) {
        call();
        return;
    }
    // std::function needs a copyable callable, so a closure handed in here must not capture a
    // move-only object.
    callOnAvailable_.emplace_back(std::forward<Call>(call));
}

// Push for events, spelled out so that an event sent at once copies neither its name nor its
// parameters.
void VynFirebaseAnalytic::PushEvent(std::string_view eventName, std::vector<Parameter> parameters) {
    if (VynConfig::IsEditor()) return;
    if (available_) {
        Analytics::Get()->LogEvent(eventName, parameters);
        return;
    }
    callOnAvailable_.emplace_back([name = std::string(eventName), parameters = std::move(parameters)] {
        Analytics::Get()->LogEvent(name, parameters);
    });
}

void VynFirebaseAnalytic::LogEvent(std::string_view eventName, const ParameterBuilder* builder) {
    // ToString would run before GatedLog could refuse the line, so the check comes first and
    // spares that work when logging is off.
    if (VynConfig::LogEnable())
        GatedLog("[FIREBASE] Event: {0}, para:{1}", eventName, builder ? builder->ToString() : std::string());
    PushEvent(eventName, builder ? BuildFirebase(*builder) : std::vector<Parameter>{});
}

void VynFirebaseAnalytic::LogEvent(std::string_view eventName, std::vector<Parameter> para) {
    PushEvent(eventName, std::move(para));
}

void VynFirebaseAnalytic::LogEvent(std::string_view eventName, std::string_view paraName,
                                   std::string_view paraValue) {
    GatedLog("[FIREBASE] Event: {0} [{1}:{2}]", eventName, paraName, paraValue);
    std::vector<Parameter> parameters;
    parameters.push_back(Parameter{std::string(paraName), std::string(paraValue)});
    PushEvent(eventName, std::move(parameters));
}

void VynFirebaseAnalytic::LogEvent(std::string_view eventName, std::string_view paraName,
                                   std::int32_t paraValue) {
    // The explicit 64-bit type selects the overload below; passing the 32-bit number on would call
    // this method again.
    LogEvent(eventName, paraName, std::int64_t{paraValue});
}

void VynFirebaseAnalytic::LogEvent(std::string_view eventName, std::string_view paraName,
                                   std::int64_t paraValue) {
    GatedLog("[FIREBASE] Event: {0} [{1}:{2}]", eventName, paraName, paraValue);
    std::vector<Parameter> parameters;
    parameters.push_back(Parameter{std::string(paraName), paraValue});
    PushEvent(eventName, std::move(parameters));
}

void VynFirebaseAnalytic::LogEvent(std::string_view eventName, std::string_view paraName, double paraValue) {
    GatedLog("[FIREBASE] Event: {0} [{1}:{2}]", eventName, paraName, paraValue);
    std::vector<Parameter> parameters;
    parameters.push_back(Parameter{std::string(paraName), paraValue});
    PushEvent(eventName, std::move(parameters));
}

void VynFirebaseAnalytic::SetUserProperty(std::string_view name, std::string_view property) {
    GatedLog("[FIREBASE] UserProperty: name={0}, property={1}", name, property);
    // The log line above is written in the editor as well; only the SDK call is dropped there, by
    // Push.
    Push([name = std::string(name), property = std::string(property)] {
        Analytics::Get()->SetUserProperty(name, property);
    });
}

void VynFirebaseAnalytic::SetUserId(std::string_view id) {
    GatedLog("[FIREBASE] SetUserId: {0}", id);
    RunWhenAvailable([id = std::string(id)] { Analytics::Get()->SetUserId(id); });
}

void VynFirebaseAnalytic::LogCrashlytic(std::string_view message) {
    GatedLog("[FIREBASE] [Crashlytic] {0}", message);
    Push([message = std::string(message)] { Crashlytics::Get()->Log(message); });
}

void VynFirebaseAnalytic::LogException(std::string_view className, std::string_view methodName,
                                       std::string_view msg) {
    // One exception gives two independent records. For ("Shop", "Buy", "timeout") the Crashlytics
    // line is "[Shop.Buy] exception: timeout" and the event carries errormsg=timeout, without the
    // class or method name. While analytics is not yet available both are queued, in this order.
    LogCrashlytic(fmt::format("[{0}.{1}] exception: {2}", className, methodName, msg));
    LogEvent("exception", "errormsg", msg);
}

void VynFirebaseAnalytic::LogAdImpression(const ParameterBuilder& builder) {
    // The parameters are converted now, not when the call runs, so the caller may change or
    // destroy the builder while the impression waits.
    RunWhenAvailable([parameters = BuildFirebase(builder)] {
        Analytics::Get()->LogEvent(kEventAdImpression, parameters);
    });
}

}  // namespace vyn::api::analytics
