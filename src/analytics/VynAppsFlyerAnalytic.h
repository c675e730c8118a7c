#pragma once
// The AppsFlyer wrapper: starts the SDK with the developer key of AppsFlyerSettings when it is
// created (debug mode unless the build is an app bundle), then sends in-app events with text
// values and ad-revenue reports. Nothing waits: calls go to the SDK whenever they come, also when
// the settings were missing and the SDK was never started. Inside the editor only the log lines
// are written. Main thread only.
#include <string_view>

#include "analytics/ParameterBuilder.h"
#include "core/SingletonBehaviour.h"
#include "platform/analytics/appsflyer/AppsFlyer.h"

namespace vyn::api::analytics {

class VynAppsFlyerAnalytic : public SingletonBehaviourDontDestroy<VynAppsFlyerAnalytic> {
public:
    using EventValues = platform::appsflyer::EventValues;

    void LogEvent(std::string_view eventName);
    void LogEvent(std::string_view eventName, std::string_view paraName, std::string_view paraValue);
    // The builder's values as texts; the event alone when `parameterBuilder` is null.
    void LogEvent(std::string_view eventName, const ParameterBuilder* parameterBuilder);
    // The in-app event with `para` (empty: the event alone).
    void Log(std::string_view eventName, EventValues para);
    // The SDK's ad-revenue report; `mediation` is the SDK's mediation-network number (1 Google
    // AdMob, 2 ironSource, 3 AppLovin MAX). A report the SDK refuses writes an error line and the
    // SDK's exception (std::invalid_argument) reaches the caller.
    void LogAdRevenue(int mediation, std::string_view network, double revenue, std::string_view currency,
                      const ParameterBuilder& parameter);

protected:
    void OnAwake() override;
};

}  // namespace vyn::api::analytics
