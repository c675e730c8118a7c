#pragma once
// The AppLovin MAX settings asset ("MaxSettings/MaxSettings"): the MAX SDK key and the unit
// identifiers per format and platform, as the game's authors set them; logging, test ads and test
// devices are those of the AdMob settings. Remote rules may change it for the rest of the run;
// nothing writes it back. Loaded on first use, and again while it is missing. Main thread only.
//
// The fields are the asset as authored; the members below them are what the ad code reads. The
// platform is Android while VynConfig::IsAndroid(), otherwise iOS.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "ads/settings/IAdSettings.h"

namespace vyn::api::ads {

class MaxSettings final : public IAdSettings {
public:
    static constexpr const char* kResourcePath = "MaxSettings/MaxSettings";

    // The loaded asset; absent (after the error line) when it is not in the resources.
    static MaxSettings* Instance();

    // Kept in the asset only: the test devices come from the AdMob settings.
    std::string TestDevice_android;
    std::string TestDevice_iOS;
    std::string maxSDKKey;

    bool useAOAAd = true;
    std::string aoaTierId_Android;
    std::string aoaTierId_iOS;

    bool useBannerAd = true;
    std::string bannerID_android;
    std::string bannerID_iOS;
    bool showBannerOnBottom = true;  // else at the top

    bool useMRecAd = true;
    std::string mrecID_android;
    std::string mrecID_iOS;
    bool ShowMRecOnBottom = true;

    bool useInterstitialAd = true;
    std::string interstitialID_android;
    std::string interstitialID_iOS;

    bool useRewardVideoAd = true;
    std::string rewardID_android;
    std::string rewardID_iOS;

    // Called after SetUseBannerAdaptive changed the value; none is skipped. The MAX adapter sets it
    // to one that re-creates its banner while the adapter exists (it checks for the adapter itself,
    // since the asset outlives it).
    std::function<void()> onBannerAdaptiveChanged;

    std::string AppID() const { return maxSDKKey; }

    // A format's unit of the platform; empty while the format is off.
    std::string AOAId() const;
    std::string BannerID() const override;
    std::string MRecID() const override;
    std::string InterstitialID() const override;
    std::string RewardID() const;

    // A format is in use while its flag is on and it has a unit; the setters store the flag only.
    bool UseAOAAd() const override { return useAOAAd && !AOAId().empty(); }
    void SetUseAOAAd(bool value) override { useAOAAd = value; }
    bool UseBannerAd() const override { return useBannerAd && !BannerID().empty(); }
    void SetUseBannerAd(bool value) override { useBannerAd = value; }
    bool UseMRecAd() const override { return useMRecAd && !MRecID().empty(); }
    void SetUseMRecAd(bool value) override { useMRecAd = value; }
    bool UseInterstitialAd() const override { return useInterstitialAd && !InterstitialID().empty(); }
    void SetUseInterstitialAd(bool value) override { useInterstitialAd = value; }
    bool UseRewardedVideoAd() const override { return useRewardVideoAd && !RewardID().empty(); }
    void SetUseRewardedVideoAd(bool value) override { useRewardVideoAd = value; }
    // MAX serves no native or rewarded-interstitial advertisements here.
    bool UseNativeAd() const override { return false; }
    void SetUseNativeAd(bool) override {}
    bool UseRewardedInterstitialAd() const override { return false; }
    void SetUseRewardedInterstitialAd(bool) override {}

    bool UseBannerAdaptive() const override { return useBannerAdaptive; }
    // Stores a changed value and then calls onBannerAdaptiveChanged; the current value does nothing.
    void SetUseBannerAdaptive(bool value) override;
    bool ShowBannerOnBottom() const { return showBannerOnBottom; }

    // The MREC's distance from the bottom edge, in dp; 0 keeps it at a fixed position.
    std::uint32_t MrecPaddingY_Dp() const { return mrecPaddingY_Dp; }
    void SetMrecPaddingY_Dp(std::uint32_t dp) { mrecPaddingY_Dp = dp; }
    bool UseMRecCustomPosition() const { return ShowMRecOnBottom && mrecPaddingY_Dp != 0; }

    // The AdMob settings' values (false and absent without that asset).
    static bool EnableLog();
    static bool UseTestAd();
    static std::optional<std::vector<std::string>> TestDevices();

private:
    friend void from_json(const nlohmann::json& json, MaxSettings& settings);

    bool useBannerAdaptive = true;
    std::uint32_t mrecPaddingY_Dp = 60;
};

// Reads the fields the asset names (under the field names); the others keep a new asset's values.
// A field of the wrong type refuses the asset (reported by the resource loader).
void from_json(const nlohmann::json& json, MaxSettings& settings);

}  // namespace vyn::api::ads
