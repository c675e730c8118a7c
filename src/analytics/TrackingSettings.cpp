/*
 * Reads the tracking settings from JSON and then loads the event catalogue they point to;
 * from_json has to fill eventNamePath before Initialize uses it.
 */
#include "analytics/TrackingSettings.h"

#include <stdexcept>

#include <nlohmann/json.hpp>

#include "core/Logs.h"
#include "engine/resources/Resources.h"

namespace vyn::api::analytics {

void TrackingSettings::Initialize() {
    if (eventNamePath.empty()) return;
    std::optional<TrackingEvent> catalogue = engine::Resources::Load<TrackingEvent>(eventNamePath);
    // On failure eventName is left as it was, null unless set earlier, so code that uses it has to
    // allow for null.
    if (!catalogue) {
        Logs::LogError("[TrackingSettings] Cannot load the event catalogue: " + eventNamePath);
        return;
    }
    eventName = std::make_shared<TrackingEvent>(std::move(*catalogue));
}

void from_json(const nlohmann::json& json, TrackingSettings& settings) {
    if (!json.is_object()) throw std::runtime_error("TrackingSettings must be an object");
    for (const auto& [key, value] : json.items()) {
        if (key == "eventName") {
            // Null leaves eventNamePath unchanged; with its default empty path, Initialize then
            // returns without loading or logging anything.
            if (value.is_null()) continue;
            if (!value.is_string())
                throw std::runtime_error("TrackingSettings.eventName must be a resource path");
            settings.eventNamePath = value.get<std::string>();
        } else if (key == "customService") {
            // Only null passes, and it leaves the customService pointer alone.
            if (!value.is_null())
                throw std::runtime_error("TrackingSettings.customService: this build has no custom service");
        } else {
            throw std::runtime_error("TrackingSettings has an unknown key: " + key);
        }
    }
}

}  // namespace vyn::api::analytics
