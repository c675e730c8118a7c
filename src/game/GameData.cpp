/*
 * Reads the settings from JSON and lets remote configuration overwrite the two cappings and the
 * lock switch as each answer arrives. Mode lookups search the loaded list, while content loads go
 * through the addressable loader under a key built from the mode and the lock switch as it stands
 * at the call.
 */
#include "game/GameData.h"

#include <nlohmann/json.hpp>

#include <fmt/format.h>

#include "app/AddressableLoader.h"
#include "core/events/EventDispatcher.h"
#include "engine/core/Log.h"
#include "engine/resources/Resources.h"
#include "remoteconfig/OnRemoteConfigFetched.h"
#include "remoteconfig/RemoteConfig.h"

namespace vyn {

using tonkle::GameMode;

tonkle::ModeInfo* GameData::GetMode(GameMode mode) {
    return ModeData ? ModeData->GetModeInfo(mode) : nullptr;
}

std::string GameData::ContentKey(GameMode mode, bool useLockData) {
    // The enum value is shifted by one: value 0 gives "Mode_1", or "Mode_1_Lock" for the locked
    // variant.
    const int n = static_cast<int>(mode) + 1;
    return useLockData ? fmt::format("Mode_{0}_Lock", n) : fmt::format("Mode_{0}", n);
}

void GameData::GetMode(GameMode mode,
                       std::function<void(std::shared_ptr<tonkle::ModeContentData>)> callback) {
    AddressableLoader::Instance()->LoadAsset<tonkle::ModeContentData>(ContentKey(mode, UseLockData),
                                                                      std::move(callback));
}

void GameData::Initialize() {
    engine::Log::Info("GameData Initialized");
    OnInitialize();
}

void GameData::OnInitialize() {
    RemoteConfig* remote = RemoteConfig::Instance();
    if (!remote) return;
    // Registered before the request, so the fallback is the value this asset already holds.
    remote->AddDefault("ad_inter_force_capping", std::int32_t{forceInterCapping});
    remote->GetLongAsync("ad_inter_force_capping", [](std::int64_t value) {
        // The instance is looked up again on arrival instead of being captured, so an answer that
        // finds no instance is dropped.
        if (auto* data = Instance()) data->forceInterCapping = static_cast<std::int32_t>(value);
    });
    remote->AddDefault("ad_inter_force_select_capping", std::int32_t{forceInterWhenSelectIconCapping});
    remote->GetLongAsync("ad_inter_force_select_capping", [](std::int64_t value) {
        if (auto* data = Instance()) data->forceInterWhenSelectIconCapping = static_cast<std::int32_t>(value);
    });
    remote->AddDefault("use_lock_data", UseLockData);
    remote->GetBoolAsync("use_lock_data", [](bool value) {
        if (auto* data = Instance()) data->UseLockData = value;
        // Raised after the assignment, so a listener reading UseLockData sees the new value. The
        // cappings have their own callbacks and may still be old here.
        EventDispatcher::Instance()->Dispatch<OnRemoteConfigFetched>();
    });
}

void from_json(const nlohmann::json& json, GameData& data) {
    data.UseLockData = json.value("UseLockData", false);
    data.forceInterWhenSelectIconCapping = json.value("forceInterWhenSelectIconCapping", 5);
    data.forceInterCapping = json.value("forceInterCapping", 90);
    const std::string modes = json.value("ModeData", std::string("ModeData/ModeData"));
    // The mode list is a separate resource, named by path. If it fails to load, ModeData is left
    // untouched, and while that is empty GetMode returns null.
    if (auto loaded = engine::Resources::Load<tonkle::ModeData>(modes))
        data.ModeData = std::make_shared<tonkle::ModeData>(std::move(*loaded));
}

}  // namespace vyn
