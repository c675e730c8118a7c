#pragma once
// The banner sizes an AdMob banner slot asks for. Plain values: any thread.
#include <array>
#include <cstdint>
#include <optional>
#include <string>

#include <nlohmann/json_fwd.hpp>

#include "core/EnumUtils.h"

namespace vyn::api::ads {

enum class BannerSize : std::int32_t {
    AdaptiveBanner = 0,
    SmartBanner = 1,
    Banner_320x50 = 2,
    IABBanner_468x60 = 3,
    Leaderboard_728x90 = 4,
};

// The member name, as the settings assets store it; the number for a value outside the
// enumeration.
std::string ToString(BannerSize size);
// The size of a member name; absent for any other text.
std::optional<BannerSize> BannerSizeFromString(const std::string& text);
// Reads a member name; any other value refuses the asset (reported by the resource loader).
void from_json(const nlohmann::json& json, BannerSize& size);

}  // namespace vyn::api::ads

template <>
struct vyn::EnumValues<vyn::api::ads::BannerSize> {
    using Size = vyn::api::ads::BannerSize;
    static constexpr std::array values{Size::AdaptiveBanner, Size::SmartBanner, Size::Banner_320x50,
                                       Size::IABBanner_468x60, Size::Leaderboard_728x90};
};
