/*
 * Fills an analytics catalogue from JSON, checking a value before storing it. from_json walks the
 * keys of the object and sends a key to one of three places: the system name lists, one of two
 * number fields, or a text field found through the kTexts table. The small readers in the unnamed
 * namespace check the type of a value and either return it or throw std::runtime_error naming the
 * entry. Values are stored as the walk goes on, so a throw part-way leaves the earlier ones in the
 * object.
 */
#include "analytics/TrackingEvent.h"

#include <stdexcept>

#include <nlohmann/json.hpp>

namespace vyn::api::analytics {

// Pairs a JSON key with a pointer to the string member it sets, so from_json needs no branch per
// text entry. The key is the member's name, not its default text: win_level is set through
// "win_level", and its default "level_passed" is no key. A new text member needs a row here and a
// larger size both here and in the header. Too small a size does not compile; too large a size
// compiles, but the spare rows hold an empty name and a null member pointer, which an empty JSON
// key would match.
const std::array<std::pair<std::string_view, std::string TrackingEvent::*>, 126> TrackingEvent::kTexts = {{
    {"af_aoa_api_called", &TrackingEvent::af_aoa_api_called},
    {"af_aoa_displayed", &TrackingEvent::af_aoa_displayed},
    {"af_native_api_called", &TrackingEvent::af_native_api_called},
    {"af_native_displayed", &TrackingEvent::af_native_displayed},
    {"af_mrec_displayed", &TrackingEvent::af_mrec_displayed},
    {"af_banner_displayed", &TrackingEvent::af_banner_displayed},
    {"af_inters_ad_eligible", &TrackingEvent::af_inters_ad_eligible},
    {"af_inters_passed_capping_time", &TrackingEvent::af_inters_passed_capping_time},
    {"af_inters_api_called", &TrackingEvent::af_inters_api_called},
    {"af_inters_load_fail", &TrackingEvent::af_inters_load_fail},
    {"af_inters_displayed", &TrackingEvent::af_inters_displayed},
    {"af_inters_displayed_xcount", &TrackingEvent::af_inters_displayed_xcount},
    {"af_rewarded_ad_eligible", &TrackingEvent::af_rewarded_ad_eligible},
    {"af_rewarded_api_called", &TrackingEvent::af_rewarded_api_called},
    {"af_rewarded_load_fail", &TrackingEvent::af_rewarded_load_fail},
    {"af_rewarded_displayed", &TrackingEvent::af_rewarded_displayed},
    {"af_rewarded_completed", &TrackingEvent::af_rewarded_completed},
    {"af_rewarded_displayed_xcount", &TrackingEvent::af_rewarded_displayed_xcount},
    {"af_rewarded_displayed_param_placement", &TrackingEvent::af_rewarded_displayed_param_placement},
    {"af_rewarded_inter_ad_eligible", &TrackingEvent::af_rewarded_inter_ad_eligible},
    {"af_rewarded_inter_api_called", &TrackingEvent::af_rewarded_inter_api_called},
    {"af_rewarded_inter_displayed", &TrackingEvent::af_rewarded_inter_displayed},
    {"af_rewarded_inter_completed", &TrackingEvent::af_rewarded_inter_completed},
    {"ad_revenue_sdk", &TrackingEvent::ad_revenue_sdk},
    {"ad_aoa_loaded", &TrackingEvent::ad_aoa_loaded},
    {"ad_aoa_show", &TrackingEvent::ad_aoa_show},
    {"ad_aoa_click", &TrackingEvent::ad_aoa_click},
    {"ad_mrec_show", &TrackingEvent::ad_mrec_show},
    {"ad_native_loaded", &TrackingEvent::ad_native_loaded},
    {"ad_native_show", &TrackingEvent::ad_native_show},
    {"ad_banner_loaded", &TrackingEvent::ad_banner_loaded},
    {"ad_banner_show", &TrackingEvent::ad_banner_show},
    {"ad_inter_eligible", &TrackingEvent::ad_inter_eligible},
    {"ad_inter_passed_capping_time", &TrackingEvent::ad_inter_passed_capping_time},
    {"ad_inter_loaded", &TrackingEvent::ad_inter_loaded},
    {"ad_inter_show", &TrackingEvent::ad_inter_show},
    {"ad_inter_show_x", &TrackingEvent::ad_inter_show_x},
    {"ad_inter_show_xcount", &TrackingEvent::ad_inter_show_xcount},
    {"ad_inter_click", &TrackingEvent::ad_inter_click},
    {"ad_inter_close", &TrackingEvent::ad_inter_close},
    {"ad_reward_eligible", &TrackingEvent::ad_reward_eligible},
    {"ad_reward_click", &TrackingEvent::ad_reward_click},
    {"ad_reward_loaded", &TrackingEvent::ad_reward_loaded},
    {"ad_reward_show", &TrackingEvent::ad_reward_show},
    {"ad_reward_show_x", &TrackingEvent::ad_reward_show_x},
    {"ad_reward_show_xcount", &TrackingEvent::ad_reward_show_xcount},
    {"ad_reward_completed", &TrackingEvent::ad_reward_completed},
    {"ad_reward_inter_eligible", &TrackingEvent::ad_reward_inter_eligible},
    {"ad_reward_inter_click", &TrackingEvent::ad_reward_inter_click},
    {"ad_reward_inter_loaded", &TrackingEvent::ad_reward_inter_loaded},
    {"ad_reward_inter_show", &TrackingEvent::ad_reward_inter_show},
    {"ad_reward_inter_show_x", &TrackingEvent::ad_reward_inter_show_x},
    {"ad_reward_inter_completed", &TrackingEvent::ad_reward_inter_completed},
    {"last_placement", &TrackingEvent::last_placement},
    {"last_placement_inter", &TrackingEvent::last_placement_inter},
    {"total_interstitial_ads", &TrackingEvent::total_interstitial_ads},
    {"last_placement_rewarded_video", &TrackingEvent::last_placement_rewarded_video},
    {"total_rewarded_video_ads", &TrackingEvent::total_rewarded_video_ads},
    {"last_placement_rewarded_inter", &TrackingEvent::last_placement_rewarded_inter},
    {"total_rewarded_inter_ads", &TrackingEvent::total_rewarded_inter_ads},
    {"vyn_ad_aoa_loaded", &TrackingEvent::vyn_ad_aoa_loaded},
    {"vyn_ad_aoa_show", &TrackingEvent::vyn_ad_aoa_show},
    {"vyn_ad_mrec_show", &TrackingEvent::vyn_ad_mrec_show},
    {"vyn_ad_native_loaded", &TrackingEvent::vyn_ad_native_loaded},
    {"vyn_ad_native_show", &TrackingEvent::vyn_ad_native_show},
    {"vyn_ad_banner_show", &TrackingEvent::vyn_ad_banner_show},
    {"vyn_ad_inter_eligible", &TrackingEvent::vyn_ad_inter_eligible},
    {"vyn_ad_inter_passed_capping_time", &TrackingEvent::vyn_ad_inter_passed_capping_time},
    {"vyn_ad_inter_loaded", &TrackingEvent::vyn_ad_inter_loaded},
    {"vyn_ad_inter_show", &TrackingEvent::vyn_ad_inter_show},
    {"vyn_ad_inter_click", &TrackingEvent::vyn_ad_inter_click},
    {"vyn_ad_reward_eligible", &TrackingEvent::vyn_ad_reward_eligible},
    {"vyn_ad_reward_click", &TrackingEvent::vyn_ad_reward_click},
    {"vyn_ad_reward_loaded", &TrackingEvent::vyn_ad_reward_loaded},
    {"vyn_ad_reward_show", &TrackingEvent::vyn_ad_reward_show},
    {"vyn_ad_reward_completed", &TrackingEvent::vyn_ad_reward_completed},
    {"vyn_ad_reward_inter_eligible", &TrackingEvent::vyn_ad_reward_inter_eligible},
    {"vyn_ad_reward_inter_click", &TrackingEvent::vyn_ad_reward_inter_click},
    {"vyn_ad_reward_inter_loaded", &TrackingEvent::vyn_ad_reward_inter_loaded},
    {"vyn_ad_reward_inter_show", &TrackingEvent::vyn_ad_reward_inter_show},
    {"vyn_ad_reward_inter_completed", &TrackingEvent::vyn_ad_reward_inter_completed},
    {"property_days_played", &TrackingEvent::property_days_played},
    {"property_retention_day", &TrackingEvent::property_retention_day},
    {"property_level_max", &TrackingEvent::property_level_max},
    {"property_current_level", &TrackingEvent::property_current_level},
    {"property_last_level", &TrackingEvent::property_last_level},
    {"aj_inters_show", &TrackingEvent::aj_inters_show},
    {"aj_inters_displayed", &TrackingEvent::aj_inters_displayed},
    {"aj_rewarded_show", &TrackingEvent::aj_rewarded_show},
    {"aj_rewarded_displayed", &TrackingEvent::aj_rewarded_displayed},
    {"aj_purchase", &TrackingEvent::aj_purchase},
    {"aj_content_id", &TrackingEvent::aj_content_id},
    {"aj_purchase_orders", &TrackingEvent::aj_purchase_orders},
    {"aj_currency_code", &TrackingEvent::aj_currency_code},
    {"aj_level_start", &TrackingEvent::aj_level_start},
    {"aj_level_achieved", &TrackingEvent::aj_level_achieved},
    {"aj_level_fail", &TrackingEvent::aj_level_fail},
    {"af_level_start", &TrackingEvent::af_level_start},
    {"af_level_achieved", &TrackingEvent::af_level_achieved},
    {"af_level_win", &TrackingEvent::af_level_win},
    {"af_level_lose", &TrackingEvent::af_level_lose},
    {"af_complete_level_x", &TrackingEvent::af_complete_level_x},
    {"af_level_param_id", &TrackingEvent::af_level_param_id},
    {"start_level_x", &TrackingEvent::start_level_x},
    {"win_level_x", &TrackingEvent::win_level_x},
    {"lose_level_x", &TrackingEvent::lose_level_x},
    {"checkpoint_x", &TrackingEvent::checkpoint_x},
    {"open_app", &TrackingEvent::open_app},
    {"loading_start", &TrackingEvent::loading_start},
    {"loading_end", &TrackingEvent::loading_end},
    {"level_start", &TrackingEvent::level_start},
    {"level_revive", &TrackingEvent::level_revive},
    {"level_end", &TrackingEvent::level_end},
    {"win_level", &TrackingEvent::win_level},
    {"lose_level", &TrackingEvent::lose_level},
    {"level_param_duration", &TrackingEvent::level_param_duration},
    {"level_param_id", &TrackingEvent::level_param_id},
    {"level_param_mode_id", &TrackingEvent::level_param_mode_id},
    {"level_param_timestamp", &TrackingEvent::level_param_timestamp},
    {"button_click_x", &TrackingEvent::button_click_x},
    {"frame_show", &TrackingEvent::frame_show},
    {"frame_show_param", &TrackingEvent::frame_show_param},
    {"use_currency", &TrackingEvent::use_currency},
    {"use_currency_param", &TrackingEvent::use_currency_param},
    {"use_booster", &TrackingEvent::use_booster},
    {"use_booster_param", &TrackingEvent::use_booster_param},
}};

namespace {

// Copies the strings under key into a vector, keeping their order and any duplicates. The names
// are gathered in a local vector, so one bad element discards the whole list and the caller's old
// list stays as it was.
std::vector<std::string> ReadNames(const nlohmann::json& names, const char* key) {
    auto found = names.find(key);
    // ReadSystemNames has already checked that names is an object, so not finding the key can only
    // mean it is absent. That counts as an empty list; a key present with null does not, and is
    // refused by the next test.
    if (found == names.end()) return {};
    if (!found->is_array())
        throw std::runtime_error(std::string("TrackingEvent.systemNames.") + key + " must be a list");
    std::vector<std::string> read;
    for (const nlohmann::json& name : *found) {
        // The type test must come first: get<std::string>() on a non-string would throw the
        // library's own exception, without the name of the list. An empty name is refused here,
        // although TextEntry accepts an empty text.
        if (!name.is_string() || name.get<std::string>().empty())
            throw std::runtime_error(std::string("TrackingEvent.systemNames.") + key + " must hold names");
        read.push_back(name.get<std::string>());
    }
    return read;
}

// Replaces all four lists together, so a list missing from the JSON ends up empty instead of
// keeping what it held. For example, {"events": ["a"]} gives one event and empties the other three
// lists.
void ReadSystemNames(const nlohmann::json& names, TrackingEvent::SystemNames& into) {
    if (!names.is_object()) throw std::runtime_error("TrackingEvent.systemNames must be an object");
    // Unknown keys are looked for before any list is assigned, so a misspelt key such as "event"
    // throws with the target untouched instead of silently giving an empty list. A new list needs
    // its key added to this test as well as a read below.
    for (const auto& [key, value] : names.items()) {
        (void)value;
        if (key != "events" && key != "parameters" && key != "userProperties" && key != "eventPrefixes")
            throw std::runtime_error("TrackingEvent.systemNames has an unknown key: " + key);
    }
    // The lists are assigned one by one. If "parameters" is malformed, the new events are already
    // stored when the exception leaves.
    into.events = ReadNames(names, "events");
    into.parameters = ReadNames(names, "parameters");
    into.userProperties = ReadNames(names, "userProperties");
    into.eventPrefixes = ReadNames(names, "eventPrefixes");
}

// Lets an empty string through, since that is how the JSON turns off an entry that has a built-in
// value. Null is refused like any other non-string, so an entry keeps its default only by being
// left out.
std::string TextEntry(const nlohmann::json& value, const std::string& key) {
    if (!value.is_string()) throw std::runtime_error("TrackingEvent." + key + " must be text");
    return value.get<std::string>();
}

// Accepts 0 to 2147483647 and returns it unchanged; 2147483648, -1 and 30.0 all throw, the last
// because the library holds it as a floating-point number.
std::int32_t NumberEntry(const nlohmann::json& value, const std::string& key) {
    // The range is tested on the 64-bit value, because narrowing to 32 bits first could turn a
    // large number into a valid-looking one: 4294967297 would become 1. The type test comes first
    // so that the conversions only see integers.
    if (!value.is_number_integer() || value.get<std::int64_t>() < 0 || value.get<std::int64_t>() > INT32_MAX)
        throw std::runtime_error("TrackingEvent." + key + " must be a whole number from 0");
    return value.get<std::int32_t>();
}

}  // namespace

// The JSON library finds this function by argument-dependent lookup, so it must stay in the
// namespace of TrackingEvent with this signature. It changes only the fields whose keys occur,
// which is why the object passed in should already hold the defaults.
void from_json(const nlohmann::json& json, TrackingEvent& catalogue) {
    if (!json.is_object()) throw std::runtime_error("TrackingEvent must be an object of entries");
    for (const auto& [key, value] : json.items()) {
        // This key and the two number keys below are handled before the table search because their
        // fields are not strings and cannot have a row in kTexts. Without these branches they
        // would be refused as unknown entries.
        if (key == "systemNames") {
            ReadSystemNames(value, catalogue.systemNames);
            continue;
        }
        // The text entry ad_inter_show_xcount is a separate key that goes through the table; keys
        // are compared whole, so the shared beginning causes no mix-up.
        if (key == "ad_inter_show_xcount_MaxEventCount") {
            catalogue.ad_inter_show_xcount_MaxEventCount = NumberEntry(value, key);
            continue;
        }
        if (key == "ad_reward_show_xcount_MaxEventCount") {
            catalogue.ad_reward_show_xcount_MaxEventCount = NumberEntry(value, key);
            continue;
        }
        bool known = false;
        // A linear search over the 126 rows, stopping at the first match. A second row with the
        // same name would therefore never be reached.
        for (const auto& [name, field] : TrackingEvent::kTexts) {
            if (name != key) continue;
            // The member pointer picks the field in this particular catalogue. With {"win_level":
            // "stage_won"} the matching row yields &TrackingEvent::win_level, and "stage_won"
            // replaces "level_passed".
            catalogue.*field = TextEntry(value, key);
            known = true;
            break;
        }
        if (!known) throw std::runtime_error("TrackingEvent has an unknown entry: " + key);
    }
}

}  // namespace vyn::api::analytics
