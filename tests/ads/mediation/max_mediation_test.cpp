// The MAX adapter on the simulated MAX SDK: the mediation debugger, the network named by the
// new-request events, the MREC's padding and position, the app-open switches it takes from the
// AdMob settings, and the banner's adaptive switch.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "MediationWorld.h"
#include "core/data/UserData.h"

namespace {

using namespace mediation_test;
using namespace std::chrono_literals;
using vyn::UserData;
using vyn::api::ads::AdmobMediation;
using vyn::api::ads::MaxMediation;

using MaxAdapter = MediationWorld;

// The debugger opens only once the adapter has its slots: a call before is dropped, also while
// the SDK has started but its start has not reached the adapter yet.
TEST_F(MaxAdapter, TheDebuggerOpensOnlyOnceTheSdkIsReadyAndAnEarlierCallIsNotKept) {
    UseAssets(AdmobAsset(), MaxAsset());
    MaxMediation* max = MaxMediation::Instance();
    max->ShowDebugger();
    max_->Advance(1s);  // the SDK has started; the adapter hears of it at the next frames
    ASSERT_TRUE(max_->IsInitialized());
    max->ShowDebugger();
    EXPECT_FALSE(max_->MediationDebugger());

    Pump(1);
    ASSERT_TRUE(max->SdkInitCompleted());
    EXPECT_FALSE(max_->MediationDebugger()) << "the early calls were not queued";
    EXPECT_FALSE(log_.Contains("ShowMediationDebugger before the SDK was initialized"));

    max->ShowDebugger();
    const std::optional<std::vector<std::string>> debugger = max_->MediationDebugger();
    ASSERT_TRUE(debugger);
    ASSERT_FALSE(debugger->empty());
    EXPECT_EQ(debugger->front(), "SDK version: 12.6.1-sim");
}

// Going away with its run, the adapter unsubscribes from the SDK it started, also when another
// one has been installed meanwhile.
TEST_F(MaxAdapter, ItUnsubscribesFromTheSdkItStartedWhenItGoes) {
    UseAssets(AdmobAsset(), MaxAsset());
    MaxMediation::Instance();
    ASSERT_FALSE(max_->Callbacks().OnSdkInitializedEvent.empty());
    platform::max::MaxSdk::Install(nullptr);
    Restart();
    EXPECT_TRUE(max_->Callbacks().OnSdkInitializedEvent.empty());
}

enum class Outcome { Closed, LoadFailed, ShowFailed };

struct NewRequestCase {
    const char* name;
    bool rewarded;
    Outcome outcome;
    const char* line;
};

// The interstitial and rewarded new requests name admob after a close (the ad manager then loads
// on MAX again) and appLovin after a failed load or show (it then loads on AdMob). A request made
// before the SDK is ready is carried out once the slots exist.
TEST_F(MaxAdapter, TheNewRequestOfAFullScreenSlotNamesAdmobAfterACloseAndAppLovinAfterAFailure) {
    const std::vector<NewRequestCase> cases = {
        {"interstitial closed", false, Outcome::Closed, "max onInterNewRequest admob level_end"},
        {"interstitial load failed", false, Outcome::LoadFailed, "max onInterNewRequest appLovin level_end"},
        {"interstitial show failed", false, Outcome::ShowFailed, "max onInterNewRequest appLovin level_end"},
        {"rewarded closed", true, Outcome::Closed, "max onRewardVideoNewRequest admob level_end"},
        {"rewarded load failed", true, Outcome::LoadFailed, "max onRewardVideoNewRequest appLovin level_end"},
    };
    for (const NewRequestCase& c : cases) {
        SCOPED_TRACE(c.name);
        NextRun();
        nlohmann::json maxAsset = MaxAsset();
        maxAsset["interstitialID_android"] = kMaxInter;
        maxAsset["rewardID_android"] = kMaxReward;
        UseAssets(AdmobAsset(), maxAsset);
        RecordEvents();
        platform::sim::AdSimSettings ads = max_->adSettings();
        if (c.outcome == Outcome::LoadFailed) ads.fillRate = 0;
        if (c.outcome == Outcome::ShowFailed) ads.showFailureRate = 1;
        max_->SetAdSettings(ads);

        MaxMediation* max = MaxMediation::Instance();
        int closed = 0;
        const auto show = [&] {
            if (c.rewarded) {
                max->ShowRewardVideo("level_end", nullptr, [&closed] { ++closed; });
            } else {
                max->ShowInterstitial("level_end", [&closed] { ++closed; });
            }
        };
        c.rewarded ? max->RequestRewardVideo() : max->RequestInterstitial();
        Pump(1);
        ASSERT_TRUE(max->SdkInitCompleted());
        EXPECT_EQ(log_.Count(c.rewarded ? "[Ads.Max] RequestRewardVideo triggered"
                                        : "[Ads.Max] RequestInterstitial triggered"),
                  1);
        if (c.outcome == Outcome::LoadFailed) {
            show();  // nothing loaded: the placement is kept and the callback runs at once
            EXPECT_EQ(closed, 1);
        }
        Pump(2.5);
        if (c.outcome != Outcome::LoadFailed) {
            ASSERT_TRUE(c.rewarded ? max->HasRewardVideo() : max->HasInterstitial());
            show();
            Pump();
            if (c.outcome == Outcome::Closed) {
                ASSERT_TRUE(max_->PressAdClose());
                Pump();
            }
            EXPECT_EQ(closed, 1);
        }
        EXPECT_EQ(Seen(c.line), 1);
        int newRequests = 0;
        for (const std::string& event : events)
            newRequests += event.find("NewRequest") != std::string::npos ? 1 : 0;
        EXPECT_EQ(newRequests, 1);
        if (c.outcome == Outcome::Closed && !c.rewarded) {
            EXPECT_EQ(Seen("max onInterClosed appLovin"), 1);
        }
        if (c.outcome == Outcome::ShowFailed) {
            EXPECT_EQ(Seen("max onAdFailedToShow Inter"), 1);
        }
    }
}

// ShowMRec with a padding of 0 leaves the MREC where it is; a positive padding destroys it, and
// the next one is made that many dp from the bottom. The padding written when the slot is made
// is 10 dp: no banner of MAX exists on the SDK yet.
TEST_F(MaxAdapter, APositiveMRecPaddingMovesTheMRecAndZeroKeepsIt) {
    nlohmann::json maxAsset = MaxAsset();
    maxAsset["mrecID_android"] = kMaxMRec;
    UseAssets(AdmobAsset(), maxAsset);
    MaxMediation* max = MaxMediation::Instance();
    max->ShowMRec("shop");  // before the SDK is ready: queued
    Pump(1);
    ASSERT_TRUE(max->SdkInitCompleted());
    EXPECT_EQ(Max().MrecPaddingY_Dp(), 10u);
    Pump(2.5);
    const std::optional<platform::sim::MaxAdViewState> first = max_->MRecState(kMaxMRec);
    ASSERT_TRUE(first && first->drawn);
    EXPECT_EQ(first->loads, 1);
    EXPECT_GT(max->MRecSize().x, 0);

    max->ShowMRec("shop", 0);
    Pump(2.5);
    const std::optional<platform::sim::MaxAdViewState> kept = max_->MRecState(kMaxMRec);
    ASSERT_TRUE(kept && kept->drawn);
    EXPECT_EQ(kept->loads, 1);
    EXPECT_EQ(kept->y, first->y);

    max->ShowMRec("shop", 50);
    EXPECT_FALSE(max_->MRecState(kMaxMRec)) << "the current MREC is destroyed";
    Pump(2.5);
    const std::optional<platform::sim::MaxAdViewState> moved = max_->MRecState(kMaxMRec);
    ASSERT_TRUE(moved && moved->drawn);
    EXPECT_EQ(moved->x, first->x);
    // 40 dp further from the bottom, at 2 pixels per dp.
    EXPECT_NEAR(first->y - moved->y, 80, 1);
}

struct MaxMRecCase {
    const char* name;
    bool banner;
    unsigned paddingSetting;
    bool onBottom;
    unsigned padding;  // after the slot is made
    const char* line;  // the slot's line at creation
};

TEST_F(MaxAdapter, TheMRecIsMadeAtTenDpFromTheBottomOrAtItsFixedPosition) {
    const std::vector<MaxMRecCase> cases = {
        {"bottom, no banner", false, 60, true, 10,
         "[Ads.Max.MRec] MRec init with yPadding=10dp, onBottom=true"},
        {"bottom, banner not made on the SDK yet", true, 60, true, 10,
         "[Ads.Max.MRec] MRec init with yPadding=10dp, onBottom=true"},
        {"bottom, padding 0", false, 0, true, 0, "[Ads.Max.MRec] MRec init with fixedPosition=BottomCenter"},
        {"top", false, 60, false, 60, "[Ads.Max.MRec] MRec init with fixedPosition=TopCenter"},
    };
    for (const MaxMRecCase& c : cases) {
        SCOPED_TRACE(c.name);
        NextRun();
        nlohmann::json maxAsset = MaxAsset();
        maxAsset["mrecID_android"] = kMaxMRec;
        maxAsset["MrecPaddingY_Dp"] = c.paddingSetting;
        maxAsset["ShowMRecOnBottom"] = c.onBottom;
        if (c.banner) maxAsset["bannerID_android"] = kMaxBanner;
        UseAssets(AdmobAsset(), maxAsset);
        MaxMediation* max = MaxMediation::Instance();
        Pump(1);
        ASSERT_TRUE(max->SdkInitCompleted());
        EXPECT_EQ(Max().MrecPaddingY_Dp(), c.padding);
        EXPECT_EQ(log_.Count(c.line), 1);
    }
}

struct AppOpenCase {
    const char* name;
    bool maxUnit;
    bool admobAoa;
    bool open;
    bool firstInstall;
    bool resume;
    bool laterRun;
    bool maxSlot;
    bool admobSlot;
};

// Both networks make an app-open slot only when the AdMob app-open switches allow one: a start
// advertisement (not in the first run unless allowed) or a resume advertisement. MAX needs its own
// unit besides. Without a slot nothing loads and HasAOA is false.
TEST_F(MaxAdapter, AnAppOpenSlotNeedsTheAdmobAppOpenSwitchesOnBothNetworks) {
    const std::vector<AppOpenCase> cases = {
        {"AdMob app-open off", true, false, true, false, true, false, false, false},
        {"start only, first run", true, true, true, false, false, false, false, false},
        {"start only, later run", true, true, true, false, false, true, true, true},
        {"start also in the first run", true, true, true, true, false, false, true, true},
        {"resume only, first run", true, true, false, false, true, false, true, true},
        {"no MAX unit", false, true, false, false, true, false, false, true},
    };
    for (const AppOpenCase& c : cases) {
        SCOPED_TRACE(c.name);
        NextRun(true);
        if (c.laterRun) {
            ASSERT_TRUE(UserData::FirstInstall());
            NextRun();
        }
        nlohmann::json admobAsset = AdmobAsset();
        if (c.admobAoa) UseAdmobAoa(admobAsset);
        admobAsset["aoaOpenEnable"] = c.open;
        admobAsset["aoaOpenFirstInstallEnable"] = c.firstInstall;
        admobAsset["aoaResumeEnable"] = c.resume;
        nlohmann::json maxAsset = MaxAsset();
        if (c.maxUnit) maxAsset["aoaTierId_Android"] = kMaxAoa;
        UseAssets(admobAsset, maxAsset);
        AdmobMediation* admob = AdmobMediation::Instance();
        MaxMediation* max = MaxMediation::Instance();
        Pump(3);
        ASSERT_TRUE(admob->SdkInitCompleted());
        ASSERT_TRUE(max->SdkInitCompleted());
        EXPECT_EQ(max->HasAOA(), c.maxSlot);
        EXPECT_EQ(Journal("max", "adRequest", "APPOPEN").size(), c.maxSlot ? 1u : 0u);
        EXPECT_EQ(admob->HasAOA(), c.admobSlot);
        EXPECT_EQ(Journal("gma", "adRequest", "appOpen").size(), c.admobSlot ? 1u : 0u);
    }
}

// Switching the MAX settings' adaptive banner off re-creates the banner with the standard height;
// a banner asked for before the SDK was ready shows once the slot exists.
TEST_F(MaxAdapter, TheAdaptiveSwitchOfTheSettingsRecreatesTheBanner) {
    nlohmann::json maxAsset = MaxAsset();
    maxAsset["bannerID_android"] = kMaxBanner;
    UseAssets(AdmobAsset(), maxAsset);
    RecordEvents();
    MaxMediation* max = MaxMediation::Instance();
    max->ShowBanner("home");
    Pump(3.5);
    ASSERT_TRUE(max->SdkInitCompleted());
    const std::optional<platform::sim::MaxAdViewState> adaptive = max_->BannerState(kMaxBanner);
    ASSERT_TRUE(adaptive && adaptive->drawn);
    EXPECT_FALSE(adaptive->extraParameters.contains("adaptive_banner"));
    const float adaptiveHeight = max->BannerHeight();
    EXPECT_GT(adaptiveHeight, 0);
    EXPECT_EQ(Seen(fmt::format("max onBannerChanged appLovin {}", adaptiveHeight)), 1);

    events.clear();
    Max().SetUseBannerAdaptive(false);
    EXPECT_FALSE(max_->BannerState(kMaxBanner)) << "the adaptive banner is destroyed";
    Pump(2.5);
    const std::optional<platform::sim::MaxAdViewState> standard = max_->BannerState(kMaxBanner);
    ASSERT_TRUE(standard && standard->drawn);
    EXPECT_EQ(standard->extraParameters.at("adaptive_banner"), "false");
    EXPECT_EQ(standard->height, 100);  // 50 dp at 2 pixels per dp
    EXPECT_EQ(max->BannerHeightEstimateDp(), 50);
    const float standardHeight = max->BannerHeight();
    EXPECT_GT(standardHeight, 0);
    std::vector<std::string> heights;
    for (const std::string& event : events)
        if (event.starts_with("max onBannerChanged")) heights.push_back(event);
    EXPECT_EQ(heights,
              (std::vector<std::string>{"max onBannerChanged appLovin 0",
                                        fmt::format("max onBannerChanged appLovin {}", standardHeight)}));
}

}  // namespace
