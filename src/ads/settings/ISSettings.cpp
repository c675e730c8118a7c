/*
 * Loads the asset through LoadDataAsset with a reader that takes nothing from the JSON, whatever
 * the asset holds.
 */
#include "ads/settings/ISSettings.h"

#include <nlohmann/json.hpp>

#include "core/DataAsset.h"

namespace vyn::api::ads {

ISSettings* ISSettings::Instance() {
    return LoadDataAsset<ISSettings>(kResourcePath, "[Ads] ISSettings file not found at Resources/");
}

void from_json(const nlohmann::json& json, ISSettings& settings) {
    (void)json;
    (void)settings;
}

}  // namespace vyn::api::ads
