// The ad settings assets the game ships with, as the desktop build runs them.
#include <gtest/gtest.h>

#include <optional>

#include "World.h"
#include "ads/settings/AdmobSettings.h"
#include "ads/settings/ISSettings.h"
#include "ads/settings/MaxSettings.h"
#include "core/VynConfig.h"

using testing_support::World;
using vyn::api::ads::AdmobSettings;
using vyn::api::ads::BannerSize;
using vyn::api::ads::ISSettings;
using vyn::api::ads::MaxSettings;

namespace {

using ShippedAdSettings = World;

// The game as built for the desktop: AdMob's test units for app-open advertisements (at launch in
// later runs and on return), banners, interstitials, rewarded videos and rewarded interstitials;
// MAX for interstitials, rewarded videos and MRECs.
TEST_F(ShippedAdSettings, TheAdmobAssetServesTestBannersInterstitialsAndRewardedVideos) {
    AdmobSettings* admob = AdmobSettings::Instance();
    ASSERT_NE(admob, nullptr);
    EXPECT_TRUE(admob->UseTestAd);
    EXPECT_TRUE(admob->EnableUMP);
    EXPECT_FALSE(admob->EnableLog);
    EXPECT_EQ(admob->AppID(), "ca-app-pub-3940256099942544~3347511713");
    EXPECT_TRUE(admob->UseBannerAd());
    EXPECT_EQ(admob->BannerSize, BannerSize::AdaptiveBanner);
    EXPECT_FALSE(admob->UseBannerCollapsible());
    EXPECT_TRUE(admob->ShowBannerOnBottom());
    EXPECT_TRUE(admob->UseInterstitialAd());
    EXPECT_TRUE(admob->UseRewardedVideoAd());
    EXPECT_TRUE(admob->UseAOAAd());
    EXPECT_TRUE(admob->AoaOpenEnable()) << "the first loading screen waits for an app-open advertisement";
    EXPECT_FALSE(admob->AoaOpenFirstInstallEnable()) << "but not in the first run";
    EXPECT_TRUE(admob->AoaResumeEnable());
    EXPECT_TRUE(admob->UseRewardedInterstitialAd());
    EXPECT_FALSE(admob->UseMRecAd()) << "AdMob serves no banner and MREC together";
    EXPECT_FALSE(admob->UseNativeAd());
    EXPECT_EQ(admob->InterCapping(), 30);
    EXPECT_EQ(admob->InterAfterRewardCapping(), 30);
    EXPECT_EQ(admob->InterFromPlayTimes, 1u);
    EXPECT_EQ(admob->InterFromLevel, 0u);
    EXPECT_EQ(admob->BannerFromPlayTimes, 0u);
    EXPECT_EQ(admob->TestDevices(), std::nullopt);
}

TEST_F(ShippedAdSettings, TheMaxAssetServesInterstitialsRewardedVideosAndMRecs) {
    MaxSettings* max = MaxSettings::Instance();
    ASSERT_NE(max, nullptr);
    EXPECT_EQ(max->AppID(), "tonkle-desktop-sim-key");
    for (bool android : {true, false}) {
        vyn::VynConfig::SetIsAndroid(android);
        EXPECT_EQ(max->InterstitialID(), "tonkle-max-inter");
        EXPECT_EQ(max->RewardID(), "tonkle-max-reward");
        EXPECT_EQ(max->MRecID(), "tonkle-max-mrec");
    }
    EXPECT_FALSE(max->UseAOAAd());
    EXPECT_FALSE(max->UseBannerAd());
    EXPECT_TRUE(max->UseMRecAd());
    EXPECT_NE(ISSettings::Instance(), nullptr);
}

}  // namespace
