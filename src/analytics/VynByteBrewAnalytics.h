#pragma once
// The ByteBrew wrapper: custom events with text values, custom user attributes, ad events and
// progression events. When the engine starts the component it initialises the SDK and polls it
// frame by frame until it reports that it (or its native library) has initialised; until then
// every call waits in a queue, with its arguments, and runs in order afterwards. Each call writes
// a "[BYTEBREW] ..." line; inside the editor nothing goes to the SDK. Main thread only.
#include <functional>
#include <string_view>
#include <vector>

#include "analytics/ParameterBuilder.h"
#include "core/SingletonBehaviour.h"
#include "engine/world/Routine.h"
#include "platform/analytics/bytebrew/ByteBrew.h"

namespace vyn::api::analytics {

class VynByteBrewAnalytics : public SingletonBehaviourDontDestroy<VynByteBrewAnalytics> {
public:
    using EventParameters = platform::bytebrew::EventParameters;
    using ByteBrewProgressionTypes = platform::bytebrew::ByteBrewProgressionTypes;

    void SetUserProperty(std::string_view propertyName, std::string_view propertyValue);
    void LogEvent(std::string_view eventName);
    void LogEvent(std::string_view eventName, std::string_view paraName, std::string_view paraValue);
    // The builder's values as texts; the event alone when `parameterBuilder` is null or empty.
    void LogEvent(std::string_view eventName, const ParameterBuilder* parameterBuilder);
    // The custom event with `para`, or without parameters when it is empty.
    void Log(std::string_view eventName, EventParameters para);
    void LogEvent(std::string_view eventName, float value);
    void LogEvent(std::string_view eventName, std::string_view value);
    // The SDK's ad event, sent only while the SDK itself reports that it has initialised.
    void LogAdRevenue(std::string_view adType, std::string_view adProvider, std::string_view adUnitName,
                      double revenue);
    void LogProgressStart(std::string_view enviroment, std::string_view stage, std::string_view value);
    void LogProgressComplete(std::string_view enviroment, std::string_view stage, std::string_view value);
    void LogProgressFail(std::string_view enviroment, std::string_view stage, std::string_view value);
    // An empty `value` sends the progression without one.
    void LogProgress(ByteBrewProgressionTypes progressionStatus, std::string_view environment,
                     std::string_view stage, std::string_view value);

protected:
    void OnAwake() override;
    void Start() override;

private:
    engine::Routine IEWaitInitialized();
    void OnInitialized();

    bool sdkInitialized_ = false;
    std::vector<std::function<void()>> callOnAvailable_;
};

}  // namespace vyn::api::analytics
