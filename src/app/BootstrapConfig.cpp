#include "app/BootstrapConfig.h"

#include <memory>
#include <optional>

#include <nlohmann/json.hpp>

#include "engine/core/Application.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/resources/Resources.h"

namespace vyn {

namespace {
std::unique_ptr<BootstrapConfig>& Loaded() {
    static std::unique_ptr<BootstrapConfig> loaded;  // per run
    static const bool reset = [] {
        engine::Engine::AddRunReset([] { loaded.reset(); });
        return true;
    }();
    (void)reset;
    return loaded;
}
}  // namespace

BootstrapConfig* BootstrapConfig::Instance() {
    std::unique_ptr<BootstrapConfig>& loaded = Loaded();
    if (loaded) return loaded.get();
    std::optional<BootstrapConfig> read = engine::Resources::Load<BootstrapConfig>(kResourcePath);
    if (!read) {
        engine::Log::Error(std::string("[Ads] BootstrapConfig file not found at Resources/") + kResourcePath);
        return nullptr;
    }
    loaded = std::make_unique<BootstrapConfig>(std::move(*read));
    return loaded.get();
}

std::string BootstrapConfig::VersionName() {
    return engine::Application::version();
}

void from_json(const nlohmann::json& json, BootstrapConfig& config) {
    config.TargetFrameRate = json.value("TargetFrameRate", config.TargetFrameRate);
    config.ScreenNeverSleep = json.value("ScreenNeverSleep", config.ScreenNeverSleep);
    config.SetLevelInternetRequire(json.value("levelInternetRequire", config.LevelInternetRequire()));
    config.EnableCoreLog = json.value("EnableCoreLog", config.EnableCoreLog);
    config.DebugDeviceGAID = json.value("DebugDeviceGAID", config.DebugDeviceGAID);
    config.IsTester = json.value("IsTester", config.IsTester);
    config.MyGAID = json.value("MyGAID", config.MyGAID);
    config.VersionCode = json.value("VersionCode", config.VersionCode);
    config.IsAAB = json.value("IsAAB", config.IsAAB);
}

}  // namespace vyn
