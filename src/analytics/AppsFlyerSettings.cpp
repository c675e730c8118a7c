/*
 * Loads the AppsFlyer settings asset and picks the app id for the running platform.
 */
#include "analytics/AppsFlyerSettings.h"

#include <nlohmann/json.hpp>

#include "core/DataAsset.h"
#include "core/VynConfig.h"

namespace vyn::api::analytics {

AppsFlyerSettings* AppsFlyerSettings::Instance() {
    return LoadDataAsset<AppsFlyerSettings>(kResourcePath,
                                            "[APPSFLYER] Cannot load setting from resources path: ");
}

std::string AppsFlyerSettings::AppID() const {
    return VynConfig::IsIOS() ? appId_iOS : std::string();
}

void from_json(const nlohmann::json& json, AppsFlyerSettings& settings) {
    // The field's own value is the fallback, so an absent key changes nothing, while a value of
    // another type throws.
    settings.devKey = json.value("devKey", settings.devKey);
    settings.appId_iOS = json.value("appId_iOS", settings.appId_iOS);
}

}  // namespace vyn::api::analytics
