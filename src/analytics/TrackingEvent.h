#pragma once
// The analytics vocabulary: one text entry per event name, parameter name and user-property name
// the tracking facade reads, plus the last numbers of the numbered Firebase ad events. Every entry
// holds its built-in value until the data asset the tracking settings name replaces it; an empty
// value means the event is not sent or the parameter left out. The asset also lists the names
// the system spells itself (SystemNames), so that the whole vocabulary of a build is in one place.
// Main thread only.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <nlohmann/json_fwd.hpp>

namespace vyn::api::analytics {

class TrackingEvent {
public:
    std::string af_aoa_api_called = "af_aoa_api_called";
    std::string af_aoa_displayed = "af_aoa_displayed";
    std::string af_native_api_called = "af_native_api_called";
    std::string af_native_displayed = "af_native_displayed";
    std::string af_mrec_displayed = "af_mrec_displayed";
    std::string af_banner_displayed = "af_banner_displayed";
    std::string af_inters_ad_eligible = "af_inters_ad_eligible";
    std::string af_inters_passed_capping_time = "af_inters_passed_capping_time";
    std::string af_inters_api_called = "af_inters_api_called";
    std::string af_inters_load_fail = "af_inters_load_fail";
    std::string af_inters_displayed = "af_inters_displayed";
    std::string af_inters_displayed_xcount = "af_inters_displayed_";
    std::string af_rewarded_ad_eligible = "af_rewarded_ad_eligible";
    std::string af_rewarded_api_called = "af_rewarded_api_called";
    std::string af_rewarded_load_fail = "af_rewarded_load_fail";
    std::string af_rewarded_displayed = "af_rewarded_displayed";
    std::string af_rewarded_completed = "af_rewarded_completed";
    std::string af_rewarded_displayed_xcount = "af_rewarded_displayed_";
    std::string af_rewarded_displayed_param_placement = "reward_type";
    std::string af_rewarded_inter_ad_eligible = "af_rewarded_inter_ad_eligible";
    std::string af_rewarded_inter_api_called = "af_rewarded_inter_api_called";
    std::string af_rewarded_inter_displayed = "af_rewarded_inter_displayed";
    std::string af_rewarded_inter_completed = "af_rewarded_inter_completed";
    std::string ad_revenue_sdk = "ad_revenue_sdk";
    std::string ad_aoa_loaded = "ad_aoa_loaded";
    std::string ad_aoa_show = "ad_aoa_show";
    std::string ad_aoa_click = "ad_aoa_click";
    std::string ad_mrec_show = "ad_mrec_show";
    std::string ad_native_loaded = "ad_native_loaded";
    std::string ad_native_show = "ad_native_show";
    std::string ad_banner_loaded = "ad_banner_loaded";
    std::string ad_banner_show = "ad_banner_show";
    std::string ad_inter_eligible = "ad_inter_eligible";
    std::string ad_inter_passed_capping_time = "ad_inter_passed_capping_time";
    std::string ad_inter_loaded = "ad_inter_loaded";
    std::string ad_inter_show = "ad_inter_show";
    std::string ad_inter_show_x;
    std::string ad_inter_show_xcount;
    std::int32_t ad_inter_show_xcount_MaxEventCount = 30;
    std::string ad_inter_click = "ad_inter_click";
    std::string ad_inter_close = "ad_inter_close";
    std::string ad_reward_eligible = "ad_reward_eligible";
    std::string ad_reward_click = "ad_reward_click";
    std::string ad_reward_loaded = "ad_reward_loaded";
    std::string ad_reward_show = "ad_reward_show";
    std::string ad_reward_show_x;
    std::string ad_reward_show_xcount;
    std::int32_t ad_reward_show_xcount_MaxEventCount = 30;
    std::string ad_reward_completed = "ad_reward_completed";
    std::string ad_reward_inter_eligible = "ad_reward_inter_eligible";
    std::string ad_reward_inter_click = "ad_reward_inter_click";
    std::string ad_reward_inter_loaded = "ad_reward_inter_loaded";
    std::string ad_reward_inter_show = "ad_reward_inter_show";
    std::string ad_reward_inter_show_x;
    std::string ad_reward_inter_completed = "ad_reward_inter_completed";
    std::string last_placement = "last_placement";
    std::string last_placement_inter = "last_placement_inter";
    std::string total_interstitial_ads = "total_interstitial_ads";
    std::string last_placement_rewarded_video = "last_placement_rewarded_video";
    std::string total_rewarded_video_ads = "total_rewarded_video_ads";
    std::string last_placement_rewarded_inter = "last_placement_rewarded_inter";
    std::string total_rewarded_inter_ads = "total_rewarded_inter_ads";
    std::string vyn_ad_aoa_loaded = "vyn_ad_aoa_loaded";
    std::string vyn_ad_aoa_show = "vyn_ad_aoa_show";
    std::string vyn_ad_mrec_show = "vyn_ad_mrec_show";
    std::string vyn_ad_native_loaded = "vyn_ad_native_loaded";
    std::string vyn_ad_native_show = "vyn_ad_native_show";
    std::string vyn_ad_banner_show = "vyn_ad_banner_show";
    std::string vyn_ad_inter_eligible = "vyn_ad_inter_eligible";
    std::string vyn_ad_inter_passed_capping_time = "vyn_ad_inter_passed_capping_time";
    std::string vyn_ad_inter_loaded = "vyn_ad_inter_loaded";
    std::string vyn_ad_inter_show = "vyn_ad_inter_show";
    std::string vyn_ad_inter_click = "vyn_ad_inter_click";
    std::string vyn_ad_reward_eligible = "vyn_ad_reward_eligible";
    std::string vyn_ad_reward_click = "vyn_ad_reward_click";
    std::string vyn_ad_reward_loaded = "vyn_ad_reward_loaded";
    std::string vyn_ad_reward_show = "vyn_ad_reward_show";
    std::string vyn_ad_reward_completed = "vyn_ad_reward_completed";
    std::string vyn_ad_reward_inter_eligible = "vyn_ad_reward_inter_eligible";
    std::string vyn_ad_reward_inter_click = "vyn_ad_reward_inter_click";
    std::string vyn_ad_reward_inter_loaded = "vyn_ad_reward_inter_loaded";
    std::string vyn_ad_reward_inter_show = "vyn_ad_reward_inter_show";
    std::string vyn_ad_reward_inter_completed = "vyn_ad_reward_inter_completed";
    std::string property_days_played = "days_played";
    std::string property_retention_day = "retention_day";
    std::string property_level_max = "level_max";
    std::string property_current_level = "level";
    std::string property_last_level = "last_level";
    std::string aj_inters_show;
    std::string aj_inters_displayed;
    std::string aj_rewarded_show;
    std::string aj_rewarded_displayed;
    std::string aj_purchase;
    std::string aj_content_id;
    std::string aj_purchase_orders;
    std::string aj_currency_code;
    std::string aj_level_start;
    std::string aj_level_achieved;
    std::string aj_level_fail;
    std::string af_level_start = "af_level_start";
    std::string af_level_achieved = "af_level_achieved";
    std::string af_level_win = "af_level_win";
    std::string af_level_lose = "af_level_lose";
    std::string af_complete_level_x = "completed_level_";
    std::string af_level_param_id = "lv";
    std::string start_level_x = "start_level_";
    std::string win_level_x = "win_level_";
    std::string lose_level_x = "lose_level_";
    std::string checkpoint_x = "checkpoint_";
    std::string open_app;
    std::string loading_start;
    std::string loading_end;
    std::string level_start = "level_start";
    std::string level_revive = "level_revive";
    std::string level_end = "level_end";
    std::string win_level = "level_passed";
    std::string lose_level = "level_failed";
    std::string level_param_duration = "timeplayed";
    std::string level_param_id = "level";
    std::string level_param_mode_id;
    std::string level_param_timestamp;
    std::string button_click_x;
    std::string frame_show;
    std::string frame_show_param;
    std::string use_currency;
    std::string use_currency_param;
    std::string use_booster;
    std::string use_booster_param;
    // The names the facade, its back-ends and the game send without an entry of their own.
    struct SystemNames {
        std::vector<std::string> events;
        std::vector<std::string> parameters;
        std::vector<std::string> userProperties;
        // Events the game builds from a prefix and an item id ("equip_" + id).
        std::vector<std::string> eventPrefixes;
    };
    SystemNames systemNames;

    // Every text entry with its name, in declaration order.
    static const std::array<std::pair<std::string_view, std::string TrackingEvent::*>, 126> kTexts;
};

// Reads the entries and system names the asset sets; the others keep their built-in values. An
// unknown key or a value of the wrong type is refused (std::runtime_error, reported by the loader).
void from_json(const nlohmann::json& json, TrackingEvent& catalogue);

}  // namespace vyn::api::analytics
