/*
 * Turns the raw fields of the AdMob asset into the identifiers the ad code asks for. from_json
 * fills the fields, and the getters combine format flag, test switch and running platform on each
 * call, so a changed field shows in the next answer. The test-device list is the exception: it is
 * parsed once and kept.
 */
#include "ads/settings/AdmobSettings.h"

#include <string_view>

#include <nlohmann/json.hpp>

#include "core/DataAsset.h"
#include "core/VynConfig.h"

namespace vyn::api::ads {

namespace {

// AdMob's published test identifiers (Google Mobile Ads documentation) for Android and iOS.
struct TestId {
    const char* android;
    const char* iOS;
};
constexpr TestId kTestApp{"ca-app-pub-3940256099942544~3347511713", "ca-app-pub-3940256099942544~1458002511"};
constexpr TestId kTestAppOpen{"ca-app-pub-3940256099942544/9257395921",
                              "ca-app-pub-3940256099942544/5575463023"};
// The fixed-size banner unit, which serves MRECs as well.
constexpr TestId kTestBanner{"ca-app-pub-3940256099942544/6300978111",
                             "ca-app-pub-3940256099942544/2934735716"};
constexpr TestId kTestInterstitial{"ca-app-pub-3940256099942544/1033173712",
                                   "ca-app-pub-3940256099942544/4411468910"};
constexpr TestId kTestRewarded{"ca-app-pub-3940256099942544/5224354917",
                               "ca-app-pub-3940256099942544/1712485313"};
constexpr TestId kTestRewardedInterstitial{"ca-app-pub-3940256099942544/5354046379",
                                           "ca-app-pub-3940256099942544/6978759866"};
constexpr TestId kTestNative{"ca-app-pub-3940256099942544/2247696110",
                             "ca-app-pub-3940256099942544/3986624511"};

bool RunsAsAndroid() {
    return VynConfig::IsAndroid();
}

// An identifier of the running platform: the test one with `useTest`, else the configured one.
std::string OfPlatform(bool useTest, TestId test, const std::string& android, const std::string& iOS) {
    const bool onAndroid = RunsAsAndroid();
    // The test identifiers win even when nothing is configured, so with UseTestAd a format needs
    // only its flag to count as in use.
    if (useTest) return onAndroid ? test.android : test.iOS;
    return onAndroid ? android : iOS;
}

// A format's unit: empty while the format is off.
std::string Unit(bool use, bool useTest, TestId test, const std::string& android, const std::string& iOS) {
    // The flag is tested before the test switch, so UseTestAd does not turn on a format that is
    // off.
    return use ? OfPlatform(useTest, test, android, iOS) : std::string();
}

constexpr std::string_view kBlanks = " \t\r\n\f\v";

// The text without blanks at either end, split at every ",": entries are not trimmed, and empty
// entries stay.
std::vector<std::string> SplitTestDevices(std::string_view text) {
    // For " a, b " first is 1 and the text becomes "a, b "; the next step cuts it to "a, b", which
    // splits into "a" and " b". In a text of blanks only, first is npos and an empty view is used,
    // as substr(npos) would throw.
    const std::size_t first = text.find_first_not_of(kBlanks);
    text = first == std::string_view::npos ? std::string_view() : text.substr(first);
    // On an empty view find_last_not_of returns npos, and npos + 1 wraps to 0, so the result is an
    // empty view again.
    text = text.substr(0, text.find_last_not_of(kBlanks) + 1);
    std::vector<std::string> entries;
    for (;;) {
        const std::size_t comma = text.find(',');
        // Without a comma, comma is npos and substr takes the rest of the text, so the last entry
        // is added before the return and the list has at least one entry. Each entry is a string
        // of its own, not a view into the settings field.
        entries.emplace_back(text.substr(0, comma));
        if (comma == std::string_view::npos) return entries;
        // A trailing comma leaves an empty view, which the next pass adds as an empty entry: "a,"
        // gives "a" and "".
        text.remove_prefix(comma + 1);
    }
}

}  // namespace

AdmobSettings* AdmobSettings::Instance() {
    return LoadDataAsset<AdmobSettings>(kResourcePath, "[Ads] AdmobConfig file not found at Resources/");
}

std::string AdmobSettings::AppID() const {
    return OfPlatform(UseTestAd, kTestApp, appID_android, appID_iOS);
}

// Gives the Android identifier whatever platform is running, unlike AppID().
std::string AdmobSettings::AppID_Android() const {
    return UseTestAd ? kTestApp.android : appID_android;
}

std::string AdmobSettings::AppID_iOS() const {
    return UseTestAd ? kTestApp.iOS : appID_iOS;
}

std::string AdmobSettings::AOAId() const {
    // The raw flag is passed and not UseAOAAd(), because that test calls AOAId() itself and the
    // two would recurse without end. The same holds for the other unit getters below.
    return Unit(useAOAAd, UseTestAd, kTestAppOpen, aoaTierId_Android, aoaTierId_iOS);
}

std::string AdmobSettings::BannerID() const {
    return Unit(useBannerAd, UseTestAd, kTestBanner, bannerID_android, bannerID_iOS);
}

std::string AdmobSettings::MRecID() const {
    return Unit(useMRecAd, UseTestAd, kTestBanner, mrecrID_android, mrecID_iOS);
}

std::string AdmobSettings::InterstitialID() const {
    return Unit(useInterstitialAd, UseTestAd, kTestInterstitial, interstitialID_android, interstitialID_iOS);
}

std::string AdmobSettings::RewardVideoID() const {
    return Unit(useRewardVideoAd, UseTestAd, kTestRewarded, rewardID_android, rewardID_iOS);
}

std::string AdmobSettings::RewardInterId() const {
    return Unit(useRewardInterstitialAd, UseTestAd, kTestRewardedInterstitial, rewardInterID_android,
                rewardInterID_iOS);
}

std::string AdmobSettings::NativeId() const {
    return Unit(useNativeAd, UseTestAd, kTestNative, nativeId_Android, nativeId_iOS);
}

std::optional<std::vector<std::string>> AdmobSettings::TestDevices() {
    if (testDevices && !testDevices->empty()) return testDevices;
    const std::string& text = RunsAsAndroid() ? TestDevice_android : TestDevice_iOS;
    // Only a zero-length text is skipped: a single blank counts as a text and gives a list with
    // one empty entry. While the text stays empty, the next call looks again.
    if (!text.empty()) testDevices = SplitTestDevices(text);
    return testDevices;
}

void from_json(const nlohmann::json& json, AdmobSettings& settings) {
    AdmobSettings& s = settings;
    // Passing the field's current value as the default keeps it when the key is missing. A key
    // that holds null for a text, number or switch is not missing: nlohmann throws, and the fields
    // read before it have already been changed.
    s.EnableUMP = json.value("EnableUMP", s.EnableUMP);
    s.iOSATTMessage = json.value("iOSATTMessage", s.iOSATTMessage);
    s.EnableLog = json.value("EnableLog", s.EnableLog);
    s.UseTestAd = json.value("UseTestAd", s.UseTestAd);
    s.TestDevice_android = json.value("TestDevice_android", s.TestDevice_android);
    s.TestDevice_iOS = json.value("TestDevice_iOS", s.TestDevice_iOS);
    s.appID_android = json.value("appID_android", s.appID_android);
    s.appID_iOS = json.value("appID_iOS", s.appID_iOS);

    s.useAOAAd = json.value("useAOAAd", s.useAOAAd);
    s.aoaTierId_Android = json.value("aoaTierId_Android", s.aoaTierId_Android);
    s.aoaTierId_iOS = json.value("aoaTierId_iOS", s.aoaTierId_iOS);
    s.aoaOpenEnable = json.value("aoaOpenEnable", s.aoaOpenEnable);
    s.aoaOpenFirstInstallEnable = json.value("aoaOpenFirstInstallEnable", s.aoaOpenFirstInstallEnable);
    s.aoaResumeEnable = json.value("aoaResumeEnable", s.aoaResumeEnable);
    s.AoaShowBeforeSceneIdx = json.value("AoaShowBeforeSceneIdx", s.AoaShowBeforeSceneIdx);

    s.useNativeAd = json.value("useNativeAd", s.useNativeAd);
    s.nativeId_Android = json.value("nativeId_Android", s.nativeId_Android);
    s.nativeId_iOS = json.value("nativeId_iOS", s.nativeId_iOS);
    s.PreloadNativeAd = json.value("PreloadNativeAd", s.PreloadNativeAd);

    s.useBannerAd = json.value("useBannerAd", s.useBannerAd);
    s.bannerID_android = json.value("bannerID_android", s.bannerID_android);
    s.bannerID_iOS = json.value("bannerID_iOS", s.bannerID_iOS);
    s.BannerSize = json.value("BannerSize", s.BannerSize);
    // Assigned straight to the field: SetUseBannerCollapsible would store false while useBannerAd
    // is false, and the authored choice would be lost if banners were switched on later.
    s.useBannerCollapsible = json.value("useBannerCollapsible", s.useBannerCollapsible);
    s.CollapsibleFallbackEnable = json.value("CollapsibleFallbackEnable", s.CollapsibleFallbackEnable);
    s.CollapsibleAutoRefresh = json.value("CollapsibleAutoRefresh", s.CollapsibleAutoRefresh);
    // Numbers are converted by a plain cast, so 30.9 in the asset is stored as 30.
    s.CollapsibleReloadInterval = json.value("CollapsibleReloadInterval", s.CollapsibleReloadInterval);
    s.BannerFromPlayTimes = json.value("BannerFromPlayTimes", s.BannerFromPlayTimes);
    s.BannerReloadByLevelCapping = json.value("BannerReloadByLevelCapping", s.BannerReloadByLevelCapping);
    s.showBannerOnBottom = json.value("showBannerOnBottom", s.showBannerOnBottom);

    s.useMRecAd = json.value("useMRecAd", s.useMRecAd);
    s.mrecrID_android = json.value("mrecrID_android", s.mrecrID_android);
    s.mrecID_iOS = json.value("mrecID_iOS", s.mrecID_iOS);
    s.ShowMRecOnBottom = json.value("ShowMRecOnBottom", s.ShowMRecOnBottom);
    // The padding is a private member, so it is read and written through its accessors. A missing
    // key keeps the 60 of a new asset.
    s.SetMrecPaddingY_Dp(json.value("MrecPaddingY_Dp", s.MrecPaddingY_Dp()));

    s.useInterstitialAd = json.value("useInterstitialAd", s.useInterstitialAd);
    s.interstitialID_android = json.value("interstitialID_android", s.interstitialID_android);
    s.interstitialID_iOS = json.value("interstitialID_iOS", s.interstitialID_iOS);
    s.interResumeEnable = json.value("interResumeEnable", s.interResumeEnable);
    s.interCapping = json.value("interCapping", s.interCapping);
    s.interAfterRewardCapping = json.value("interAfterRewardCapping", s.interAfterRewardCapping);
    s.InterFromPlayTimes = json.value("InterFromPlayTimes", s.InterFromPlayTimes);
    s.InterFromLevel = json.value("InterFromLevel", s.InterFromLevel);

    s.useRewardVideoAd = json.value("useRewardVideoAd", s.useRewardVideoAd);
    s.rewardID_android = json.value("rewardID_android", s.rewardID_android);
    s.rewardID_iOS = json.value("rewardID_iOS", s.rewardID_iOS);

    // The flag alone does not put the format in use: without UseTestAd, an asset with only
    // rewardInterID_android filled leaves it off on iOS.
    s.useRewardInterstitialAd = json.value("useRewardInterstitialAd", s.useRewardInterstitialAd);
    s.rewardInterID_android = json.value("rewardInterID_android", s.rewardInterID_android);
    s.rewardInterID_iOS = json.value("rewardInterID_iOS", s.rewardInterID_iOS);
}

}  // namespace vyn::api::ads
