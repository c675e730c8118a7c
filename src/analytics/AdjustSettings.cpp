/*
 * Fills AdjustSettings from JSON: passing each field's present value as the fallback lets an
 * absent key keep it, as with environment's "Sandbox".
 */
#include "analytics/AdjustSettings.h"

#include <nlohmann/json.hpp>

namespace vyn::api::analytics {

void from_json(const nlohmann::json& json, AdjustSettings& settings) {
    settings.appToken_android = json.value("appToken_android", settings.appToken_android);
    settings.appToken_iOS = json.value("appToken_iOS", settings.appToken_iOS);
    settings.environment = json.value("environment", settings.environment);
}

}  // namespace vyn::api::analytics
