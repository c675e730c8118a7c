#pragma once
// A further analytics system the tracking settings may name besides the four back-ends. The
// base does nothing; a build feeds another system by deriving from it. The facade calls
// LogCustomEvent for every event it sends and LogUserProperty for every user property.
// Main thread only.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "analytics/ParameterBuilder.h"
#include "core/AdSlotFormat.h"

namespace vyn::api::analytics {

class CustomService {
public:
    virtual ~CustomService() = default;

    virtual std::string UserId() const { return {}; }
    virtual void LogLevelStart(std::int32_t lv) { (void)lv; }
    virtual void LogLevelEnd(std::int32_t lv, bool win, bool retry, double durations) {
        (void)lv, (void)win, (void)retry, (void)durations;
    }
    virtual void LogAds(api::ads::AdSlotFormat adFormat, std::string_view placement,
                        std::string_view adPrecision, std::string_view adCountry, double adRev,
                        std::string_view adNetwork, std::string_view adMediation,
                        std::optional<double> adLtv) {
        (void)adFormat, (void)placement, (void)adPrecision, (void)adCountry, (void)adRev, (void)adNetwork,
            (void)adMediation, (void)adLtv;
    }
    // `param` may be none.
    virtual void LogCustomEvent(std::string_view eventName, const ParameterBuilder* param) {
        (void)eventName, (void)param;
    }
    virtual void LogUserProperty(std::string_view propertyName, std::string_view propertyValue) {
        (void)propertyName, (void)propertyValue;
    }
};

}  // namespace vyn::api::analytics
