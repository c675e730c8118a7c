/*
 * Fills the settings from JSON, with each member's current value as the fallback for an absent
 * key, so reading into a filled struct changes only the fields the JSON names.
 */
#include "analytics/VynFacebookSettings.h"

#include <nlohmann/json.hpp>

namespace vyn::api::analytics {

void from_json(const nlohmann::json& json, VynFacebookSettings& settings) {
    settings.appLabel = json.value("appLabel", settings.appLabel);
    settings.appId_android = json.value("appId_android", settings.appId_android);
    settings.clientToken_android = json.value("clientToken_android", settings.clientToken_android);
    settings.appId_iOS = json.value("appId_iOS", settings.appId_iOS);
    settings.clientToken_iOS = json.value("clientToken_iOS", settings.clientToken_iOS);
}

}  // namespace vyn::api::analytics
