#pragma once
// The tracking facade's settings, the data asset at "TrackingSettings/TrackingSettings": the
// resource path of the event catalogue, and an optional custom analytics service. The asset
// names no custom service in this build ("customService": null); a build that has one assigns
// it here at start-up. Main thread only.
#include <memory>
#include <string>

#include <nlohmann/json_fwd.hpp>

#include "analytics/CustomService.h"
#include "analytics/TrackingEvent.h"
#include "core/SingletonScriptable.h"

namespace vyn::api::analytics {

class TrackingSettings : public SingletonResourcesScriptable<TrackingSettings> {
public:
    std::string eventNamePath;  // "TrackingEvent/TrackingEvent"; empty: no catalogue
    std::shared_ptr<TrackingEvent> eventName;
    std::shared_ptr<CustomService> customService;

protected:
    // Loads the catalogue the asset names (an error line when it cannot be read).
    void Initialize() override;
};

// "eventName": the catalogue's resource path (or null); "customService": null. Anything else is
// refused (std::runtime_error, reported by the loader).
void from_json(const nlohmann::json& json, TrackingSettings& settings);

}  // namespace vyn::api::analytics
