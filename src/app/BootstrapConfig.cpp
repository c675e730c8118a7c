/*
 * Fills the start-up settings from a JSON asset and hands out one shared object, which callers
 * change in place: the start-up code writes the tester flag and advertising ID there for later
 * readers.
 */
#include "app/BootstrapConfig.h"

#include <memory>
#include <optional>

#include <nlohmann/json.hpp>

#include "core/DataAsset.h"
#include "engine/core/Application.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/resources/Resources.h"

namespace vyn {

BootstrapConfig* BootstrapConfig::Instance() {
    return LoadDataAsset<BootstrapConfig>(kResourcePath,
                                          "[Ads] BootstrapConfig file not found at Resources/");
}

std::string BootstrapConfig::VersionName() {
    return engine::Application::version();
}

void from_json(const nlohmann::json& json, BootstrapConfig& config) {
    // Each read passes the field's present value as the fallback, so a missing key changes
    // nothing, while a value of an incompatible type throws.
    config.TargetFrameRate = json.value("TargetFrameRate", config.TargetFrameRate);
    config.ScreenNeverSleep = json.value("ScreenNeverSleep", config.ScreenNeverSleep);
    // Goes through the setter to keep the level from being negative: -5 in the asset is stored as
    // 0.
    config.SetLevelInternetRequire(json.value("levelInternetRequire", config.LevelInternetRequire()));
    config.EnableCoreLog = json.value("EnableCoreLog", config.EnableCoreLog);
    config.DebugDeviceGAID = json.value("DebugDeviceGAID", config.DebugDeviceGAID);
    config.IsTester = json.value("IsTester", config.IsTester);
    config.MyGAID = json.value("MyGAID", config.MyGAID);
    config.VersionCode = json.value("VersionCode", config.VersionCode);
    config.IsAAB = json.value("IsAAB", config.IsAAB);
}

}  // namespace vyn
