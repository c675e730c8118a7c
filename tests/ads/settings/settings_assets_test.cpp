// Loading the ad settings assets (missing ones, refused ones) and the formats an asset never
// serves, whatever it is told.
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "SettingsWorld.h"
#include "ads/settings/AdmobSettings.h"
#include "ads/settings/IAdSettings.h"
#include "ads/settings/ISSettings.h"
#include "ads/settings/MaxSettings.h"

using testing_support::SettingsWorld;
using testing_support::TempDir;
using vyn::api::ads::AdmobSettings;
using vyn::api::ads::BannerSize;
using vyn::api::ads::IAdSettings;
using vyn::api::ads::ISSettings;
using vyn::api::ads::MaxSettings;

namespace {

// The directory sits in a base class instead of a member because C++ constructs bases before
// members, and its path is needed while the SettingsWorld base is being constructed.
struct EmptyContent {
    TempDir content;
};

// The order of the bases matters: EmptyContent comes first, so the directory exists before
// SettingsWorld is built and is removed only after SettingsWorld has been destroyed. Swapping them
// would read content before its construction.
class MissingAdSettings : protected EmptyContent, public SettingsWorld {
protected:
    MissingAdSettings() : SettingsWorld(false, content.str()) {}
};

// A missing asset writes its error line on every try and reads as absent; once it is there it is
// read.
TEST_F(MissingAdSettings, EachTryWritesTheErrorLineUntilTheAssetIsThere) {
    struct Case {
        const char* line;
        const char* path;
        // Each call asks Instance() again, so a case can observe the asset first as absent and
        // later as present. The wrapper hides the three different settings types from the loop.
        std::function<bool()> loaded;
    };
    const Case cases[] = {
        {"[Ads] AdmobConfig file not found at Resources/AdmobSettings/AdmobSettings",
         AdmobSettings::kResourcePath, [] { return AdmobSettings::Instance() != nullptr; }},
        {"[Ads] MaxSettings file not found at Resources/MaxSettings/MaxSettings", MaxSettings::kResourcePath,
         [] { return MaxSettings::Instance() != nullptr; }},
        {"[Ads] ISSettings file not found at Resources/ISSettings/ISSettings", ISSettings::kResourcePath,
         [] { return ISSettings::Instance() != nullptr; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        // Clearing per case keeps the counts below to this asset's own tries.
        log_.Clear();
        EXPECT_FALSE(c.loaded());
        EXPECT_FALSE(c.loaded());
        // Two tries give two lines, so a failed lookup is neither remembered nor silenced after
        // the first.
        EXPECT_EQ(log_.Count(c.line), 2);
        // An empty object is enough to load, as missing fields keep their defaults. The count then
        // stays at 2 because a successful read writes no error line.
        engine::Resources::RegisterData(c.path, nlohmann::json::object());
        EXPECT_TRUE(c.loaded());
        EXPECT_EQ(log_.Count(c.line), 2);
    }
}

TEST_F(MissingAdSettings, WithoutTheAdmobAssetMaxHasNoLoggingTestAdsOrTestDevices) {
    ASSERT_NE(Load<MaxSettings>({{"TestDevice_android", "max-device"}}), nullptr);
    EXPECT_FALSE(MaxSettings::EnableLog());
    EXPECT_FALSE(MaxSettings::UseTestAd());
    EXPECT_EQ(MaxSettings::TestDevices(), std::nullopt);
    // Each of the three static calls above looks for the AdMob asset itself and writes one line
    // when it fails, hence 3. Caching the lookup or adding a call here changes the number.
    EXPECT_EQ(log_.Count("[Ads] AdmobConfig file not found at Resources/AdmobSettings/AdmobSettings"), 3);
}

using RefusedAdSettings = SettingsWorld;

// A field of the wrong type, or a banner size that is not one, refuses the whole asset.
TEST_F(RefusedAdSettings, AFieldThatDoesNotFitRefusesTheAsset) {
    struct Case {
        const char* name;
        nlohmann::json admob;
        bool loads;
    };
    // A banner size is accepted only as the text of a known name; the number 2 is refused even
    // though it is not text that could be misspelt. The last two cases show that numeric fields
    // and flags do not convert from text either.
    const Case cases[] = {
        {"a banner size by name", {{"BannerSize", "Leaderboard_728x90"}}, true},
        {"an unknown banner size", {{"BannerSize", "Huge"}}, false},
        {"a banner size by number", {{"BannerSize", 2}}, false},
        {"a capping as text", {{"interCapping", "soon"}}, false},
        {"a flag as text", {{"useBannerAd", "yes"}}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        log_.Clear();
        AdmobSettings* settings = LoadFresh<AdmobSettings>(c.admob);
        EXPECT_EQ(settings != nullptr, c.loads);
        // A refused asset is reported with the same line as a missing one, and LoadFresh asks for
        // the instance once, so a refusal counts exactly 1.
        EXPECT_EQ(log_.Count("[Ads] AdmobConfig file not found at Resources/AdmobSettings/AdmobSettings"),
                  c.loads ? 0 : 1);
        // Refused cases have no instance to read. Only the Leaderboard_728x90 case gets here,
        // which is why the expected size can be fixed.
        if (settings) {
            EXPECT_EQ(settings->BannerSize, BannerSize::Leaderboard_728x90);
        }
    }
    // The log is not cleared first, which does no harm: the loop above loads no MAX asset, so the
    // single line counted next comes from this call.
    EXPECT_EQ(LoadFresh<MaxSettings>({{"MrecPaddingY_Dp", "far"}}), nullptr);
    EXPECT_EQ(log_.Count("[Ads] MaxSettings file not found at Resources/MaxSettings/MaxSettings"), 1);
}

using UnservedFormats = SettingsWorld;

// Formats a network does not serve read as off through the settings interface, also after being
// switched on: MAX's native and rewarded interstitial, AdMob's adaptive switch, every IronSource
// format.
TEST_F(UnservedFormats, StayOffWhenSwitchedOn) {
    // Both functions take the interface, so a format is switched and read the way code holding
    // only an IAdSettings would do it. A pointer to a member function fits read because
    // std::function passes its argument as the object.
    struct Format {
        const char* name;
        std::function<bool(const IAdSettings&)> read;
        std::function<void(IAdSettings&)> switchOn;
    };
    const Format aoa{"app-open", &IAdSettings::UseAOAAd, [](IAdSettings& s) { s.SetUseAOAAd(true); }};
    const Format native{"native", &IAdSettings::UseNativeAd, [](IAdSettings& s) { s.SetUseNativeAd(true); }};
    const Format inter{"interstitial", &IAdSettings::UseInterstitialAd,
                       [](IAdSettings& s) { s.SetUseInterstitialAd(true); }};
    const Format reward{"rewarded video", &IAdSettings::UseRewardedVideoAd,
                        [](IAdSettings& s) { s.SetUseRewardedVideoAd(true); }};
    const Format rewardInter{"rewarded interstitial", &IAdSettings::UseRewardedInterstitialAd,
                             [](IAdSettings& s) { s.SetUseRewardedInterstitialAd(true); }};
    const Format banner{"banner", &IAdSettings::UseBannerAd, [](IAdSettings& s) { s.SetUseBannerAd(true); }};
    const Format adaptive{"adaptive banner", &IAdSettings::UseBannerAdaptive,
                          [](IAdSettings& s) { s.SetUseBannerAdaptive(true); }};
    const Format mrec{"MREC", &IAdSettings::UseMRecAd, [](IAdSettings& s) { s.SetUseMRecAd(true); }};

    // Every unit is filled in, so only the network's own rule can keep a format off.
    const nlohmann::json units = {{"bannerID_android", "b"},
                                  {"mrecID_android", "m"},
                                  {"aoaTierId_Android", "a"},
                                  {"interstitialID_android", "i"},
                                  {"rewardID_android", "r"}};
    // All three assets share one run, as the pointers are used together further down; LoadFresh
    // would restart the run while earlier ones are still needed.
    IAdSettings* admob = Load<AdmobSettings>(units);
    IAdSettings* max = Load<MaxSettings>(units);
    IAdSettings* ironSource = Load<ISSettings>(units);
    ASSERT_TRUE(admob && max && ironSource);
    struct Case {
        const char* asset;
        IAdSettings* settings;
        std::vector<Format> formats;
    };
    // Each row lists only what that network must keep off, so a format it begins to serve has to
    // leave its row.
    const Case cases[] = {
        {"AdMob", admob, {adaptive}},
        {"MAX", max, {native, rewardInter}},
        {"IronSource", ironSource, {aoa, native, inter, reward, rewardInter, banner, adaptive, mrec}},
    };
    for (const Case& c : cases) {
        for (const Format& f : c.formats) {
            SCOPED_TRACE(std::string(c.asset) + " " + f.name);
            // Switches are not reset between formats, so later reads also run with the earlier
            // ones on: IronSource's MREC is read after seven other formats were switched on.
            f.switchOn(*c.settings);
            EXPECT_FALSE(f.read(*c.settings));
        }
    }
    // The asset holds "b", "m" and "i" for these units and their formats were switched on above,
    // so an empty result shows that the configured units are not passed on.
    EXPECT_EQ(ironSource->BannerID(), "");
    EXPECT_EQ(ironSource->MRecID(), "");
    EXPECT_EQ(ironSource->InterstitialID(), "");
}

}  // namespace
