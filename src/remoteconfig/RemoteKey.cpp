/*
 * Fills the key-name fields from one table and lets a JSON object replace some of them. The
 * constructor and from_json both walk kFields, so a field missing from the table would stay empty
 * and could not be set by the asset. The constructor has already given each listed field its name,
 * which is why from_json may leave absent ones untouched.
 */
#include "remoteconfig/RemoteKey.h"

#include <stdexcept>

#include <nlohmann/json.hpp>

namespace vyn {

// A new field needs its row here and the array size raised in both places. Too many rows do not
// compile, but too few do, leaving trailing entries with a null member pointer that the
// constructor would write through.
const std::array<std::pair<std::string_view, std::string RemoteKey::*>, 29> RemoteKey::kFields = {{
    {"ad_test_devices_android", &RemoteKey::ad_test_devices_android},
    {"ad_test_devices_ios", &RemoteKey::ad_test_devices_ios},
    {"admob_UMP_enable", &RemoteKey::admob_UMP_enable},
    {"ad_resume_enable", &RemoteKey::ad_resume_enable},
    {"ad_resume_from_played_times", &RemoteKey::ad_resume_from_played_times},
    {"ad_resume_capping", &RemoteKey::ad_resume_capping},
    {"ad_aoa_resume_enable", &RemoteKey::ad_aoa_resume_enable},
    {"ad_inter_resume_enable", &RemoteKey::ad_inter_resume_enable},
    {"ad_aoa_openapp_first_install", &RemoteKey::ad_aoa_openapp_first_install},
    {"ad_aoa_openapp", &RemoteKey::ad_aoa_openapp},
    {"ad_aoa_max_enable", &RemoteKey::ad_aoa_max_enable},
    {"ad_inter_enable", &RemoteKey::ad_inter_enable},
    {"ad_inter_from_played_times", &RemoteKey::ad_inter_from_played_times},
    {"ad_inter_from_level", &RemoteKey::ad_inter_from_level},
    {"ad_inter_capping", &RemoteKey::ad_inter_capping},
    {"ad_inter_after_reward_capping", &RemoteKey::ad_inter_after_reward_capping},
    {"ad_banner_enable", &RemoteKey::ad_banner_enable},
    {"ad_banner_adaptive_enable", &RemoteKey::ad_banner_adaptive_enable},
    {"ad_banner_collapsible_enable", &RemoteKey::ad_banner_collapsible_enable},
    {"ad_banner_collapsible_fallback_enable", &RemoteKey::ad_banner_collapsible_fallback_enable},
    {"ad_banner_collapsible_auto_refresh", &RemoteKey::ad_banner_collapsible_auto_refresh},
    {"ad_banner_collapsible_reload_interval", &RemoteKey::ad_banner_collapsible_reload_interval},
    {"ad_banner_from_played_times", &RemoteKey::ad_banner_from_played_times},
    {"ad_banner_reload_level_capping", &RemoteKey::ad_banner_reload_level_capping},
    {"ad_mrec_enable", &RemoteKey::ad_mrec_enable},
    {"rating_popup_enable", &RemoteKey::rating_popup_enable},
    {"rating_popup_level_capping", &RemoteKey::rating_popup_level_capping},
    {"debug_devices", &RemoteKey::debug_devices},
    {"level_internet_require", &RemoteKey::level_internet_require},
}};

RemoteKey::RemoteKey() {
    for (const auto& [name, field] : kFields)
        this->*field = std::string(name);
}

// For example, {"ad_inter_capping": "cap_b"} changes that one field; names outside the table are
// ignored. A throw partway leaves the fields read before it already replaced.
void from_json(const nlohmann::json& json, RemoteKey& keys) {
    if (!json.is_object()) throw std::runtime_error("RemoteKey must be an object of key names");
    for (const auto& [name, field] : RemoteKey::kFields) {
        auto found = json.find(std::string(name));
        if (found == json.end()) continue;
        // An explicit null also ends here, since it is present but not a string.
        if (!found->is_string()) throw std::runtime_error("RemoteKey." + std::string(name) + " must be text");
        keys.*field = found->get<std::string>();
    }
}

}  // namespace vyn
