// The MAX settings asset: which formats serve and with which unit, the adaptive-banner switch and
// its notification, the MREC position, and the values it takes from the AdMob settings.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "SettingsWorld.h"
#include "ads/settings/AdmobSettings.h"
#include "ads/settings/MaxSettings.h"
#include "core/VynConfig.h"

using testing_support::SettingsWorld;
using vyn::VynConfig;
using vyn::api::ads::AdmobSettings;
using vyn::api::ads::MaxSettings;

namespace {

// One row drives every check of a format: the two keys are written into the asset, and the two
// member pointers read the result back through (settings->*f.unit)() and (settings->*f.use)().
// Both getters must stay const, non-static members with these signatures to fit the table.
struct Format {
    const char* name;
    const char* flag;
    const char* androidField;
    const char* iOSField;
    std::string (MaxSettings::*unit)() const;
    bool (MaxSettings::*use)() const;
};

// The keys must match the asset letter for letter: app-open ends in _Android, the other formats in
// _android. MAX's native and rewarded interstitial have no row because they stay off whatever the
// asset holds.
const Format kFormats[] = {
    {"app-open", "useAOAAd", "aoaTierId_Android", "aoaTierId_iOS", &MaxSettings::AOAId,
     &MaxSettings::UseAOAAd},
    {"banner", "useBannerAd", "bannerID_android", "bannerID_iOS", &MaxSettings::BannerID,
     &MaxSettings::UseBannerAd},
    {"MREC", "useMRecAd", "mrecID_android", "mrecID_iOS", &MaxSettings::MRecID, &MaxSettings::UseMRecAd},
    {"interstitial", "useInterstitialAd", "interstitialID_android", "interstitialID_iOS",
     &MaxSettings::InterstitialID, &MaxSettings::UseInterstitialAd},
    {"rewarded video", "useRewardVideoAd", "rewardID_android", "rewardID_iOS", &MaxSettings::RewardID,
     &MaxSettings::UseRewardedVideoAd},
};

using MaxAsset = SettingsWorld;

// A new asset switches every format on without units, so nothing serves until units are filled
// in; a format serves with the unit of the kernel's platform while its flag is on.
TEST_F(MaxAsset, AFormatServesOnlyWithItsFlagAndAUnitOfThePlatform) {
    struct Case {
        const char* name;
        std::optional<bool> flag;  // absent: a new asset's value
        bool units;
        bool serves;
    };
    const Case cases[] = {
        {"a new asset", std::nullopt, false, false},
        {"a new asset with units", std::nullopt, true, true},
        {"flags off, units", false, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        nlohmann::json asset = nlohmann::json::object();
        for (const Format& f : kFormats) {
            // This tests whether a flag is given, not its value: false is still written to the
            // asset, while an absent one leaves the key out so that the default of MaxSettings
            // shows.
            if (c.flag) asset[f.flag] = *c.flag;
            if (c.units) {
                // Each unit names its platform and format, such as a-useBannerAd and
                // i-useBannerAd, so a getter that reads another format's or platform's field
                // cannot pass.
                asset[f.androidField] = std::string("a-") + f.flag;
                asset[f.iOSField] = std::string("i-") + f.flag;
            }
        }
        MaxSettings* settings = LoadFresh<MaxSettings>(asset);
        ASSERT_NE(settings, nullptr);
        // The platform changes after loading, so one instance has to choose the unit at each read
        // rather than once at load.
        for (bool android : {true, false}) {
            VynConfig::SetIsAndroid(android);
            for (const Format& f : kFormats) {
                SCOPED_TRACE(std::string(f.name) + (android ? " on Android" : " on iOS"));
                EXPECT_EQ((settings->*f.unit)(), c.serves ? std::string(android ? "a-" : "i-") + f.flag : "");
                EXPECT_EQ((settings->*f.use)(), c.serves);
            }
        }
    }
}

TEST_F(MaxAsset, TheApplicationIsTheSdkKeyAndTestAdsDoNotChangeTheUnits) {
    // Both assets go in with Load, since LoadFresh would start a new run between them and
    // UseTestAd needs the AdMob asset of the same run.
    ASSERT_NE(Load<AdmobSettings>({{"UseTestAd", true}}), nullptr);
    MaxSettings* settings = Load<MaxSettings>(
        {{"maxSDKKey", "sdk-key"}, {"interstitialID_android", "inter"}, {"useAOAAd", false}});
    ASSERT_NE(settings, nullptr);
    EXPECT_EQ(settings->AppID(), "sdk-key");
    // Unlike AdMob, which swaps in its published test units, MAX keeps the configured unit while
    // test ads are on.
    EXPECT_EQ(settings->InterstitialID(), "inter");
    EXPECT_TRUE(settings->UseTestAd());
}

// The adaptive switch notifies only a change, after storing it; without a receiver it is only
// stored.
TEST_F(MaxAsset, TheAdaptiveBannerSwitchNotifiesOnlyAChange) {
    MaxSettings* settings = Load<MaxSettings>({{"useBannerAdaptive", true}});
    ASSERT_NE(settings, nullptr);
    std::vector<bool> seen;
    // The receiver reads the switch back instead of being handed a value, so a notification sent
    // before storing would record the old value here.
    settings->onBannerAdaptiveChanged = [&] { seen.push_back(settings->UseBannerAdaptive()); };
    struct Step {
        bool set;
        std::vector<bool> seen;
    };
    // The expected list is cumulative. The asset starts at true, so setting true adds nothing,
    // false adds one entry, false again adds none, and true gives {false, true}.
    const Step steps[] = {{true, {}}, {false, {false}}, {false, {false}}, {true, {false, true}}};
    for (const Step& step : steps) {
        settings->SetUseBannerAdaptive(step.set);
        EXPECT_EQ(settings->UseBannerAdaptive(), step.set);
        EXPECT_EQ(seen, step.seen) << "after setting " << step.set;
    }
    // An empty receiver must be tolerated by the setter. Clearing it also drops the lambda's
    // reference to the local vector before that goes out of scope.
    settings->onBannerAdaptiveChanged = nullptr;
    settings->SetUseBannerAdaptive(false);
    EXPECT_FALSE(settings->UseBannerAdaptive());
}

TEST_F(MaxAsset, TheMRecHasACustomPositionOnlyAtTheBottomWithAPadding) {
    struct Case {
        bool bottom;
        std::uint32_t padding;
        bool custom;
    };
    // Each of the last two cases removes one condition from the first: bottom with 60 is custom,
    // bottom with 0 is not, and 60 away from the bottom is not.
    for (const Case c : {Case{true, 60, true}, Case{true, 0, false}, Case{false, 60, false}}) {
        SCOPED_TRACE(std::to_string(c.bottom) + " " + std::to_string(c.padding));
        MaxSettings* settings =
            LoadFresh<MaxSettings>({{"ShowMRecOnBottom", c.bottom}, {"MrecPaddingY_Dp", c.padding}});
        ASSERT_NE(settings, nullptr);
        EXPECT_EQ(settings->UseMRecCustomPosition(), c.custom);
        // The answer has to follow the setter too: in the first case it turns from true to false
        // without loading the asset again.
        settings->SetMrecPaddingY_Dp(0);
        EXPECT_FALSE(settings->UseMRecCustomPosition()) << "a padding of 0 fixes the position";
    }
}

// Logging, test ads and test devices are the AdMob asset's; the MAX asset's own test-device texts
// are never read.
TEST_F(MaxAsset, LoggingTestAdsAndTestDevicesComeFromTheAdmobSettings) {
    using Devices = std::optional<std::vector<std::string>>;
    struct Case {
        const char* name;
        nlohmann::json admob;
        bool log, test;
        Devices devices;
    };
    // The text "x, y" is split at the comma without trimming the entries, so the second device
    // keeps its leading space.
    const Case cases[] = {
        {"switched on in AdMob",
         {{"EnableLog", true}, {"UseTestAd", true}, {"TestDevice_android", "x, y"}},
         true,
         true,
         Devices{{"x", " y"}}},
        {"nothing in AdMob", nlohmann::json::object(), false, false, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The run is restarted by hand because two assets are needed in it; LoadFresh for the
        // second would begin another run without the AdMob one.
        Restart();
        ASSERT_NE(Load<AdmobSettings>(c.admob), nullptr);
        // This text is a decoy: max-device must not show up in either case, not even when AdMob
        // gives no list.
        MaxSettings* settings = Load<MaxSettings>({{"TestDevice_android", "max-device"}});
        ASSERT_NE(settings, nullptr);
        EXPECT_EQ(settings->EnableLog(), c.log);
        EXPECT_EQ(settings->UseTestAd(), c.test);
        EXPECT_EQ(settings->TestDevices(), c.devices);
    }
}

}  // namespace
