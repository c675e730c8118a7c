#pragma once
// The Firebase Analytics and Crashlytics wrapper: events with the facade's parameters converted to
// Firebase's typed parameters, user properties, the user id and the Crashlytics log. Its calls are
// dropped inside the editor, run at once once analytics is available (when the Firebase core is
// ready) and wait in order until then; the user id and ad impressions wait for availability in the
// editor too and are then sent. Each call writes a "[FIREBASE] ..." debug line. Main thread only.
#include <cstdint>
#include <functional>
#include <string_view>
#include <vector>

#include "analytics/ParameterBuilder.h"
#include "core/SingletonBehaviour.h"
#include "platform/analytics/firebase/Analytics.h"

namespace vyn::api::analytics {

class VynFirebaseAnalytic : public SingletonBehaviourDontDestroy<VynFirebaseAnalytic> {
public:
    using Parameter = platform::firebase::analytics::Parameter;

    // The event with the builder's parameters; without parameters when `builder` is null.
    void LogEvent(std::string_view eventName, const ParameterBuilder* builder);
    // The event with the given parameters; an empty list sends the event alone.
    void LogEvent(std::string_view eventName, std::vector<Parameter> para);
    // The event with one parameter.
    void LogEvent(std::string_view eventName, std::string_view paraName, std::string_view paraValue);
    void LogEvent(std::string_view eventName, std::string_view paraName, std::int32_t paraValue);
    void LogEvent(std::string_view eventName, std::string_view paraName, std::int64_t paraValue);
    void LogEvent(std::string_view eventName, std::string_view paraName, double paraValue);
    void SetUserProperty(std::string_view name, std::string_view property);
    void SetUserId(std::string_view id);
    // Appends `message` to the Crashlytics log.
    void LogCrashlytic(std::string_view message);
    // The Crashlytics line "[className.methodName] exception: msg", then the event "exception"
    // with "errormsg" = msg.
    void LogException(std::string_view className, std::string_view methodName, std::string_view msg);
    // Firebase's standard "ad_impression" event with the builder's parameters.
    void LogAdImpression(const ParameterBuilder& builder);

    // One Firebase parameter per entry, in the builder's order: floating-point values as doubles,
    // integers as 64-bit integers (an unsigned one above the 64-bit signed range as its text),
    // everything else (texts, flags) as its text form.
    static std::vector<Parameter> BuildFirebase(const ParameterBuilder& builder);

protected:
    void OnAwake() override;

private:
    void InitAnalytics();
    // Drops `call` in the editor, runs it when available, otherwise queues it.
    template <class Call>
    void Push(Call&& call);
    // Runs `call` when available, otherwise queues it (in the editor too).
    template <class Call>
    void RunWhenAvailable(Call&& call);
    void PushEvent(std::string_view eventName, std::vector<Parameter> parameters);

    bool available_ = false;
    std::vector<std::function<void()>> callOnAvailable_;
};

}  // namespace vyn::api::analytics
