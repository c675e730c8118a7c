// The ad manager on the simulated SDKs: interstitial eligibility and capping, rewarded requests
// without an advertisement, the show state and its loading mask, the advertisement on return from
// the background, the network that loads next, the banner rules and the revenue lines.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "ManagerWorld.h"
#include "ads/admob/AdmobMediation.h"
#include "ads/max/MaxMediation.h"
#include "analytics/Tracking.h"
#include "core/data/UserData.h"
#include "engine/resources/Resources.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/world/Template.h"
#include "overlay/NoticeText.h"

namespace {

using namespace manager_test;
using vyn::UserData;
using vyn::api::ads::AdmobMediation;
using vyn::api::ads::MaxMediation;
using vyn::api::analytics::Tracking;

using Ads = ManagerWorld;

// ---- interstitial eligibility

struct EligibleCase {
    const char* name;
    bool forceShow;
    int capping;    // InterCapping of the AdMob settings
    int fromLevel;  // InterFromLevel of the AdMob settings
    bool canShow;
    bool passedCapping;
};

// Nothing is loaded in any case. An eligible request (forced, or every rule met) reports canshow
// true, raises the mask for 0.15 s and calls back at once; a capped one shows no mask, and its
// eligibility events name the configured thresholds, not the outcome of the checks.
TEST_F(Ads, AnInterstitialWithNothingLoadedCallsBackAtOnceAndMasksOnlyAnEligibleRequest) {
    const std::vector<EligibleCase> cases = {
        {"forced while capped", true, 1000, 7, true, false},
        {"capped", false, 1000, 7, false, false},
        {"every rule met", false, 0, 0, true, true},
    };
    for (const EligibleCase& c : cases) {
        SCOPED_TRACE(c.name);
        NewRun(true);
        nlohmann::json admob = AdmobWith({"inter"});
        admob["interCapping"] = c.capping;
        admob["InterFromPlayTimes"] = 0;
        admob["InterFromLevel"] = c.fromLevel;  // a forced request ignores the level too
        NoFill(true, true);
        AdsManager& ads = Start(admob, MaxWith({}));
        ASSERT_FALSE(ads.HasInterstitial());

        int calls = 0;
        ads.ShowInterstitial(
            "level_end", [&calls] { ++calls; }, c.forceShow);
        EXPECT_EQ(calls, 1) << "at once";
        const char* canshow = c.canShow ? "True" : "False";
        EXPECT_EQ(Tracked("ad_inter_eligible", {{"placement", "level_end"}, {"canshow", canshow}}), 1);
        EXPECT_EQ(Tracked("vyn_ad_inter_eligible", {{"placement", "level_end"}, {"canshow", canshow}}), 1);
        const testing_support::SentEvent* eligible = testing_support::FirstSent("ad_inter_eligible");
        ASSERT_NE(eligible, nullptr);
        if (c.canShow) {
            EXPECT_FALSE(eligible->parameters.Contains("ad_level_canshow"));
        } else {
            EXPECT_EQ(testing_support::SentNumber(*eligible, "ad_playtimes_canshow"), 0);
            EXPECT_EQ(testing_support::SentNumber(*eligible, "ad_level_canshow"), c.fromLevel);
        }
        EXPECT_EQ(Tracked("ad_inter_passed_capping_time", {{"placement", "level_end"}}),
                  c.passedCapping ? 1 : 0);
        EXPECT_EQ(MaskShowing(), c.canShow);
        EXPECT_EQ(ads.IsAdShowing(), c.canShow);
        Run(0.1);
        EXPECT_EQ(MaskShowing(), c.canShow) << "the mask stays up 0.15 s";
        Run(0.1);
        EXPECT_FALSE(MaskShowing());
        EXPECT_FALSE(ads.IsAdShowing());
        EXPECT_EQ(log_.Count("[AdsManager]: OnShowAdFinished placement=level_end"), c.canShow ? 1 : 0);
        EXPECT_EQ(calls, 1);
    }
}

struct CappingCase {
    const char* name;
    std::vector<std::string_view> admobFormats;
    std::vector<std::string_view> maxFormats;
    int capping;
    int afterReward;
    float readyFrom;  // the game clock from which the first interstitial passes the capping
};

// A network whose asset enables interstitials gives the first interstitial a head start of 100 s
// on both cappings; without one the cappings count from the game's start; 0 always passes.
TEST_F(Ads, TheFirstInterstitialPassesTheCappingOnceTheGameClockPlus100ReachesBothCappings) {
    const std::vector<CappingCase> cases = {
        {"AdMob interstitials, capping", {"inter"}, {}, 110, 0, 10},
        {"AdMob interstitials, after-reward capping", {"inter"}, {}, 0, 108, 8},
        {"AdMob interstitials, both cappings", {"inter"}, {}, 107, 111, 11},
        {"MAX interstitials only", {}, {"inter"}, 110, 0, 10},
        {"no interstitials", {}, {}, 9, 0, 9},
        {"cappings of 0", {}, {}, 0, 0, 0},
    };
    for (const CappingCase& c : cases) {
        SCOPED_TRACE(c.name);
        NewRun(true);
        nlohmann::json admob = AdmobWith(c.admobFormats);
        admob["interCapping"] = c.capping;
        admob["interAfterRewardCapping"] = c.afterReward;
        AdsManager& ads = Start(admob, MaxWith(c.maxFormats));
        ASSERT_LT(Clock(), 7.5f);
        ASSERT_TRUE(MaxMediation::Initialized());
        if (c.readyFrom > 0) {
            Run(c.readyFrom - 0.05 - Clock());
            EXPECT_FALSE(ads.InterCappingReady()) << Clock();
            Run(0.1);
        }
        EXPECT_TRUE(ads.InterCappingReady()) << Clock();
    }
}

// ---- rewarded requests without an advertisement

struct RewardCase {
    const char* name;
    bool rewardInter;
    bool showMsgAdNotReady;
};

// onClosed runs once, at once; onSuccess never; the notice only when asked for; the mask for
// 0.15 s; and the after-reward interstitial capping counts from then.
TEST_F(Ads, ARewardedRequestWithNothingLoadedClosesOnceWithoutRewardAndRestartsTheAfterRewardCapping) {
    const std::vector<RewardCase> cases = {
        {"rewarded video, no notice", false, false},
        {"rewarded video, notice", false, true},
        {"rewarded interstitial, no notice", true, false},
        {"rewarded interstitial, notice", true, true},
    };
    for (const RewardCase& c : cases) {
        SCOPED_TRACE(c.name);
        NewRun(true);
        engine::Resources::RegisterTemplate(
            "NoticeText/NoticeText",
            std::make_shared<engine::Template>(
                "NoticeText", [](engine::GameObject& root) { root.AddComponent<NoticeText>(); },
                engine::RectTransform::Make));
        nlohmann::json admob = AdmobWith({"inter", "reward", "rewardInter"});
        admob["interAfterRewardCapping"] = 30;
        NoFill(true, true);
        AdsManager& ads = Start(admob, MaxWith({"reward"}));
        ASSERT_TRUE(ads.InterCappingReady()) << "the head start of the first interstitial";

        int successes = 0;
        int closes = 0;
        const auto success = [&successes] { ++successes; };
        const auto closed = [&closes] { ++closes; };
        if (c.rewardInter) {
            ads.ShowRewardInterstitial("unlock", success, closed, c.showMsgAdNotReady);
        } else {
            ads.ShowRewardVideo("unlock", success, closed, c.showMsgAdNotReady);
        }
        EXPECT_EQ(closes, 1) << "at once";
        EXPECT_EQ(Tracked(c.rewardInter ? "ad_reward_inter_eligible" : "ad_reward_eligible",
                          {{"placement", "unlock"}, {"placement_rw", "unlock"}}),
                  1);
        EXPECT_TRUE(MaskShowing());
        const engine::Text* notice = NoticeText::Instance()->noticeText.get();
        if (c.showMsgAdNotReady) {
            ASSERT_NE(notice, nullptr);
            EXPECT_EQ(notice->text(), "AD NOT AVAILABLE!");
        } else {
            EXPECT_EQ(notice, nullptr) << "no notice was shown";
        }
        EXPECT_FALSE(ads.InterCappingReady()) << "the after-reward capping restarted";

        Run(0.2);
        EXPECT_FALSE(MaskShowing());
        EXPECT_FALSE(ads.IsAdShowing());
        Run(29.7);
        EXPECT_FALSE(ads.InterCappingReady());
        Run(0.2);
        EXPECT_TRUE(ads.InterCappingReady());
        EXPECT_EQ(successes, 0);
        EXPECT_EQ(closes, 1);
        for (const char* none :
             {"ad_reward_show", "vyn_ad_reward_show", "ad_reward_inter_show", "vyn_ad_reward_inter_show",
              "ad_reward_completed", "ad_reward_inter_completed"})
            EXPECT_EQ(Tracked(none), 0) << none;
    }
}

// One full-screen advertisement at a time: while a rewarded video is on screen a forced
// interstitial answers at once and leaves the rewarded show (and its mask) as it was, so that a
// return from the background during the video still shows nothing.
TEST_F(Ads, WhileARewardedVideoIsOnScreenAnotherFullScreenRequestAnswersAtOnceAndShowsNothing) {
    AdsManager& ads = Start(AdmobWith({"inter", "reward"}), MaxWith({}));
    ASSERT_TRUE(ads.HasRewardVideo());
    ASSERT_TRUE(ads.HasInterstitial());
    int successes = 0;
    int closes = 0;
    ads.ShowRewardVideo(
        "unlock", [&successes] { ++successes; }, [&closes] { ++closes; }, false);
    Pump();
    ASSERT_EQ(Tracked("vyn_ad_reward_show", {{"placement", "unlock"}, {"ad_platform", "admob"}}), 1);

    int interCloses = 0;
    int rewardInterCloses = 0;
    ads.ShowInterstitial(
        "force_by_action", [&interCloses] { ++interCloses; }, true);
    ads.ShowRewardInterstitial(
        "bonus", nullptr, [&rewardInterCloses] { ++rewardInterCloses; }, false);
    EXPECT_EQ(interCloses, 1) << "answered at once";
    EXPECT_EQ(rewardInterCloses, 1) << "answered at once";
    Run(6);  // past the video's countdown
    EXPECT_EQ(Tracked("ad_inter_show"), 0);
    EXPECT_TRUE(ads.IsAdShowing()) << "the rewarded show is untouched";
    EXPECT_TRUE(MaskShowing());
    LeaveAndReturn(60);
    Run(0.3);
    EXPECT_EQ(log_.Count("[Ads] CheckShowAdResume triggered PauseInsideApp=false"), 0);

    ASSERT_TRUE(gma_->PressCardClose());
    ASSERT_TRUE(RunUntil([&closes] { return closes == 1; }));
    Run(0.2);
    EXPECT_FALSE(ads.IsAdShowing());
    EXPECT_FALSE(MaskShowing());
    EXPECT_EQ(successes, 1);
}

// ---- return from the background

// How often an interstitial request on return from the background was found eligible.
int ResumeShown() {
    return testing_support::SentCount("ad_inter_eligible", {{"placement", "AppResume"}, {"canshow", "True"}});
}

// An AdMob interstitial is loaded for the return from the background; the remote rules set the
// resume capping.
class Resume : public ManagerWorld {
protected:
    AdsManager& StartWithResumeAd(std::map<std::string, std::string> remote = {{"ad_resume_capping", "30"}}) {
        AdsManager& ads = Start(AdmobWith({"inter"}), MaxWith({}), std::move(remote));
        EXPECT_TRUE(ads.HasInterstitial());
        return ads;
    }
    // Closes the advertisement on screen and waits for the close to settle.
    void CloseAd() {
        ASSERT_TRUE(gma_->PressCardClose());
        Pump(2.5);
    }
};

struct SleepCase {
    double sleep;
    bool shown;
};

// The resume advertisement needs at least adsResumeCapping seconds in the background: exactly
// that long is enough.
TEST_F(Resume, AReturnAfterExactlyTheResumeCappingShowsTheResumeAdvertisement) {
    for (const SleepCase& c : {SleepCase{29.5, false}, SleepCase{30, true}, SleepCase{3600, true}}) {
        SCOPED_TRACE(c.sleep);
        NewRun(true);
        AdsManager& ads = StartWithResumeAd();
        LeaveAndReturn(c.sleep);
        EXPECT_TRUE(MaskShowing()) << "the mask covers the check";
        Run(0.25);
        EXPECT_EQ(log_.Count(fmt::format("[Ads] Resume triggered sleep={0}, capping=30", c.sleep)), 1);
        EXPECT_EQ(ResumeShown(), c.shown ? 1 : 0);
        EXPECT_EQ(ads.IsAdShowing(), c.shown);
        EXPECT_EQ(MaskShowing(), c.shown) << "the advertisement's mask, or none";
        if (c.shown) {
            Pump();
            EXPECT_EQ(Tracked("ad_inter_show", {{"placement", "AppResume"}, {"ad_platform", "admob"}}), 1);
        }
    }
}

enum class During { AdOpen, RightAfterClose };

// A pause while a full-screen advertisement is open, or within 0.15 s after its close callback,
// marks PauseInsideApp, and that return shows nothing; the flag then swallows the next ordinary
// return, and the one after that is judged normally.
TEST_F(Resume, AReturnDuringAnAdvertisementOrItsSettleShowsNothingAndSwallowsTheNextReturn) {
    for (During during : {During::AdOpen, During::RightAfterClose}) {
        SCOPED_TRACE(during == During::AdOpen ? "ad open" : "right after the close");
        NewRun(true);
        AdsManager& ads = StartWithResumeAd();
        int closed = 0;
        ads.ShowInterstitial(
            "level_end", [&closed] { ++closed; }, true);
        Pump();
        ASSERT_EQ(Tracked("ad_inter_show", {{"placement", "level_end"}, {"ad_platform", "admob"}}), 1);
        if (during == During::RightAfterClose) {
            ASSERT_TRUE(gma_->PressCardClose());
            ASSERT_TRUE(RunUntil([&closed] { return closed == 1; }));
            ASSERT_TRUE(ads.IsAdShowing()) << "still settling";
        }

        LeaveAndReturn(60);
        EXPECT_TRUE(AdsManager::PauseInsideApp());
        Run(0.3);
        EXPECT_EQ(log_.Count("[Ads] CheckShowAdResume triggered PauseInsideApp=true"), 0)
            << "no check at all";
        if (during == During::AdOpen) CloseAd();
        Pump(2.5);
        ASSERT_FALSE(ads.IsAdShowing());
        ASSERT_TRUE(ads.HasInterstitial());
        EXPECT_TRUE(AdsManager::PauseInsideApp()) << "the flag survives the return during the ad";

        LeaveAndReturn(60);
        Run(0.25);
        EXPECT_EQ(log_.Count("[Ads] CheckShowAdResume triggered PauseInsideApp=true"), 1);
        EXPECT_FALSE(AdsManager::PauseInsideApp());
        EXPECT_EQ(ResumeShown(), 0);
        EXPECT_FALSE(MaskShowing());

        LeaveAndReturn(60);
        Run(0.25);
        EXPECT_EQ(ResumeShown(), 1);
    }
}

// A click on a banner opens the advertiser outside the game: the return from it shows nothing,
// and the next return is judged normally.
TEST_F(Resume, AReturnFromABannerClickShowsNothingAndTheNextReturnShowsTheResumeAdvertisement) {
    AdsManager& ads = Start(AdmobWith({"inter"}), MaxWith({"banner"}), {{"ad_resume_capping", "30"}});
    ads.ShowBanner("home");
    Pump(2.5);
    ASSERT_TRUE(ads.HasInterstitial());
    ASSERT_TRUE(max_->ClickBanner(kMaxBanner));
    Pump();
    EXPECT_TRUE(AdsManager::PauseInsideApp());

    LeaveAndReturn(60);
    Run(0.25);
    EXPECT_EQ(log_.Count("[Ads] CheckShowAdResume triggered PauseInsideApp=true"), 1);
    EXPECT_FALSE(AdsManager::PauseInsideApp());
    EXPECT_EQ(ResumeShown(), 0);

    LeaveAndReturn(60);
    Run(0.25);
    EXPECT_EQ(ResumeShown(), 1);
}

// In the first run after installation the play count must reach adsResumeFromPlayedTime before a
// return checks for a resume advertisement at all; in later runs it does not matter.
TEST_F(Resume, InTheFirstRunAPlayCountBelowTheResumeThresholdShowsNeitherTheMaskNorAnAdvertisement) {
    const std::map<std::string, std::string> remote = {{"ad_resume_capping", "30"},
                                                       {"ad_resume_from_played_times", "3"}};
    UserData::SetPlayTimes(2);
    AdsManager* ads = &StartWithResumeAd(remote);
    ASSERT_TRUE(UserData::FirstInstall());
    LeaveAndReturn(60);
    EXPECT_FALSE(MaskShowing());
    Run(0.25);
    EXPECT_EQ(log_.Count("[Ads] CheckShowAdResume triggered PauseInsideApp=false"), 0);
    EXPECT_EQ(ResumeShown(), 0);

    NewRun();
    ASSERT_EQ(UserData::PlayTimes(), 2u);
    ads = &StartWithResumeAd(remote);
    ASSERT_FALSE(UserData::FirstInstall());
    LeaveAndReturn(60);
    EXPECT_TRUE(MaskShowing());
    Run(0.25);
    EXPECT_EQ(ResumeShown(), 1);
    EXPECT_TRUE(ads->IsAdShowing());
}

// ---- the network of the next load

struct NetworkCase {
    const char* name;
    const char* admobFormat;  // in the AdMob simulator's journal
    const char* maxFormat;    // in the MAX simulator's journal
    std::function<void(AdsManager&)> show;
};

// With both networks serving a format, MAX loads first and again after its advertisement closes;
// a MAX load failure hands the next load to AdMob; after the AdMob advertisement closes or its
// load fails, the next load goes back to MAX.
TEST_F(Ads, WithBothNetworksMaxLoadsAfterItsOwnCloseAdmobAfterAMaxFailureAndMaxAgainAfterAdmob) {
    const std::vector<NetworkCase> cases = {
        {"interstitial", "interstitial", "INTER",
         [](AdsManager& ads) { ads.ShowInterstitial("level_end", nullptr, true); }},
        {"rewarded video", "rewarded", "REWARDED",
         [](AdsManager& ads) { ads.ShowRewardVideo("level_end", nullptr, nullptr, false); }},
    };
    for (const NetworkCase& c : cases) {
        SCOPED_TRACE(c.name);
        NewRun(true);
        const bool inter = std::string(c.maxFormat) == "INTER";
        AdsManager& ads =
            Start(AdmobWith({inter ? "inter" : "reward"}), MaxWith({inter ? "inter" : "reward"}));
        const auto loads = [&c] {
            return std::pair{Journal("max", "adRequest", c.maxFormat).size(),
                             Journal("gma", "adRequest", c.admobFormat).size()};
        };
        // Displays at the level end served by `mediation`.
        const auto displayed = [inter](std::string_view mediation) {
            return Tracked(inter ? "ad_inter_show" : "vyn_ad_reward_show",
                           {{"placement", "level_end"}, {"ad_platform", mediation}});
        };
        using Loads = std::pair<size_t, size_t>;  // MAX, AdMob
        EXPECT_EQ(loads(), (Loads{1, 0})) << "MAX loads first";

        // A MAX advertisement closes: MAX loads again.
        c.show(ads);
        Pump();
        EXPECT_EQ(displayed("appLovin"), 1);
        ASSERT_TRUE(max_->PressAdClose());
        Pump(2.5);
        EXPECT_EQ(loads(), (Loads{2, 0}));

        // A MAX advertisement closes and its next load fails: AdMob loads.
        c.show(ads);
        Pump();
        NoFill(false, true);
        ASSERT_TRUE(max_->PressAdClose());
        Pump(6);  // request delays and loads: MAX fails, then AdMob loads
        EXPECT_EQ(displayed("appLovin"), 2);
        EXPECT_EQ(loads(), (Loads{3, 1}));

        // The AdMob advertisement closes: MAX loads again.
        NoFill(false, false);
        c.show(ads);
        Pump();
        EXPECT_EQ(displayed("admob"), 1);
        ASSERT_TRUE(gma_->PressCardClose());
        Pump(4);  // the MAX slot waits longer after its failure
        EXPECT_EQ(loads(), (Loads{4, 1}));

        // MAX fails again, and then the AdMob load fails too: MAX loads again.
        c.show(ads);
        Pump();
        NoFill(true, true);
        ASSERT_TRUE(max_->PressAdClose());
        ASSERT_TRUE(RunUntil([&] { return loads().second == 2; })) << "AdMob takes over";
        NoFill(true, false);
        Pump(6);
        EXPECT_EQ(loads(), (Loads{6, 2}));
        EXPECT_TRUE(inter ? ads.HasInterstitial() : ads.HasRewardVideo());
        EXPECT_EQ(log_.Count(inter ? "[Ads] LoadInterMediation triggered,  next mediation=admob"
                                   : "[Ads] LoadRewardVideoMediation triggered,  next mediation=admob"),
                  2);
    }
}

// ---- banners

// An empty placement keeps the last named one (the display is reported under it) but still
// records the level for the reload rule.
TEST_F(Ads, ShowBannerWithAnEmptyPlacementKeepsThePlacementAndRecordsTheLevel) {
    nlohmann::json admob = AdmobWith({});
    admob["BannerReloadByLevelCapping"] = 2;
    AdsManager& ads = Start(admob, MaxWith({"banner"}));
    Tracking::SetCurrentLevel(3);
    ads.ShowBanner("home");
    Pump(2.5);
    ASSERT_TRUE(max_->ClickBanner(kMaxBanner));  // a MAX banner is displayed when it expands
    Pump();
    EXPECT_EQ(Tracked("ad_banner_show", {{"placement", "home"}, {"ad_platform", "appLovin"}}), 1);
    Tracking::SetCurrentLevel(5);
    EXPECT_TRUE(ads.CanReloadBanner());

    ads.DestroyBanner();
    ads.ShowBanner("");
    Pump(2.5);
    ASSERT_TRUE(max_->ClickBanner(kMaxBanner));
    Pump();
    EXPECT_EQ(Tracked("ad_banner_show", {{"placement", "home"}, {"ad_platform", "appLovin"}}), 2);
    EXPECT_EQ(Tracked("ad_banner_show", {{"placement", ""}}), 0);
    EXPECT_FALSE(ads.CanReloadBanner()) << "the level of the empty request was recorded";
    Tracking::SetCurrentLevel(7);
    EXPECT_TRUE(ads.CanReloadBanner());
}

struct BannerPlayCase {
    std::uint64_t playTimes;
    int bannerFromPlayTimes;
    size_t loads;
};

TEST_F(Ads, BelowBannerFromPlayTimesShowBannerLoadsNothing) {
    for (const BannerPlayCase& c :
         {BannerPlayCase{1, 2, 0}, BannerPlayCase{2, 2, 1}, BannerPlayCase{0, 0, 1}}) {
        SCOPED_TRACE(c.playTimes);
        NewRun(true);
        UserData::SetPlayTimes(c.playTimes);
        nlohmann::json admob = AdmobWith({});
        admob["BannerFromPlayTimes"] = c.bannerFromPlayTimes;
        AdsManager& ads = Start(admob, MaxWith({"banner"}));
        ads.ShowBanner("home");
        Pump(2.5);
        EXPECT_EQ(Journal("max", "adRequest", "BANNER").size(), c.loads);
        EXPECT_EQ(ads.GetBannerHeight() > 0, c.loads > 0);
    }
}

struct ReloadCase {
    int capping;
    std::optional<int> shownAtLevel;  // none: no ShowBanner yet (the recorded level is 1)
    int currentLevel;
    bool canReload;
};

TEST_F(Ads, CanReloadBannerNeedsANonZeroCappingAndThatManyLevelsSinceTheLastShowBanner) {
    const std::vector<ReloadCase> cases = {
        {0, std::nullopt, 100, false}, {0, 5, 5, false}, {0, 1, 1000, false}, {2, std::nullopt, 3, true},
        {2, std::nullopt, 2, false},   {2, 3, 5, true},  {2, 3, 4, false},    {1, 5, 3, false},
    };
    for (const ReloadCase& c : cases) {
        SCOPED_TRACE(fmt::format("capping {} shown at {} now {}", c.capping, c.shownAtLevel.value_or(-1),
                                 c.currentLevel));
        NewRun(true);
        nlohmann::json admob = AdmobWith({});
        admob["BannerReloadByLevelCapping"] = c.capping;
        AdsManager& ads = Create(admob, MaxWith({}));
        if (c.shownAtLevel) {
            Tracking::SetCurrentLevel(*c.shownAtLevel);
            ads.ShowBanner("home");
        }
        Tracking::SetCurrentLevel(c.currentLevel);
        EXPECT_EQ(ads.CanReloadBanner(), c.canReload);
    }
}

struct BottomCase {
    const char* name;
    bool admobBanner;
    bool admobBottom;
    bool maxBanner;
    bool maxBottom;
    bool onBottom;
};

TEST_F(Ads, TheBannerIsOnTheBottomAsTheServingNetworkSaysAndWhenNoNetworkUsesBanners) {
    const std::vector<BottomCase> cases = {
        {"no network uses banners", false, false, false, false, true},
        {"AdMob at the top", true, false, false, true, false},
        {"AdMob at the bottom", true, true, false, false, true},
        {"MAX at the top", false, true, true, false, false},
        {"MAX decides when both serve", true, false, true, true, true},
    };
    for (const BottomCase& c : cases) {
        SCOPED_TRACE(c.name);
        NewRun(true);
        nlohmann::json admob = c.admobBanner ? AdmobWith({"banner"}) : AdmobWith({});
        admob["showBannerOnBottom"] = c.admobBottom;
        nlohmann::json max = c.maxBanner ? MaxWith({"banner"}) : MaxWith({});
        max["showBannerOnBottom"] = c.maxBottom;
        AdsManager& ads = Create(admob, max);
        EXPECT_EQ(ads.IsBannerOnBottom(), c.onBottom);
    }
}

// ---- revenue

struct RevenueCase {
    const char* name;
    bool max;
    const char* format;  // the manager's show
    const char* mediation;
    const char* network;
    const char* unit;
    const char* adFormat;
};

// The paid value of each network reaches the tracking facade: AdMob's in millionths, which the
// facade turns into dollars, MAX's in dollars with its network; the unit is the format's
// lower-case name.
TEST_F(Ads, EachPaidImpressionIsHandedToTheTrackingFacadeInItsNetworksForm) {
    const std::vector<RevenueCase> cases = {
        {"AdMob interstitial", false, "inter", "admob", "admob", "inter", "INTER"},
        {"AdMob rewarded interstitial", false, "rewardInter", "admob", "admob", "rewardinter", "REWARDINTER"},
        {"MAX interstitial", true, "inter", "appLovin", "AppLovin", "inter", "INTER"},
        {"MAX rewarded video", true, "reward", "appLovin", "AppLovin", "reward", "REWARD"},
    };
    for (const RevenueCase& c : cases) {
        SCOPED_TRACE(c.name);
        NewRun(true);
        const std::string format = c.format;
        AdsManager& ads = c.max ? Start(AdmobWith({}), MaxWith({"inter", "reward"}))
                                : Start(AdmobWith({"inter", "rewardInter"}), MaxWith({}));
        if (format == "inter") ads.ShowInterstitial("level_end", nullptr, true);
        if (format == "reward") ads.ShowRewardVideo("level_end", nullptr, nullptr, false);
        if (format == "rewardInter") ads.ShowRewardInterstitial("level_end", nullptr, nullptr, false);
        Pump();
        ASSERT_EQ(Tracked("ad_impression"), 1);
        const testing_support::SentEvent& paid = *testing_support::FirstSent("ad_impression");
        EXPECT_TRUE(testing_support::SentHas(paid, {{"ad_platform", c.mediation},
                                                    {"placement", ""},
                                                    {"ad_source", c.network},
                                                    {"ad_unit_name", c.unit},
                                                    {"ad_format", c.adFormat},
                                                    {"currency", "USD"}}))
            << paid.parameters.ToString();
        ASSERT_TRUE(testing_support::SentNumber(paid, "value"));
        EXPECT_DOUBLE_EQ(*testing_support::SentNumber(paid, "value"), 0.002) << "2000 millionths, or 0.002";
        EXPECT_EQ(testing_support::SentNumber(paid, "rev"), testing_support::SentNumber(paid, "value"));
    }
}

}  // namespace
