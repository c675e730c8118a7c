#pragma once
// The Facebook app-events wrapper: events with an optional value to sum and typed parameters, sent
// once the Facebook SDK has started (VynFacebookCore) and queued in order until then. An event
// without parameters is not sent. Each call writes a "[FACEBOOK] ..." line; inside the editor
// nothing goes to the SDK. Main thread only.
#include <functional>
#include <optional>
#include <string_view>
#include <vector>

#include "analytics/ParameterBuilder.h"
#include "core/SingletonBehaviour.h"
#include "platform/analytics/facebook/Facebook.h"

namespace vyn::api::analytics {

class VynFacebookAnalytic : public SingletonBehaviourDontDestroy<VynFacebookAnalytic> {
public:
    using AppEventParameters = platform::facebook::AppEventParameters;

    // Sends nothing.
    void LogEvent(std::string_view eventName);
    void LogEvent(std::string_view eventName, std::string_view paraName, std::string_view paraValue);
    void LogEvent(std::string_view eventName, float value, std::string_view paraName,
                  std::string_view paraValue);
    // The builder's own values; no parameters when `parameterBuilder` is null.
    void LogEvent(std::string_view eventName, const ParameterBuilder* parameterBuilder);
    void LogEvent(std::string_view eventName, float value, const ParameterBuilder* parameterBuilder);
    // The app event with its value to sum (none when absent) and `para`.
    void LogEvent(std::string_view eventName, std::optional<float> value, AppEventParameters para);

protected:
    void OnAwake() override;

private:
    void InitFacebookAnalytics();

    bool available_ = false;
    std::vector<std::function<void()>> callOnAvailable_;
};

}  // namespace vyn::api::analytics
