#pragma once
// The AdMob banner's size as the settings name it: the SDK's anchored adaptive or smart size, or a
// fixed IAB size. Any thread.

namespace vyn::api::ads {

enum class BannerSize {
    AdaptiveBanner = 0,
    SmartBanner = 1,
    Banner_320x50 = 2,
    IABBanner_468x60 = 3,
    Leaderboard_728x90 = 4
};

}  // namespace vyn::api::ads
