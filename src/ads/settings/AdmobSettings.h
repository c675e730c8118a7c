#pragma once
// The AdMob settings asset ("AdmobSettings/AdmobSettings"): the AdMob network's application and
// unit identifiers per format and platform, and the ad manager's rules (cappings, thresholds,
// app-open and resume switches, banner and MREC options, consent, logging, test devices) as the
// game's authors set them. Remote rules and the ad manager may change it for the rest of the run;
// nothing writes it back. Loaded on first use, and again while it is missing. Main thread only.
//
// The fields are the asset as authored; the members below them are what the ad code reads. The
// running platform is Android while VynConfig::IsAndroid() (the desktop build runs as Android),
// otherwise iOS.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "ads/settings/BannerSize.h"
#include "ads/settings/IAdSettings.h"

namespace vyn::api::ads {

class AdmobSettings final : public IAdSettings {
public:
    static constexpr const char* kResourcePath = "AdmobSettings/AdmobSettings";

    // The loaded asset; absent (after the error line) when it is not in the resources.
    static AdmobSettings* Instance();

    bool EnableUMP = true;  // run the consent flow before AdMob starts
    std::string iOSATTMessage =
        "Your data will be used to provide you a better and personalized ad experience.";
    bool EnableLog = false;  // slot and SDK logging of both networks
    bool UseTestAd = false;  // AdMob's published test identifiers instead of the configured ones
    // Comma-separated test-device identifiers per platform, parsed once by TestDevices().
    std::string TestDevice_android;
    std::string TestDevice_iOS;
    std::string appID_android;
    std::string appID_iOS;

    bool useAOAAd = false;
    std::string aoaTierId_Android;
    std::string aoaTierId_iOS;
    bool aoaOpenEnable = true;               // an app-open advertisement when the game starts
    bool aoaOpenFirstInstallEnable = false;  // ... also in the first run after installation
    bool aoaResumeEnable = true;             // ... when the game returns from the background
    std::int32_t AoaShowBeforeSceneIdx = 1;

    bool useNativeAd = false;
    std::string nativeId_Android;
    std::string nativeId_iOS;
    bool PreloadNativeAd = true;

    bool useBannerAd = false;
    std::string bannerID_android;
    std::string bannerID_iOS;
    ads::BannerSize BannerSize = ads::BannerSize::AdaptiveBanner;
    bool useBannerCollapsible = true;
    bool CollapsibleFallbackEnable = false;        // a failed collapsible banner goes to MAX
    bool CollapsibleAutoRefresh = false;           // no reused request identifier
    std::int32_t CollapsibleReloadInterval = 30;   // seconds before a new request identifier
    std::uint32_t BannerFromPlayTimes = 0;         // play count from which banners show
    std::uint32_t BannerReloadByLevelCapping = 0;  // levels between reloads on scene change; 0 = never
    bool showBannerOnBottom = true;                // else at the top

    bool useMRecAd = false;
    std::string mrecrID_android;  // the field name as the assets spell it
    std::string mrecID_iOS;
    bool ShowMRecOnBottom = true;  // else at the top

    bool useInterstitialAd = false;
    std::string interstitialID_android;
    std::string interstitialID_iOS;
    bool interResumeEnable = true;             // an interstitial on return from the background
    std::int64_t interCapping = 0;             // seconds between interstitials
    std::int64_t interAfterRewardCapping = 0;  // seconds from a rewarded advertisement to one
    std::uint32_t InterFromPlayTimes = 0;      // play count from which interstitials show
    std::uint32_t InterFromLevel = 0;          // level from which interstitials show

    bool useRewardVideoAd = false;
    std::string rewardID_android;
    std::string rewardID_iOS;

    bool useRewardInterstitialAd = false;
    std::string rewardInterID_android;
    std::string rewardInterID_iOS;

    // The application identifier of the running platform, Android or iOS (AdMob's test
    // application with UseTestAd).
    std::string AppID() const;
    std::string AppID_Android() const;
    std::string AppID_iOS() const;

    // A format's unit of the running platform (AdMob's test unit of the format with UseTestAd;
    // banners and MRECs share one); empty while the format is off.
    std::string AOAId() const;
    std::string BannerID() const override;
    std::string MRecID() const override;
    std::string InterstitialID() const override;
    std::string RewardVideoID() const;
    std::string RewardInterId() const;
    std::string NativeId() const;

    // A format is in use while its flag is on and it has a unit; the setters store the flag only.
    bool UseAOAAd() const override { return useAOAAd && !AOAId().empty(); }
    void SetUseAOAAd(bool value) override { useAOAAd = value; }
    bool UseBannerAd() const override { return useBannerAd && !BannerID().empty(); }
    void SetUseBannerAd(bool value) override { useBannerAd = value; }
    bool UseMRecAd() const override { return useMRecAd && !MRecID().empty(); }
    void SetUseMRecAd(bool value) override { useMRecAd = value; }
    bool UseInterstitialAd() const override { return useInterstitialAd && !InterstitialID().empty(); }
    void SetUseInterstitialAd(bool value) override { useInterstitialAd = value; }
    bool UseRewardedVideoAd() const override { return useRewardVideoAd && !RewardVideoID().empty(); }
    void SetUseRewardedVideoAd(bool value) override { useRewardVideoAd = value; }
    bool UseRewardedInterstitialAd() const override {
        return useRewardInterstitialAd && !RewardInterId().empty();
    }
    void SetUseRewardedInterstitialAd(bool value) override { useRewardInterstitialAd = value; }
    bool UseNativeAd() const override { return useNativeAd && !NativeId().empty(); }
    void SetUseNativeAd(bool value) override { useNativeAd = value; }

    // The app-open switches count only while app-open advertisements are in use.
    bool AoaOpenEnable() const { return UseAOAAd() && aoaOpenEnable; }
    void SetAoaOpenEnable(bool value) { aoaOpenEnable = value; }
    bool AoaOpenFirstInstallEnable() const { return UseAOAAd() && aoaOpenFirstInstallEnable; }
    void SetAoaOpenFirstInstallEnable(bool value) { aoaOpenFirstInstallEnable = value; }
    bool AoaResumeEnable() const { return UseAOAAd() && aoaResumeEnable; }
    void SetAoaResumeEnable(bool value) { aoaResumeEnable = value; }
    bool InterResumeEnable() const { return UseInterstitialAd() && interResumeEnable; }
    void SetInterResumeEnable(bool value) { interResumeEnable = value; }

    std::int64_t InterCapping() const { return interCapping; }
    void SetInterCapping(std::int64_t seconds) { interCapping = seconds; }
    std::int64_t InterAfterRewardCapping() const { return interAfterRewardCapping; }
    void SetInterAfterRewardCapping(std::int64_t seconds) { interAfterRewardCapping = seconds; }

    // Collapsible banners need banners: switching them on while banners are off stores false.
    bool UseBannerCollapsible() const { return useBannerAd && useBannerCollapsible; }
    void SetUseBannerCollapsible(bool value) { useBannerCollapsible = value && useBannerAd; }
    bool ShowBannerOnBottom() const { return showBannerOnBottom; }
    void SetShowBannerOnBottom(bool value) { showBannerOnBottom = value; }
    // AdMob banners take their size from BannerSize: never the MAX adaptive switch.
    bool UseBannerAdaptive() const override { return false; }
    void SetUseBannerAdaptive(bool) override {}
    bool ReloadBannerOnLoadScene() const { return BannerReloadByLevelCapping != 0; }

    // The MREC's distance from the bottom edge, in dp.
    std::uint32_t MrecPaddingY_Dp() const { return mrecPaddingY_Dp; }
    void SetMrecPaddingY_Dp(std::uint32_t dp) { mrecPaddingY_Dp = dp; }

    // The running platform's test devices: its text trimmed at both ends and split at every ","
    // (entries kept as they are, empty ones too), parsed on the first call that finds a text and
    // kept from then on, so later changes of the text are not seen. Absent while there is none.
    std::optional<std::vector<std::string>> TestDevices();

private:
    std::uint32_t mrecPaddingY_Dp = 60;
    std::optional<std::vector<std::string>> testDevices;
};

// Reads the fields the asset names (under the field names); the others keep a new asset's values.
// A field of the wrong type refuses the asset (reported by the resource loader).
void from_json(const nlohmann::json& json, AdmobSettings& settings);

}  // namespace vyn::api::ads
