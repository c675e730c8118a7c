// The AdMob settings asset: which formats serve and with which unit, AdMob's test units, the
// switches that need their format, collapsible banners and the test-device list.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "SettingsWorld.h"
#include "ads/settings/AdmobSettings.h"
#include "ads/settings/IAdSettings.h"
#include "core/VynConfig.h"

using testing_support::SettingsWorld;
using vyn::VynConfig;
using vyn::api::ads::AdmobSettings;

namespace {

// One advertisement format of the asset: its flag and unit fields, what the ad code reads, and
// AdMob's published test units for it (Android, iOS).
struct Format {
    const char* name;
    const char* flag;
    const char* androidField;
    const char* iOSField;
    std::string (AdmobSettings::*unit)() const;
    bool (AdmobSettings::*use)() const;
    const char* testAndroid;
    const char* testIOS;
};

const Format kFormats[] = {
    {"app-open", "useAOAAd", "aoaTierId_Android", "aoaTierId_iOS", &AdmobSettings::AOAId,
     &AdmobSettings::UseAOAAd, "ca-app-pub-3940256099942544/9257395921",
     "ca-app-pub-3940256099942544/5575463023"},
    {"banner", "useBannerAd", "bannerID_android", "bannerID_iOS", &AdmobSettings::BannerID,
     &AdmobSettings::UseBannerAd, "ca-app-pub-3940256099942544/6300978111",
     "ca-app-pub-3940256099942544/2934735716"},
    {"MREC", "useMRecAd", "mrecrID_android", "mrecID_iOS", &AdmobSettings::MRecID, &AdmobSettings::UseMRecAd,
     "ca-app-pub-3940256099942544/6300978111", "ca-app-pub-3940256099942544/2934735716"},
    {"interstitial", "useInterstitialAd", "interstitialID_android", "interstitialID_iOS",
     &AdmobSettings::InterstitialID, &AdmobSettings::UseInterstitialAd,
     "ca-app-pub-3940256099942544/1033173712", "ca-app-pub-3940256099942544/4411468910"},
    {"rewarded video", "useRewardVideoAd", "rewardID_android", "rewardID_iOS", &AdmobSettings::RewardVideoID,
     &AdmobSettings::UseRewardedVideoAd, "ca-app-pub-3940256099942544/5224354917",
     "ca-app-pub-3940256099942544/1712485313"},
    {"rewarded interstitial", "useRewardInterstitialAd", "rewardInterID_android", "rewardInterID_iOS",
     &AdmobSettings::RewardInterId, &AdmobSettings::UseRewardedInterstitialAd,
     "ca-app-pub-3940256099942544/5354046379", "ca-app-pub-3940256099942544/6978759866"},
    {"native", "useNativeAd", "nativeId_Android", "nativeId_iOS", &AdmobSettings::NativeId,
     &AdmobSettings::UseNativeAd, "ca-app-pub-3940256099942544/2247696110",
     "ca-app-pub-3940256099942544/3986624511"},
};

constexpr const char* kTestAppAndroid = "ca-app-pub-3940256099942544~3347511713";
constexpr const char* kTestAppIOS = "ca-app-pub-3940256099942544~1458002511";

// An asset with every format's flag and units set alike.
nlohmann::json EveryFormat(bool flag, const std::string& androidUnit, const std::string& iOSUnit) {
    nlohmann::json asset = nlohmann::json::object();
    for (const Format& f : kFormats) {
        asset[f.flag] = flag;
        asset[f.androidField] = androidUnit.empty() ? "" : androidUnit + "-" + f.flag;
        asset[f.iOSField] = iOSUnit.empty() ? "" : iOSUnit + "-" + f.flag;
    }
    return asset;
}

std::string Configured(const std::string& unit, const Format& f) {
    return unit.empty() ? "" : unit + "-" + f.flag;
}

using AdmobAsset = SettingsWorld;

// A format serves only with its flag on and a unit of the running platform; with the flag off its
// unit reads empty whatever is configured.
TEST_F(AdmobAsset, AFormatServesOnlyWithItsFlagAndAUnitOfTheRunningPlatform) {
    struct Case {
        const char* name;
        bool flag;
        std::string androidUnit, iOSUnit;
        std::string readOnAndroid, readOnIOS;  // the unit prefix read; empty: the format is off
    };
    const Case cases[] = {
        {"flag on, both units", true, "unit-a", "unit-i", "unit-a", "unit-i"},
        {"flag on, no Android unit", true, "", "unit-i", "", "unit-i"},
        {"flag off, both units", false, "unit-a", "unit-i", "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AdmobSettings* settings = LoadFresh<AdmobSettings>(EveryFormat(c.flag, c.androidUnit, c.iOSUnit));
        ASSERT_NE(settings, nullptr);
        for (bool android : {true, false}) {
            VynConfig::SetIsAndroid(android);
            const std::string& read = android ? c.readOnAndroid : c.readOnIOS;
            for (const Format& f : kFormats) {
                SCOPED_TRACE(std::string(f.name) + (android ? " on Android" : " on iOS"));
                EXPECT_EQ((settings->*f.unit)(), Configured(read, f));
                EXPECT_EQ((settings->*f.use)(), !read.empty());
            }
        }
    }
}

// With test ads every unit and the application are AdMob's published test identifiers, whatever
// the asset holds (or lacks); a format whose flag is off still reads empty.
TEST_F(AdmobAsset, TestAdsUseThePublishedTestUnitsButLeaveFormatsThatAreOffEmpty) {
    struct Case {
        const char* name;
        nlohmann::json asset;
        bool formatsOn;
    };
    const Case cases[] = {
        {"configured units", EveryFormat(true, "unit-a", "unit-i"), true},
        {"no units configured", EveryFormat(true, "", ""), true},
        {"every format off", EveryFormat(false, "unit-a", "unit-i"), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        nlohmann::json asset = c.asset;
        asset["UseTestAd"] = true;
        asset["appID_android"] = "app-a";
        asset["appID_iOS"] = "app-i";
        AdmobSettings* settings = LoadFresh<AdmobSettings>(asset);
        ASSERT_NE(settings, nullptr);
        EXPECT_EQ(settings->AppID_Android(), kTestAppAndroid);
        EXPECT_EQ(settings->AppID_iOS(), kTestAppIOS);
        for (bool android : {true, false}) {
            VynConfig::SetIsAndroid(android);
            EXPECT_EQ(settings->AppID(), android ? kTestAppAndroid : kTestAppIOS);
            for (const Format& f : kFormats) {
                SCOPED_TRACE(std::string(f.name) + (android ? " on Android" : " on iOS"));
                const std::string test = android ? f.testAndroid : f.testIOS;
                EXPECT_EQ((settings->*f.unit)(), c.formatsOn ? test : "");
                EXPECT_EQ((settings->*f.use)(), c.formatsOn);
            }
        }
    }
}

TEST_F(AdmobAsset, WithoutTestAdsTheApplicationIsTheConfiguredOneOfThePlatform) {
    AdmobSettings* settings = Load<AdmobSettings>({{"appID_android", "app-a"}, {"appID_iOS", "app-i"}});
    ASSERT_NE(settings, nullptr);
    EXPECT_EQ(settings->AppID(), "app-a");
    VynConfig::SetIsAndroid(false);
    EXPECT_EQ(settings->AppID(), "app-i");
    EXPECT_EQ(settings->AppID_Android(), "app-a");
}

// The app-open and resume switches count only while their format serves.
TEST_F(AdmobAsset, TheAppOpenAndResumeSwitchesNeedTheirFormat) {
    const nlohmann::json switchesOn = {{"aoaOpenEnable", true},
                                       {"aoaOpenFirstInstallEnable", true},
                                       {"aoaResumeEnable", true},
                                       {"interResumeEnable", true}};
    struct Case {
        const char* name;
        nlohmann::json formats;
        bool appOpen, interstitial;
    };
    const Case cases[] = {
        {"both formats serve",
         {{"useAOAAd", true},
          {"aoaTierId_Android", "aoa"},
          {"useInterstitialAd", true},
          {"interstitialID_android", "inter"}},
         true,
         true},
        {"flags on without units", {{"useAOAAd", true}, {"useInterstitialAd", true}}, false, false},
        {"units without flags",
         {{"aoaTierId_Android", "aoa"}, {"interstitialID_android", "inter"}},
         false,
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        nlohmann::json asset = switchesOn;
        asset.update(c.formats);
        AdmobSettings* settings = LoadFresh<AdmobSettings>(asset);
        ASSERT_NE(settings, nullptr);
        EXPECT_EQ(settings->AoaOpenEnable(), c.appOpen);
        EXPECT_EQ(settings->AoaOpenFirstInstallEnable(), c.appOpen);
        EXPECT_EQ(settings->AoaResumeEnable(), c.appOpen);
        EXPECT_EQ(settings->InterResumeEnable(), c.interstitial);
        settings->SetAoaResumeEnable(false);
        settings->SetInterResumeEnable(false);
        EXPECT_FALSE(settings->AoaResumeEnable());
        EXPECT_FALSE(settings->InterResumeEnable());
        EXPECT_EQ(settings->AoaOpenEnable(), c.appOpen) << "each switch is its own";
    }
}

// Collapsible banners are off whenever banners are; switching them on while banners are off
// stores off, so turning banners on later does not bring them back.
TEST_F(AdmobAsset, CollapsibleBannersNeedBanners) {
    struct Case {
        const char* name;
        bool banners, collapsibleInAsset;
        bool read;
        bool set;
        bool readAfterSet, readWithBannersOn;
    };
    const Case cases[] = {
        {"banners off, switched on", false, true, false, true, false, false},
        {"banners on, switched off", true, true, true, false, false, false},
        {"banners on, switched on", true, false, false, true, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AdmobSettings* settings = LoadFresh<AdmobSettings>({{"useBannerAd", c.banners},
                                                            {"bannerID_android", "banner"},
                                                            {"useBannerCollapsible", c.collapsibleInAsset}});
        ASSERT_NE(settings, nullptr);
        EXPECT_EQ(settings->UseBannerCollapsible(), c.read);
        settings->SetUseBannerCollapsible(c.set);
        EXPECT_EQ(settings->UseBannerCollapsible(), c.readAfterSet);
        settings->SetUseBannerAd(true);
        EXPECT_EQ(settings->UseBannerCollapsible(), c.readWithBannersOn);
    }
}

// AdMob banners take their size from the asset: the adaptive switch of the settings interface
// stays off. Banners reload on scene changes only with a level capping.
TEST_F(AdmobAsset, BannerSizeAndReloadOptions) {
    struct Case {
        std::uint32_t capping;
        bool reload;
    };
    for (const Case c : {Case{0, false}, Case{1, true}, Case{5, true}}) {
        SCOPED_TRACE(c.capping);
        AdmobSettings* settings = LoadFresh<AdmobSettings>(
            {{"BannerReloadByLevelCapping", c.capping}, {"BannerSize", "SmartBanner"}});
        ASSERT_NE(settings, nullptr);
        EXPECT_EQ(settings->ReloadBannerOnLoadScene(), c.reload);
        EXPECT_EQ(settings->BannerSize, vyn::api::ads::BannerSize::SmartBanner);
        vyn::api::ads::IAdSettings& any = *settings;
        any.SetUseBannerAdaptive(true);
        EXPECT_FALSE(any.UseBannerAdaptive());
    }
}

// The list is the running platform's text trimmed at both ends and split at every comma, entries
// untrimmed and empty ones kept. Once it has entries it stays, whatever the text becomes; while
// there is no text there is no list, and a text given later is parsed then.
TEST_F(AdmobAsset, TestDevicesAreParsedFromThePlatformsTextAndKeptOnceParsed) {
    using Devices = std::optional<std::vector<std::string>>;
    struct Case {
        const char* name;
        std::string android, iOS;
        bool onAndroid;
        Devices devices;
    };
    const Case cases[] = {
        {"spaces around the list and after the comma", " a, b ", "", true, Devices{{"a", " b"}}},
        {"empty entries", "a,,b,", "", true, Devices{{"a", "", "b", ""}}},
        {"one device", "device-1", "ios-1", true, Devices{{"device-1"}}},
        {"the iOS text off Android", "device-1", "ios-1,ios-2", false, Devices{{"ios-1", "ios-2"}}},
        {"no text", "", "ios-1", true, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AdmobSettings* settings =
            LoadFresh<AdmobSettings>({{"TestDevice_android", c.android}, {"TestDevice_iOS", c.iOS}});
        ASSERT_NE(settings, nullptr);
        VynConfig::SetIsAndroid(c.onAndroid);
        EXPECT_EQ(settings->TestDevices(), c.devices);
        settings->TestDevice_android = "later";
        settings->TestDevice_iOS = "later";
        EXPECT_EQ(settings->TestDevices(), c.devices ? c.devices : Devices{{"later"}});
    }
}

}  // namespace
