// The tracking facade's advertisement events: the numbered display events and their limits, the
// first close ever, paid impressions and their failure, and the shortened error texts of ad
// failures and exceptions.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "TrackingWorld.h"

using testing_support::FirstSent;
using testing_support::LastSent;
using testing_support::SentCount;
using testing_support::SentNames;
using testing_support::SentNumber;
using testing_support::SentText;
using testing_support::TrackingWorld;
using AdSlotFormat = vyn::api::analytics::Tracking::AdSlotFormat;

namespace {

using AdEvents = TrackingWorld;

// `length` characters that differ along the text, so that a cut shows where it is.
std::string TextOf(std::size_t length) {
    std::string text;
    for (std::size_t i = 0; i < length; ++i)
        text += static_cast<char>('a' + i % 26);
    return text;
}

struct CountCase {
    int shown;  // interstitials displayed before
    bool appsFlyerNumbered;
    bool firebaseNumbered;
};

// The count is stored before the events that carry it. The numbered AppsFlyer event goes up to
// the 20th display, the numbered Firebase one up to the catalogue's 30; the other display events
// and the user properties come every time, each to its own back-ends, in this order.
TEST_F(AdEvents, TheNumberedInterstitialEventsStopAfter20ForAppsFlyerAnd30ForFirebase) {
    const CountCase cases[] = {
        {0, true, true}, {19, true, true}, {20, false, true}, {29, false, true}, {30, false, false},
    };
    for (const CountCase& c : cases) {
        const std::string n = std::to_string(c.shown + 1);
        SCOPED_TRACE("display " + n);
        Tracking::SetInterShowCount(c.shown);
        sdks.sent.clear();
        Tracking::LogAdInterDisplayed("level_end", Mediation::admob);

        Names expected;
        if (c.appsFlyerNumbered) expected.push_back("AppsFlyer af_inters_displayed_" + n + " (1)");
        expected.push_back("AppsFlyer af_inters_displayed (1)");
        expected.push_back("Firebase ad_inter_show_level_end (0)");
        if (c.firebaseNumbered) expected.push_back("Firebase ad_inter_show_count_" + n + " (0)");
        for (const char* name : {"ad_inter_show", "vyn_ad_inter_show"}) {
            expected.push_back(std::string("Firebase ") + name + " (2)");
            expected.push_back(std::string("ByteBrew ") + name + " (2)");
        }
        for (const std::string& property : Names{"last_placement_inter=level_end", "last_placement=level_end",
                                                 "total_interstitial_ads=" + n}) {
            expected.push_back("Firebase property " + property);
            expected.push_back("ByteBrew property " + property);
        }
        EXPECT_EQ(sdks.sent, expected);
        EXPECT_EQ(Tracking::InterShowCount(), c.shown + 1);
        EXPECT_EQ(SentText(*LastSent("vyn_ad_inter_show"), "ad_platform"), "admob");
        EXPECT_EQ(SentText(*LastSent("af_inters_displayed"), "placement"), "level_end");
    }
}

// The rewarded video's display events: the numbered AppsFlyer one up to 20; the reward type and
// the level go to AppsFlyer and Firebase, the network to the vyn event.
TEST_F(AdEvents, ARewardedVideoDisplayCarriesItsRewardTypeAndLevel) {
    Tracking::LogLevelStart(4, false, 0, std::nullopt);
    for (const int shown : {19, 20}) {
        SCOPED_TRACE(shown);
        Tracking::SetRewardedVideoShowCount(shown);
        Tracking::LogAdRewardVideoDisplayed("unlock", Mediation::appLovin);
        const std::string n = std::to_string(shown + 1);
        EXPECT_EQ(Reached("af_rewarded_displayed_" + n), shown < 20 ? Names{"AppsFlyer"} : Names{});
        EXPECT_EQ(Reached("ad_reward_show_count_" + n), (Names{"Firebase"}));
        EXPECT_EQ(Tracking::RewardedVideoShowCount(), shown + 1);
    }
    for (const char* name : {"af_rewarded_displayed", "ad_reward_show"}) {
        EXPECT_EQ(SentText(*LastSent(name), "reward_type"), "unlock") << name;
        EXPECT_EQ(SentText(*LastSent(name), "level"), "4") << name;
    }
    EXPECT_EQ(SentText(*LastSent("vyn_ad_reward_show"), "ad_platform"), "appLovin");
    EXPECT_EQ(SentText(*LastSent("vyn_ad_reward_show"), "placement_rw"), "unlock");
    EXPECT_EQ(SentCount("total_rewarded_video_ads", {{"value", "21"}}), 1);
}

// "ftue_inter_close" comes with the close of the first interstitial ever, before the close event,
// and never again: not for a later close, not in a later run, not for a close before any display.
TEST_F(AdEvents, OnlyTheCloseOfTheFirstInterstitialEverIsAFirstTimeClose) {
    Tracking::LogAdInterClosed("home");
    EXPECT_EQ(SentNames(0, {"ftue_", "ad_inter_close"}), (Names{"ad_inter_close"}));

    Tracking::LogAdInterDisplayed("level_end", Mediation::admob);
    Tracking::LogAdInterClosed("level_end");
    EXPECT_EQ(SentNames(0, {"ftue_", "ad_inter_close"}),
              (Names{"ad_inter_close", "ftue_inter_close", "ad_inter_close"}));
    EXPECT_EQ(Reached("ftue_inter_close", 1), (Names{"Firebase", "ByteBrew"}));
    EXPECT_EQ(SentText(*FirstSent("ftue_inter_close"), "placement"), "level_end");

    Tracking::LogAdInterDisplayed("level_end", Mediation::admob);
    Tracking::LogAdInterClosed("level_end");
    EXPECT_EQ(SentCount("ftue_inter_close"), 1);
    EXPECT_EQ(SentCount("ad_inter_close"), 3);

    RestartRun();
    Tracking::LogAdInterDisplayed("home", Mediation::appLovin);
    Tracking::LogAdInterClosed("home");
    EXPECT_EQ(Tracking::InterShowCount(), 3);
    EXPECT_EQ(SentCount("ftue_inter_close"), 0);
    EXPECT_EQ(SentCount("ad_inter_close"), 1);
}

struct ImpressionCase {
    const char* name;
    Mediation mediation;
    const char* network;
    double revenue;        // as the network reports it
    const char* currency;  // as the network reports it
};

// AdMob reports micro-units, the others whole units; an empty currency is sent as "USD" (AppsFlyer
// gets the network's own). The impression goes straight to AppsFlyer, Firebase and ByteBrew in
// that order, and to the custom service.
TEST_F(AdEvents, APaidImpressionIsSentInDollarsToEachBackEndInOrder) {
    const ImpressionCase cases[] = {
        {"AdMob in micro-units", Mediation::admob, "admob", 1500, "USD"},
        {"MAX in dollars", Mediation::appLovin, "AppLovin", 0.0015, "USD"},
        {"no currency", Mediation::appLovin, "AppLovin", 0.0015, ""},
    };
    for (const ImpressionCase& c : cases) {
        SCOPED_TRACE(c.name);
        sdks.sent.clear();
        sdks.appsFlyer->revenues.clear();
        custom->events.clear();
        const std::string mediation = ToString(c.mediation);
        Tracking::LogAdImpression(c.mediation, c.network, "inter", AdSlotFormat::Inter, c.currency, c.revenue,
                                  "VN", "exact", "level_end");
        EXPECT_EQ(sdks.sent, (Names{std::string("AppsFlyer revenue ") + c.network + " 0.0015",
                                    "Firebase ad_impression (12)", "Firebase vyn_ad_impression (12)",
                                    "Firebase ad_revenue_sdk (12)",
                                    "ByteBrew revenue Inter " + mediation + " inter 0.0015",
                                    "ByteBrew vyn_ad_impression (12)"}));
        ASSERT_EQ(sdks.appsFlyer->revenues.size(), 1u);
        EXPECT_EQ(sdks.appsFlyer->revenues[0].data.currencyIso4217Code, c.currency);
        EXPECT_EQ(sdks.appsFlyer->revenues[0].data.mediationNetwork, static_cast<int>(c.mediation));
        ASSERT_EQ(custom->Count("ad_impression"), 1);

        const testing_support::SentEvent& paid = *LastSent("ad_impression");
        EXPECT_EQ(SentNumber(paid, "value"), 0.0015);
        EXPECT_EQ(SentNumber(paid, "rev"), 0.0015);
        EXPECT_EQ(SentText(paid, "currency"), "USD");
        EXPECT_EQ(SentText(paid, "ad_platform"), mediation);
        EXPECT_EQ(SentText(paid, "ad_source"), c.network);
        EXPECT_EQ(SentText(paid, "ad_format"), "INTER");
        EXPECT_FALSE(paid.parameters.Contains("country"))
            << "country, precision and lifetime value play no part";
    }
}

// A step that fails skips the rest and is reported as an exception of the facade.
TEST_F(AdEvents, AnImpressionAFailingBackEndRefusesIsReportedAsAnExceptionInstead) {
    Tracking::LogAdImpression(Mediation::admob, "", "inter", AdSlotFormat::Inter, "USD", 1500, "", "",
                              "home");
    const std::string message =
        "mediation=admob, adNetwork=, adType=Inter, revenue=0.0015, errmsg=no monetization network";
    EXPECT_EQ(sdks.sent, (Names{"Firebase exception (6)", "ByteBrew exception (6)"}));
    EXPECT_EQ(SentText(*FirstSent("exception"), "errormsg"), message);
    EXPECT_EQ(SentText(*FirstSent("exception"), "class"), "Tracking");
    EXPECT_EQ(SentText(*FirstSent("exception"), "method"), "LogAdImpression");
    EXPECT_EQ(custom->Count("ad_impression"), 0);
    EXPECT_EQ(sdks.firebase->calls.back(), "Crashlytics [Tracking.LogAdImpression] exception: " + message);
}

struct FailureName {
    AdSlotFormat format;
    const char* appsFlyer;
    const char* ads;
    const char* vyn;
};

// A load failure goes to AppsFlyer under the catalogue's name for interstitials and rewarded
// videos and a made-up one otherwise, then to Firebase and ByteBrew twice ("Open" names the
// app-open format).
TEST_F(AdEvents, ALoadFailureIsNamedAfterItsFormat) {
    const FailureName cases[] = {
        {AdSlotFormat::Inter, "af_inters_load_fail", "ads_Inter_fail", "vyn_ad_inter_load_fail"},
        {AdSlotFormat::Reward, "af_rewarded_load_fail", "ads_Reward_fail", "vyn_ad_reward_load_fail"},
        {AdSlotFormat::AOA, "af_aoa_api_failed", "ads_Open_fail", "vyn_ad_aoa_load_fail"},
        {AdSlotFormat::RewardInter, "af_rewardinter_api_failed", "ads_RewardInter_fail",
         "vyn_ad_rewardinter_load_fail"},
        {AdSlotFormat::Banner, "af_banner_api_failed", "ads_Banner_fail", "vyn_ad_banner_load_fail"},
    };
    for (const FailureName& c : cases) {
        SCOPED_TRACE(c.ads);
        sdks.sent.clear();
        Tracking::LogAdFailedToLoad(c.format, "No fill");
        EXPECT_EQ(
            sdks.sent,
            (Names{std::string("AppsFlyer ") + c.appsFlyer + " (1)",
                   std::string("Firebase ") + c.ads + " (1)", std::string("ByteBrew ") + c.ads + " (1)",
                   std::string("Firebase ") + c.vyn + " (1)", std::string("ByteBrew ") + c.vyn + " (1)"}));
        EXPECT_EQ(SentText(*LastSent(c.vyn), "errormsg"), "No fill");
    }
}

struct CutCase {
    std::size_t length;
    std::size_t sent;  // characters of it the events carry
};

// Ad failure texts over 90 characters are cut to their first 80; up to 90 they go whole.
TEST_F(AdEvents, AnAdFailureTextOver90CharactersIsCutTo80) {
    const CutCase cases[] = {{95, 80}, {91, 80}, {90, 90}, {12, 12}};
    for (const CutCase& c : cases) {
        SCOPED_TRACE(c.length);
        const std::string error = TextOf(c.length);
        const std::string sent = error.substr(0, c.sent);
        Tracking::LogAdFailedToLoad(AdSlotFormat::Inter, error);
        for (const char* name : {"af_inters_load_fail", "ads_Inter_fail", "vyn_ad_inter_load_fail"})
            EXPECT_EQ(SentText(*LastSent(name), "errormsg"), sent) << name;
        Tracking::LogAdFailedToShow(AdSlotFormat::Reward, "unlock", error);
        for (const char* name :
             {"af_reward_display_failed", "vyn_ad_reward_show_fail", "ads_Reward_show_fail"}) {
            EXPECT_EQ(SentText(*LastSent(name), "errormsg"), sent) << name;
            EXPECT_EQ(SentText(*LastSent(name), "placement_rw"), "unlock") << name;
        }
    }
}

// An exception's error line has the whole message; the event and the crash report have at most
// its first 90 characters.
TEST_F(AdEvents, AnExceptionMessageOver90CharactersIsCutTo90InTheEventAndTheCrashReport) {
    const CutCase cases[] = {{120, 90}, {91, 90}, {90, 90}, {30, 30}};
    for (const CutCase& c : cases) {
        SCOPED_TRACE(c.length);
        const std::string message = TextOf(c.length);
        const std::string sent = message.substr(0, c.sent);
        Tracking::LogException("Store", "Save", message);
        EXPECT_EQ(log_.Count("[Tracking][Store.Save] Exception: " + message), 1);
        const testing_support::SentEvent& event = *LastSent("exception");
        EXPECT_EQ(SentText(event, "errormsg"), sent);
        EXPECT_EQ(SentText(event, "class"), "Store");
        EXPECT_EQ(SentText(event, "method"), "Save");
        EXPECT_TRUE(event.parameters.Contains("version_code"));
        EXPECT_EQ(sdks.firebase->calls.back(), "Crashlytics [Store.Save] exception: " + sent);
    }
}

}  // namespace
