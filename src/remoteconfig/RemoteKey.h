#pragma once
// The names of the remote configuration keys: one text field per key, holding the key text that
// readers pass to RemoteConfig. Every field holds its own name unless the data asset at
// "RemoteKey/RemoteKey" replaces it. Main thread only.
#include <array>
#include <string>
#include <string_view>
#include <utility>

#include <nlohmann/json_fwd.hpp>

#include "core/SingletonScriptable.h"

namespace vyn {

class RemoteKey : public SingletonResourcesScriptable<RemoteKey> {
public:
    RemoteKey();

    std::string ad_test_devices_android;
    std::string ad_test_devices_ios;
    std::string admob_UMP_enable;
    std::string ad_resume_enable;
    std::string ad_resume_from_played_times;
    std::string ad_resume_capping;
    std::string ad_aoa_resume_enable;
    std::string ad_inter_resume_enable;
    std::string ad_aoa_openapp_first_install;
    std::string ad_aoa_openapp;
    std::string ad_aoa_max_enable;
    std::string ad_inter_enable;
    std::string ad_inter_from_played_times;
    std::string ad_inter_from_level;
    std::string ad_inter_capping;
    std::string ad_inter_after_reward_capping;
    std::string ad_banner_enable;
    std::string ad_banner_adaptive_enable;
    std::string ad_banner_collapsible_enable;
    std::string ad_banner_collapsible_fallback_enable;
    std::string ad_banner_collapsible_auto_refresh;
    std::string ad_banner_collapsible_reload_interval;
    std::string ad_banner_from_played_times;
    std::string ad_banner_reload_level_capping;
    std::string ad_mrec_enable;
    std::string rating_popup_enable;
    std::string rating_popup_level_capping;
    std::string debug_devices;
    std::string level_internet_require;

    // Every field with its name, in the order above.
    static const std::array<std::pair<std::string_view, std::string RemoteKey::*>, 29> kFields;

protected:
    void Initialize() override {}
};

// Reads the fields the asset names; the others keep their names. A field that is not text is
// refused (std::runtime_error, reported by the resource loader).
void from_json(const nlohmann::json& json, RemoteKey& keys);

}  // namespace vyn
