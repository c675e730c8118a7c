// The ad rules from remote configuration: which keys the manager reads for which assets, what the
// answers change, the consent switch and the 5-second wait, and the line once every read is
// answered.
#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "ManagerWorld.h"
#include "ads/admob/AdmobMediation.h"
#include "ads/max/MaxMediation.h"
#include "analytics/Tracking.h"
#include "core/VynConfig.h"
#include "core/data/UserData.h"

namespace {

using namespace manager_test;
using engine::LogType;
using vyn::UserData;
using vyn::api::ads::AdmobMediation;
using vyn::api::ads::MaxMediation;
using vyn::api::analytics::Tracking;

using RemoteRules = ManagerWorld;

// The banner keys that only the AdMob asset reads, and the one only the MAX asset reads.
const std::vector<std::string> kAdmobBannerKeys = {
    "ad_banner_reload_level_capping",     "ad_banner_from_played_times",
    "ad_banner_collapsible_enable",       "ad_banner_collapsible_fallback_enable",
    "ad_banner_collapsible_auto_refresh", "ad_banner_collapsible_reload_interval"};
constexpr const char* kMaxBannerKey = "ad_banner_adaptive_enable";

// ---- the consent switch

// Answered within the 5 s wait, "admob_UMP_enable" false skips the consent flow and MAX starts in
// the same step as AdMob, before the wait would have ended.
TEST_F(RemoteRules, TheConsentSwitchAnsweredFalseInTimeSkipsTheConsentFlowAndStartsMaxWithAdmob) {
    nlohmann::json admob = AdmobWith({"inter"});
    admob["EnableUMP"] = true;
    AdsManager& ads = Create(admob, MaxWith({"inter"}), {{"admob_UMP_enable", "false"}});
    EXPECT_FALSE(ads.AdsRemoteConfigFetched());
    AnswerRemote();
    ASSERT_TRUE(RunUntil([] { return AdmobMediation::Initialized(); }));
    EXPECT_TRUE(MaxMediation::Initialized()) << "MAX starts right after AdMob";
    EXPECT_LT(Clock(), 1.0f);
    EXPECT_TRUE(ads.AdsRemoteConfigFetched());
    EXPECT_FALSE(vyn::api::ads::AdmobSettings::Instance()->EnableUMP);
    Pump(3);
    EXPECT_TRUE(Journal("ump", "consentInfoUpdate").empty()) << "no consent flow";
    EXPECT_EQ(log_.Count("[Ads.Admob] UMP initializing.."), 0);
    EXPECT_FALSE(UserData::GDPRConsentRequested());
    EXPECT_TRUE(ads.HasInterstitial());
}

// Answered after the wait, the switch changes nothing: the consent flow runs, MAX waits for a
// stored consent answer, and EnableUMP keeps the asset's value.
TEST_F(RemoteRules, TheConsentSwitchAnsweredAfterTheWaitLeavesEnableUmpAndTheConsentFlowAsTheyWere) {
    nlohmann::json admob = AdmobWith({"inter"});
    admob["EnableUMP"] = true;
    AdsManager& ads = Create(admob, MaxWith({"inter"}), {{"admob_UMP_enable", "false"}});
    Run(4.9);
    EXPECT_FALSE(AdmobMediation::Initialized()) << "still waiting";
    EXPECT_FALSE(ads.AdsRemoteConfigFetched());
    ASSERT_TRUE(RunUntil([] { return AdmobMediation::Initialized(); }));
    EXPECT_TRUE(ads.AdsRemoteConfigFetched());
    EXPECT_FALSE(MaxMediation::Initialized()) << "MAX waits for the consent answer";
    EXPECT_EQ(Journal("ump", "consentInfoUpdate").size(), 1u);

    AnswerRemote();
    EXPECT_EQ(RemoteReads("admob_UMP_enable"), 1);
    EXPECT_TRUE(vyn::api::ads::AdmobSettings::Instance()->EnableUMP) << "the late answer is ignored";
    for (int steps = 0; !UserData::GDPRConsentRequested() && steps < 20; ++steps) {
        if (ump_->FormUp()) ump_->Answer(platform::sim::ConsentAnswer::Consent);
        Pump(0.25);
    }
    ASSERT_TRUE(UserData::GDPRConsentRequested());
    Pump();
    EXPECT_TRUE(MaxMediation::Initialized()) << "MAX starts once the answer is stored";
}

// ---- which keys are read

// Only a true "ad_resume_enable" reads the two resume numbers; a false one also stops every
// resume check.
TEST_F(RemoteRules, TheResumeNumbersAreReadOnlyWhenResumeAdvertisementsAreEnabled) {
    for (bool enabled : {false, true}) {
        SCOPED_TRACE(enabled);
        NewRun(true);
        Start(AdmobWith({"inter"}), MaxWith({}),
              {{"ad_resume_enable", enabled ? "true" : "false"},
               {"ad_resume_from_played_times", "0"},
               {"ad_resume_capping", "30"}});
        EXPECT_EQ(RemoteReads("ad_resume_enable"), 1);
        for (const char* key : {"ad_resume_from_played_times", "ad_resume_capping"}) {
            EXPECT_EQ(DefaultRegistered(key), enabled) << key;
            EXPECT_EQ(RemoteReads(key), enabled ? 1 : 0) << key;
        }
        LeaveAndReturn(60);
        EXPECT_EQ(MaskShowing(), enabled);
        Run(0.25);
        EXPECT_EQ(log_.Count("[Ads] Resume triggered sleep=60, capping=30"), enabled ? 1 : 0);
    }
}

struct FormatKeysCase {
    const char* name;
    std::vector<std::string_view> admobFormats;
    std::vector<std::string_view> maxFormats;
    int bannerEnableReads;
    bool admobBannerKeys;
    bool maxBannerKey;
    int mrecEnableReads;
    int interEnableReads;
};

// A format's keys are read once per asset that enables it, and not at all when no asset does;
// the AdMob asset's interstitial rules and app-open switches are read whatever it enables.
TEST_F(RemoteRules, AnAssetReadsTheKeysOfTheFormatsItEnablesOnly) {
    const std::vector<FormatKeysCase> cases = {
        {"no format", {}, {}, 0, false, false, 0, 0},
        {"AdMob banner", {"banner"}, {}, 1, true, false, 0, 0},
        {"MAX banner", {}, {"banner"}, 1, false, true, 0, 0},
        {"both banners", {"banner"}, {"banner"}, 2, true, true, 0, 0},
        {"AdMob MREC, MAX interstitials", {"mrec"}, {"inter"}, 0, false, false, 1, 1},
        {"both MRECs and interstitials", {"mrec", "inter"}, {"mrec", "inter"}, 0, false, false, 2, 2},
    };
    for (const FormatKeysCase& c : cases) {
        SCOPED_TRACE(c.name);
        NewRun(true);
        Start(AdmobWith(c.admobFormats), MaxWith(c.maxFormats));
        EXPECT_EQ(RemoteReads("ad_banner_enable"), c.bannerEnableReads);
        EXPECT_EQ(DefaultRegistered("ad_banner_enable"), c.bannerEnableReads > 0);
        for (const std::string& key : kAdmobBannerKeys) {
            EXPECT_EQ(RemoteReads(key), c.admobBannerKeys ? 1 : 0) << key;
            EXPECT_EQ(DefaultRegistered(key), c.admobBannerKeys) << key;
        }
        EXPECT_EQ(RemoteReads(kMaxBannerKey), c.maxBannerKey ? 1 : 0);
        EXPECT_EQ(DefaultRegistered(kMaxBannerKey), c.maxBannerKey);
        EXPECT_EQ(RemoteReads("ad_mrec_enable"), c.mrecEnableReads);
        EXPECT_EQ(DefaultRegistered("ad_mrec_enable"), c.mrecEnableReads > 0);
        EXPECT_EQ(RemoteReads("ad_inter_enable"), c.interEnableReads);
        EXPECT_EQ(DefaultRegistered("ad_inter_enable"), c.interEnableReads > 0);
        for (const char* key : {"ad_inter_capping", "ad_inter_after_reward_capping", "ad_inter_from_level",
                                "ad_inter_from_played_times", "ad_aoa_openapp", "ad_aoa_max_enable"})
            EXPECT_EQ(RemoteReads(key), 1) << key;
        for (const char* key : {"ad_banner_enable", "ad_mrec_enable", "ad_inter_enable"}) {
            if (!DefaultRegistered(key)) continue;
            EXPECT_EQ(vyn::RemoteConfig::Instance()->Defaults().at(key), vyn::RemoteConfig::Value(true))
                << key << ": a format's enable key is only read with true as its default";
        }
    }
}

// "ad_banner_enable" answered false after the banners were shown destroys them on both networks,
// and no further banner key is read for either asset.
TEST_F(RemoteRules, BannersSwitchedOffRemotelyAfterTheyShowedAreDestroyedOnBothNetworks) {
    AdsManager& ads = Create(AdmobWith({"banner"}), MaxWith({"banner"}), {{"ad_banner_enable", "false"}});
    Run(5.1);
    Pump(1);
    ASSERT_TRUE(AdmobMediation::Initialized() && MaxMediation::Initialized());
    ads.ShowBanner("home");                          // MAX serves the manager's banner
    AdmobMediation::Instance()->ShowBanner("shop");  // and AdMob shows one of its own
    Pump(2.5);
    ASSERT_GT(MaxMediation::Instance()->BannerHeight(), 0);
    ASSERT_GT(AdmobMediation::Instance()->BannerHeight(), 0);

    AnswerRemote();
    Pump();
    EXPECT_EQ(RemoteReads("ad_banner_enable"), 2);
    EXPECT_EQ(log_.Count("[Ads] DestroyBanner triggered."), 2) << "once per asset";
    EXPECT_EQ(MaxMediation::Instance()->BannerHeight(), 0);
    EXPECT_EQ(AdmobMediation::Instance()->BannerHeight(), 0);
    const std::optional<platform::sim::MaxAdViewState> maxBanner = max_->BannerState(kMaxBanner);
    EXPECT_FALSE(maxBanner && maxBanner->drawn);
    EXPECT_FALSE(vyn::api::ads::AdmobSettings::Instance()->UseBannerAd());
    EXPECT_FALSE(vyn::api::ads::MaxSettings::Instance()->UseBannerAd());
    for (const std::string& key : kAdmobBannerKeys)
        EXPECT_FALSE(DefaultRegistered(key)) << key;
    EXPECT_FALSE(DefaultRegistered(kMaxBannerKey));
}

// ---- what the answers change

// With both cappings answered 0, only the play count and the level limit interstitials: right
// after a rewarded advertisement and right after an interstitial they pass the capping.
TEST_F(RemoteRules, CappingsAnsweredZeroLeaveOnlyThePlayCountAndTheLevel) {
    nlohmann::json admob = AdmobWith({"inter", "reward"});
    admob["interCapping"] = 500;
    admob["interAfterRewardCapping"] = 500;
    admob["InterFromPlayTimes"] = 2;
    admob["InterFromLevel"] = 3;
    AdsManager& ads =
        Start(admob, MaxWith({}), {{"ad_inter_capping", "0"}, {"ad_inter_after_reward_capping", "0"}});
    EXPECT_EQ(vyn::api::ads::AdmobSettings::Instance()->InterCapping(), 0);
    EXPECT_EQ(vyn::api::ads::AdmobSettings::Instance()->InterAfterRewardCapping(), 0);
    ASSERT_TRUE(ads.HasInterstitial());
    ASSERT_TRUE(ads.HasRewardVideo());

    ads.ShowRewardVideo("unlock", nullptr, nullptr, false);
    Pump();
    ASSERT_TRUE(gma_->PressCardClose());
    Pump(2.5);
    EXPECT_TRUE(ads.InterCappingReady()) << "right after a rewarded advertisement";

    struct Gate {
        std::uint64_t playTimes;
        std::int32_t level;
        bool canShow;
    };
    for (const Gate& gate : {Gate{1, 3, false}, Gate{2, 2, false}, Gate{2, 3, true}}) {
        SCOPED_TRACE(fmt::format("play count {} level {}", gate.playTimes, gate.level));
        UserData::SetPlayTimes(gate.playTimes);
        Tracking::SetCurrentLevel(gate.level);
        const int before = Tracked("ad_inter_eligible", {{"placement", "level_end"}, {"canshow", "True"}});
        ads.ShowInterstitial("level_end", nullptr, false);
        EXPECT_EQ(Tracked("ad_inter_eligible", {{"placement", "level_end"}, {"canshow", "True"}}) - before,
                  gate.canShow ? 1 : 0);
        const testing_support::SentEvent* eligible = testing_support::LastSent("ad_inter_eligible");
        ASSERT_NE(eligible, nullptr);
        if (!gate.canShow) {
            // A refused request names the thresholds and where the player stands.
            EXPECT_EQ(testing_support::SentNumber(*eligible, "ad_playtimes_canshow"), 2);
            EXPECT_EQ(testing_support::SentNumber(*eligible, "ad_level_canshow"), 3);
            EXPECT_EQ(testing_support::SentNumber(*eligible, "user_playtimes"), gate.playTimes);
            EXPECT_EQ(testing_support::SentNumber(*eligible, "user_current_level"), gate.level);
        }
        if (gate.canShow) {
            Pump();
            ASSERT_TRUE(gma_->PressCardClose());
            Pump(2.5);
            EXPECT_TRUE(ads.InterCappingReady()) << "right after an interstitial";
        }
    }
}

struct CollapsibleCase {
    const char* name;
    bool admobBanner;
    const char* bannerEnable;  // the remote answer
    bool collapsible;
};

// Collapsible banners need AdMob banners: a remote true cannot switch them on for an asset whose
// banners are off, whether the asset or the remote banner switch turns them off.
TEST_F(RemoteRules, TheCollapsibleSwitchAnsweredTrueNeedsAdmobBanners) {
    const std::vector<CollapsibleCase> cases = {
        {"banners off in the asset", false, "true", false},
        {"banners switched off remotely", true, "false", false},
        {"banners on", true, "true", true},
    };
    for (const CollapsibleCase& c : cases) {
        SCOPED_TRACE(c.name);
        NewRun(true);
        nlohmann::json admob = c.admobBanner ? AdmobWith({"banner"}) : AdmobWith({});
        admob["useBannerCollapsible"] = true;
        admob["useBannerAd"] = c.admobBanner;
        Start(admob, MaxWith({}),
              {{"ad_banner_enable", c.bannerEnable}, {"ad_banner_collapsible_enable", "true"}});
        EXPECT_EQ(vyn::api::ads::AdmobSettings::Instance()->UseBannerCollapsible(), c.collapsible);
    }
}

struct LevelCase {
    const char* answer;
    std::uint32_t stored;
    const char* reported;  // the threshold in a refused request's eligibility events, as signed 32-bit
    std::int32_t level;
    bool canShow;
};

// "ad_inter_from_level" is truncated to 32-bit unsigned: a negative answer becomes a level no
// player reaches.
TEST_F(RemoteRules, ANegativeInterstitialLevelNeverPassesTheLevelCheck) {
    const std::vector<LevelCase> cases = {
        {"-1", 4294967295u, "-1", 2000000000, false},
        {"-5", 4294967291u, "-5", 2000000000, false},
        {"4294967299", 3u, "3", 3, true},
        {"3", 3u, "3", 2, false},
    };
    for (const LevelCase& c : cases) {
        SCOPED_TRACE(c.answer);
        NewRun(true);
        AdsManager& ads = Start(AdmobWith({"inter"}), MaxWith({}), {{"ad_inter_from_level", c.answer}});
        EXPECT_EQ(vyn::api::ads::AdmobSettings::Instance()->InterFromLevel, c.stored);
        Tracking::SetCurrentLevel(c.level);
        EXPECT_EQ(ads.InterLevelReady(), c.canShow);
        ads.ShowInterstitial("level_end", nullptr, false);
        EXPECT_EQ(Tracked("ad_inter_eligible",
                          {{"placement", "level_end"}, {"canshow", c.canShow ? "True" : "False"}}),
                  1);
        const testing_support::SentEvent* eligible = testing_support::FirstSent("ad_inter_eligible");
        ASSERT_NE(eligible, nullptr);
        if (!c.canShow) {
            EXPECT_EQ(testing_support::SentText(*eligible, "ad_level_canshow"), c.reported);
            EXPECT_EQ(testing_support::SentText(*eligible, "ad_playtimes_canshow"), "0");
        }
    }
}

struct CompletedCase {
    const char* name;
    bool logEnable;
    bool nested;  // answers that start further reads (resume, banners, collapsible reload interval)
};

// Once every read, the nested ones too, has been answered, the engine log gets the line once, also
// without full logging.
TEST_F(RemoteRules, TheFetchCompletedLineIsWrittenOnceWhenEveryReadIsAnswered) {
    const std::vector<CompletedCase> cases = {
        {"no nested reads", true, false},
        {"nested reads", true, true},
        {"nested reads without full logging", false, true},
    };
    for (const CompletedCase& c : cases) {
        SCOPED_TRACE(c.name);
        NewRun(true);
        vyn::VynConfig::SetLogEnable(c.logEnable);
        std::map<std::string, std::string> remote = {{"ad_resume_enable", c.nested ? "true" : "false"}};
        Create(c.nested ? AdmobWith({"banner"}) : AdmobWith({}), MaxWith({}), remote);
        Run(0.5);
        EXPECT_EQ(log_.Count("[Ads.Remote] Fetch all config completed."), 0);
        AnswerRemote();
        Pump();
        EXPECT_EQ(Logged("[Ads.Remote] Fetch all config completed.", LogType::Log), 1);
        EXPECT_EQ(log_.Count("[Ads.Remote] Fetch all config completed."), 1);
        if (c.nested && c.logEnable) {
            EXPECT_EQ(RemoteReads("ad_banner_collapsible_reload_interval"), 1);
            EXPECT_EQ(RemoteReads("ad_resume_capping"), 1);
        }
    }
}

}  // namespace
