/*
 * Converts banner sizes to and from their member names, with the switch in ToString as the single
 * name table. BannerSizeFromString searches it by running ToString over EnumValues, so a new size
 * needs both a case here and an entry there.
 */
#include "ads/settings/BannerSize.h"

#include <stdexcept>

#include <nlohmann/json.hpp>

namespace vyn::api::ads {

std::string ToString(BannerSize size) {
    switch (size) {
        case BannerSize::AdaptiveBanner:
            return "AdaptiveBanner";
        case BannerSize::SmartBanner:
            return "SmartBanner";
        case BannerSize::Banner_320x50:
            return "Banner_320x50";
        case BannerSize::IABBanner_468x60:
            return "IABBanner_468x60";
        case BannerSize::Leaderboard_728x90:
            return "Leaderboard_728x90";
    }
    // A value outside the enumeration, such as 7, gives "7", which BannerSizeFromString does not
    // read back.
    return std::to_string(static_cast<std::int32_t>(size));
}

std::optional<BannerSize> BannerSizeFromString(const std::string& text) {
    for (BannerSize size : EnumValues<BannerSize>::values)
        if (ToString(size) == text) return size;
    return std::nullopt;
}

void from_json(const nlohmann::json& json, BannerSize& size) {
    const std::string text = json.get<std::string>();
    std::optional<BannerSize> read = BannerSizeFromString(text);
    if (!read) throw std::invalid_argument("unknown banner size '" + text + "'");
    size = *read;
}

}  // namespace vyn::api::ads
