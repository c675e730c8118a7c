/*
 * Fills AppMetricaSettings from JSON; json.value falls back to the field's present value, and
 * throws unless the JSON is an object.
 */
#include "analytics/AppMetricaSettings.h"

#include <nlohmann/json.hpp>

namespace vyn::api::analytics {

void from_json(const nlohmann::json& json, AppMetricaSettings& settings) {
    settings.apiKey_android = json.value("apiKey_android", settings.apiKey_android);
    settings.apiKey_iOS = json.value("apiKey_iOS", settings.apiKey_iOS);
}

}  // namespace vyn::api::analytics
