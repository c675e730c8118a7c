/*
 * Fills the settings from JSON and answers which unit serves a format. The unit getters pass their
 * flag and both platform identifiers to Unit, and the Use checks in the header build on those
 * getters. Logging, test ads and test devices are looked up in AdmobSettings at each call, so no
 * copy here can go stale.
 */
#include "ads/settings/MaxSettings.h"

#include <nlohmann/json.hpp>

#include "ads/settings/AdmobSettings.h"
#include "core/DataAsset.h"
#include "core/VynConfig.h"

namespace vyn::api::ads {

namespace {
// A format's unit of the platform: empty while the format is off.
std::string Unit(bool use, const std::string& android, const std::string& iOS) {
    if (!use) return "";
    // With only the iOS identifier filled in, Android gets an empty string, and the format then
    // reads as off there although its flag is on.
    return VynConfig::IsAndroid() ? android : iOS;
}
}  // namespace

MaxSettings* MaxSettings::Instance() {
    return LoadDataAsset<MaxSettings>(kResourcePath, "[Ads] MaxSettings file not found at Resources/");
}

std::string MaxSettings::AOAId() const {
    return Unit(useAOAAd, aoaTierId_Android, aoaTierId_iOS);
}

std::string MaxSettings::BannerID() const {
    return Unit(useBannerAd, bannerID_android, bannerID_iOS);
}

std::string MaxSettings::MRecID() const {
    return Unit(useMRecAd, mrecID_android, mrecID_iOS);
}

std::string MaxSettings::InterstitialID() const {
    return Unit(useInterstitialAd, interstitialID_android, interstitialID_iOS);
}

std::string MaxSettings::RewardID() const {
    return Unit(useRewardVideoAd, rewardID_android, rewardID_iOS);
}

void MaxSettings::SetUseBannerAdaptive(bool value) {
    // Setting the same value again must not make the listener re-create its banner.
    if (value == useBannerAdaptive) return;
    // Stored before the call, so that the listener already reads the new value.
    useBannerAdaptive = value;
    if (onBannerAdaptiveChanged) onBannerAdaptiveChanged();
}

bool MaxSettings::EnableLog() {
    const AdmobSettings* admob = AdmobSettings::Instance();
    return admob && admob->EnableLog;
}

bool MaxSettings::UseTestAd() {
    const AdmobSettings* admob = AdmobSettings::Instance();
    return admob && admob->UseTestAd;
}

std::optional<std::vector<std::string>> MaxSettings::TestDevices() {
    AdmobSettings* admob = AdmobSettings::Instance();
    if (!admob) return std::nullopt;
    return admob->TestDevices();
}

void from_json(const nlohmann::json& json, MaxSettings& settings) {
    MaxSettings& s = settings;
    // value() returns its second argument for a missing key, so passing the current field keeps
    // its default. A value of the wrong type throws, with the fields above it already overwritten.
    s.TestDevice_android = json.value("TestDevice_android", s.TestDevice_android);
    s.TestDevice_iOS = json.value("TestDevice_iOS", s.TestDevice_iOS);
    s.maxSDKKey = json.value("maxSDKKey", s.maxSDKKey);

    s.useAOAAd = json.value("useAOAAd", s.useAOAAd);
    s.aoaTierId_Android = json.value("aoaTierId_Android", s.aoaTierId_Android);
    s.aoaTierId_iOS = json.value("aoaTierId_iOS", s.aoaTierId_iOS);

    s.useBannerAd = json.value("useBannerAd", s.useBannerAd);
    s.bannerID_android = json.value("bannerID_android", s.bannerID_android);
    s.bannerID_iOS = json.value("bannerID_iOS", s.bannerID_iOS);
    // Written straight to the field, so reading the asset does not run onBannerAdaptiveChanged.
    s.useBannerAdaptive = json.value("useBannerAdaptive", s.useBannerAdaptive);
    s.showBannerOnBottom = json.value("showBannerOnBottom", s.showBannerOnBottom);

    s.useMRecAd = json.value("useMRecAd", s.useMRecAd);
    s.mrecID_android = json.value("mrecID_android", s.mrecID_android);
    s.mrecID_iOS = json.value("mrecID_iOS", s.mrecID_iOS);
    s.ShowMRecOnBottom = json.value("ShowMRecOnBottom", s.ShowMRecOnBottom);
    // The key starts with a capital M, unlike the field, and the lookup is case-sensitive: other
    // spellings leave the padding at 60.
    s.mrecPaddingY_Dp = json.value("MrecPaddingY_Dp", s.mrecPaddingY_Dp);

    s.useInterstitialAd = json.value("useInterstitialAd", s.useInterstitialAd);
    s.interstitialID_android = json.value("interstitialID_android", s.interstitialID_android);
    s.interstitialID_iOS = json.value("interstitialID_iOS", s.interstitialID_iOS);

    s.useRewardVideoAd = json.value("useRewardVideoAd", s.useRewardVideoAd);
    s.rewardID_android = json.value("rewardID_android", s.rewardID_android);
    s.rewardID_iOS = json.value("rewardID_iOS", s.rewardID_iOS);
}

}  // namespace vyn::api::ads
