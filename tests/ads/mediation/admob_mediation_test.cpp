// The AdMob adapter on the simulated Mobile Ads SDK and consent library: the consent flow and
// what it stores, calls queued until the slots exist, the collapsible banner's request
// identifier, the MREC padding, and the events it relays.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "MediationWorld.h"
#include "SentEvents.h"
#include "core/data/UserData.h"
#include "engine/core/Time.h"

namespace {

using namespace mediation_test;
using platform::sim::ConsentAnswer;
using platform::sim::ConsentRegion;
using vyn::LoadingMask;
using vyn::UserData;
using vyn::api::ads::AdmobMediation;
using vyn::api::ads::BannerSize;

using AdmobAdapter = MediationWorld;

// What the user does with the consent form when it comes up. ConsentThenReset: the consent is
// given, and reset before the adapter reads the answer, so that ads may not be requested.
enum class User { NoForm, Consent, DoNotConsent, ConsentThenReset };

struct ConsentCase {
    const char* name;
    ConsentRegion region;
    bool failUpdates;
    bool failForms;
    User user;
    const char* exception;  // the LogException message, or none
    bool answerStored;
};

// Whatever the consent flow's outcome, time stands still and the mask shows from the request until
// the flow ends, the SDK starts (right before the flow ends), and only a successful answer is
// stored.
TEST_F(AdmobAdapter, TheConsentFlowStopsTimeBehindTheMaskUntilItEndsAndStartsTheSdkWhateverTheOutcome) {
    const std::vector<ConsentCase> cases = {
        {"consent given in the EEA", ConsentRegion::EEA, false, false, User::Consent, nullptr, true},
        {"consent refused in the EEA", ConsentRegion::EEA, false, false, User::DoNotConsent, nullptr, true},
        {"outside the EEA", ConsentRegion::NotEEA, false, false, User::NoForm, nullptr, true},
        {"update error", ConsentRegion::EEA, true, false, User::NoForm,
         "OnConsentInfoUpdated error: Error making request: the consent server cannot be reached.", false},
        {"form error", ConsentRegion::EEA, false, true, User::NoForm,
         "LoadAndShowConsentFormIfRequired error: The consent form could not be loaded.", false},
        {"ads cannot be requested", ConsentRegion::EEA, false, false, User::ConsentThenReset,
         "Success but CanRequestAds=false", false},
    };
    for (const ConsentCase& c : cases) {
        SCOPED_TRACE(c.name);
        NextRun(true);
        ump_->SetSettings({.manual = true,
                           .latencySeconds = 0.5,
                           .region = c.region,
                           .failUpdates = c.failUpdates,
                           .failForms = c.failForms,
                           .overlay = false});
        nlohmann::json asset = AdmobAsset();
        asset["EnableUMP"] = true;
        UseAssets(asset, MaxAsset());
        LoadingMask* mask = LoadingMask::Instance();
        ASSERT_NE(mask, nullptr);
        ASSERT_EQ(engine::Time::timeScale(), 1);
        ASSERT_FALSE(mask->IsShowing());

        AdmobMediation* admob = AdmobMediation::Instance();
        EXPECT_EQ(engine::Time::timeScale(), 0);
        EXPECT_TRUE(mask->IsShowing());
        const float gameStart = engine::Time::time();
        const double realStart = engine::Time::realtimeAsDouble();
        EXPECT_EQ(Logged("[Ads.Admob] UMP initializing..", engine::LogType::Log), 1);
        EXPECT_EQ(Journal("ump", "consentInfoUpdate").size(), 1u);

        bool answered = false;
        int steps = 0;
        for (; engine::Time::timeScale() == 0 && steps < 20; ++steps) {
            EXPECT_TRUE(mask->IsShowing());
            EXPECT_EQ(engine::Time::time(), gameStart) << "the game clock stands still";
            EXPECT_TRUE(Journal("gma", "initialize").empty()) << "the SDK starts as the flow ends";
            if (ump_->FormUp() && !answered) {
                answered = true;
                ump_->Answer(c.user == User::DoNotConsent ? ConsentAnswer::DoNotConsent
                                                          : ConsentAnswer::Consent);
                if (c.user == User::ConsentThenReset) {
                    ump_->Advance();  // the answer reaches the adapter's hand-over
                    ump_->Reset();
                }
            }
            Pump(0.25);
        }
        ASSERT_EQ(engine::Time::timeScale(), 1) << "the flow never ended";
        EXPECT_GE(engine::Time::realtimeAsDouble() - realStart, 0.5);
        EXPECT_EQ(answered, c.user != User::NoForm);
        EXPECT_FALSE(mask->IsShowing());
        EXPECT_EQ(Journal("gma", "initialize").size(), 1u);

        const int exceptions = c.exception ? 1 : 0;
        EXPECT_EQ(testing_support::SentCount("exception", {{"class", "[Ads.Admob]"},
                                                           {"method", "UMPSendConsentRequest"},
                                                           {"errormsg", c.exception ? c.exception : ""}}),
                  exceptions);
        EXPECT_EQ(testing_support::SentCount("exception"), exceptions);
        EXPECT_EQ(log_.Count(fmt::format("[Tracking][[Ads.Admob].UMPSendConsentRequest] Exception: {}",
                                         c.exception ? c.exception : "")),
                  exceptions);
        EXPECT_EQ(log_.Count("[Ads.Admob] UMP Consent has been gathered"), c.answerStored ? 1 : 0);
        EXPECT_EQ(UserData::GDPRConsentRequested(), c.answerStored);
        if (c.answerStored) {
            EXPECT_TRUE(UserData::GDPRConsentStatus());
        }

        Pump(1);
        EXPECT_TRUE(admob->SdkInitCompleted()) << "the SDK starts whatever the consent outcome";
    }
}

// Calls that need a slot before the SDK is ready wait and run in order once the slots exist; a
// banner show asked for while banners are off is dropped, not kept for when they are on.
TEST_F(AdmobAdapter, CallsBeforeTheSdkIsReadyRunInOrderOnceTheSlotsExist) {
    nlohmann::json asset = AdmobAsset();
    UseAdmobBanner(asset);
    UseAdmobInter(asset);
    UseAdmobReward(asset);
    UseAssets(asset, MaxAsset());
    RecordEvents();
    AdmobMediation* admob = AdmobMediation::Instance();
    admob->SetRewardVideoAutoRequest(true);
    admob->RequestInterstitial();
    admob->ShowBanner("home");
    EXPECT_FALSE(admob->SdkInitCompleted());
    EXPECT_EQ(log_.Count("[Ads.Admob] RequestInterstitial triggered"), 0);

    Pump(1);
    ASSERT_TRUE(admob->SdkInitCompleted());
    std::vector<std::string> order;
    for (const engine::LogCapture::Entry& entry : log_.Entries()) {
        if (entry.message == "[Ads.Admob.Reward] AutoRequest=true" ||
            entry.message == "[Ads.Admob] RequestInterstitial triggered")
            order.push_back(entry.message);
    }
    EXPECT_EQ(order, (std::vector<std::string>{"[Ads.Admob.Reward] AutoRequest=true",
                                               "[Ads.Admob] RequestInterstitial triggered"}));

    Pump(2.5);
    EXPECT_EQ(Journal("gma", "adRequest", "interstitial").size(), 1u);
    EXPECT_EQ(Journal("gma", "adRequest", "rewarded").size(), 1u);
    EXPECT_EQ(Journal("gma", "adRequest", "banner").size(), 1u);
    EXPECT_TRUE(admob->HasInterstitial());
    EXPECT_TRUE(admob->HasRewardVideo());
    EXPECT_GT(admob->BannerHeight(), 0);
    EXPECT_EQ(Seen(fmt::format("admob onBannerChanged admob {}", admob->BannerHeight())), 1);

    // Banners off when the show is asked for, on again before the slots are made.
    NextRun();
    UseAssets(asset, MaxAsset());
    admob = AdmobMediation::Instance();
    Admob().SetUseBannerAd(false);
    admob->ShowBanner("home");
    Admob().SetUseBannerAd(true);
    Pump(3);
    ASSERT_TRUE(admob->SdkInitCompleted());
    EXPECT_TRUE(Journal("gma", "adRequest", "banner").empty()) << "the show was dropped";
    EXPECT_EQ(admob->BannerHeight(), 0);
    admob->ShowBanner("home");
    Pump(2.5);
    EXPECT_EQ(Journal("gma", "adRequest", "banner").size(), 1u) << "the banner slot exists";
}

// Without interstitials a request waits for the slots and then finds none; after the SDK is ready
// it does nothing at once: no line, no load.
TEST_F(AdmobAdapter, WithoutInterstitialsARequestDoesNothingAndWritesNothing) {
    UseAssets(AdmobAsset(), MaxAsset());
    AdmobMediation* admob = AdmobMediation::Instance();
    admob->RequestInterstitial();
    Pump(1);
    ASSERT_TRUE(admob->SdkInitCompleted());
    EXPECT_EQ(log_.Count("[Ads.Admob] RequestInterstitial triggered"), 0);

    log_.Clear();
    admob->RequestInterstitial();
    admob->SetInterAutoRequest(true);
    EXPECT_FALSE(admob->HasInterstitial());
    Pump(3);
    EXPECT_TRUE(log_.Entries().empty());
    EXPECT_TRUE(Journal("gma", "adRequest", "interstitial").empty());
}

// The first collapsible banner takes a new request identifier; within CollapsibleReloadInterval
// seconds of the banner last showing, the next load keeps it; after that a show takes a new one,
// unless it is told not to reload the collapsible banner.
TEST_F(AdmobAdapter, ACollapsibleBannerKeepsItsRequestIdentifierUntilTheReloadIntervalHasPassed) {
    nlohmann::json asset = AdmobAsset();
    UseAdmobBanner(asset);
    asset["useBannerCollapsible"] = true;
    asset["CollapsibleReloadInterval"] = 30;
    UseAssets(asset, MaxAsset());
    RecordEvents();
    AdmobMediation* admob = AdmobMediation::Instance();
    Pump(1);
    ASSERT_TRUE(admob->SdkInitCompleted());

    const auto lastRequestId = [] {
        const std::vector<nlohmann::json> requests = Journal("gma", "adRequest", "banner");
        if (requests.empty()) return std::string();
        const nlohmann::json& extras = requests.back()["extras"];
        EXPECT_EQ(extras.value("collapsible", ""), "bottom");
        return extras.value("collapsible_request_id", "");
    };
    const auto showAgain = [&](std::optional<bool> loadCollapsible) {
        admob->DestroyBanner();
        if (loadCollapsible) {
            admob->ShowBanner("home", *loadCollapsible);
        } else {
            admob->ShowBanner("home");
        }
        Pump(2.5);
        EXPECT_GT(admob->BannerHeight(), 0);
    };

    admob->ShowBanner("home");
    Pump(2.5);
    const std::string first = lastRequestId();
    ASSERT_FALSE(first.empty());
    EXPECT_EQ(
        log_.Count(fmt::format("[Ads.Admob.Banner] Load collapsible with UUID={0}, newUUID=true", first)), 1);
    EXPECT_GT(admob->BannerHeight(), 0);
    EXPECT_EQ(Seen(fmt::format("admob onBannerChanged admob {}", admob->BannerHeight())), 1);
    EXPECT_FALSE(admob->CollapsibleIntervalReady());

    showAgain(std::nullopt);
    EXPECT_EQ(lastRequestId(), first) << "within the interval";
    EXPECT_EQ(
        log_.Count(fmt::format("[Ads.Admob.Banner] Load collapsible with UUID={0}, newUUID=false", first)),
        1);

    Pump(31);
    EXPECT_TRUE(admob->CollapsibleIntervalReady());
    showAgain(false);
    EXPECT_EQ(lastRequestId(), first) << "a show that does not reload the collapsible banner";

    Pump(31);
    showAgain(std::nullopt);
    const std::string second = lastRequestId();
    EXPECT_NE(second, first);
    EXPECT_FALSE(second.empty());
    EXPECT_EQ(Journal("gma", "adRequest", "banner").size(), 4u);
}

struct MRecCase {
    const char* name;
    std::optional<BannerSize> banner;
    bool mrecOnBottom;
    unsigned padding;  // dp, written back to the settings
    int viewY;         // dp from the top of the view the first show creates
    int bothLines;     // "DO NOT USE BOTH ..." error lines
};

// The MREC's padding is set when the slot is made: the banner's dp height plus 10 at the bottom, 0
// at the top. A show without padding and size uses it (as pixels, on a screen of 2 pixels per dp)
// with the medium-rectangle size. A banner with an MREC is reported once, when the banner is made.
TEST_F(AdmobAdapter, TheMRecPaddingComesFromTheBannerWhenTheSlotIsMadeAndAShowWithoutPaddingUsesIt) {
    // Screen 1080 x 1920 at 2 pixels per dp: x = 540 / 2 - 150; y = (1920 - padding) / 2 - 250.
    const std::vector<MRecCase> cases = {
        {"no banner, bottom", std::nullopt, true, 10, 705, 0},
        {"320 x 50 banner, bottom", BannerSize::Banner_320x50, true, 60, 680, 1},
        {"728 x 90 banner, bottom", BannerSize::Leaderboard_728x90, true, 100, 660, 1},
        {"no banner, top", std::nullopt, false, 0, 0, 0},
    };
    for (const MRecCase& c : cases) {
        SCOPED_TRACE(c.name);
        NextRun();
        nlohmann::json asset = AdmobAsset();
        UseAdmobMRec(asset);
        asset["ShowMRecOnBottom"] = c.mrecOnBottom;
        if (c.banner) {
            UseAdmobBanner(asset);
            asset["BannerSize"] = ToString(*c.banner);
        }
        UseAssets(asset, MaxAsset());
        AdmobMediation* admob = AdmobMediation::Instance();
        Pump(1);
        ASSERT_TRUE(admob->SdkInitCompleted());
        EXPECT_EQ(Admob().MrecPaddingY_Dp(), c.padding);
        EXPECT_EQ(Logged("DO NOT USE BOTH BANNER + MREC At the SAME Mediation.", engine::LogType::Error),
                  c.bothLines);

        admob->SetMRecAutoRequest(true);
        admob->ShowMRec("shop");
        Pump(2.5);
        EXPECT_EQ(
            log_.Count(fmt::format("[Ads.Admob.MRec] Request Start at (120, {0}), size=(300,250).", c.viewY)),
            1);
        EXPECT_EQ(admob->MRecSize(), (engine::Vector2{600, 500}));
        EXPECT_EQ(Logged("DO NOT USE BOTH BANNER + MREC At the SAME Mediation.", engine::LogType::Error),
                  c.bothLines);
    }
}

// Every event the AdMob adapter relays names admob, new requests with the slot's placement, after a
// close and after a failure alike.
TEST_F(AdmobAdapter, EveryRelayedEventNamesAdmob) {
    nlohmann::json asset = AdmobAsset();
    UseAdmobBanner(asset);
    UseAdmobInter(asset);
    UseAdmobReward(asset);
    UseAssets(asset, MaxAsset());
    RecordEvents();
    AdmobMediation* admob = AdmobMediation::Instance();
    Pump(1);
    ASSERT_TRUE(admob->SdkInitCompleted());

    admob->RequestInterstitial();
    Pump(2.5);
    int closed = 0;
    admob->ShowInterstitial("level_end", [&closed] { ++closed; });
    Pump();
    ASSERT_TRUE(gma_->PressCardClose());
    Pump();
    EXPECT_EQ(closed, 1);

    platform::sim::MobileAdsSimSettings noFill = gma_->settings();
    noFill.ads.fillRate = 0;
    gma_->SetSettings(noFill);
    int rewardClosed = 0;
    admob->ShowRewardVideo("shop", nullptr, [&rewardClosed] { ++rewardClosed; });
    EXPECT_EQ(rewardClosed, 1) << "nothing loaded: the close callback runs at once";
    admob->RequestRewardVideo();
    admob->ShowBanner("home");
    Pump(2.5);

    for (const char* line :
         {"admob onInterLoaded", "admob onInterDisplayed admob", "admob onAdPaid Inter level_end",
          "admob onInterClosed admob", "admob onInterNewRequest admob level_end",
          "admob onRewardVideoFailedToLoad Reward", "admob onRewardVideoNewRequest admob shop",
          "admob onAdFailedToLoad Banner", "admob onBannerNewRequest admob home"})
        EXPECT_EQ(Seen(line), 1) << line;
    for (const std::string& event : events) {
        EXPECT_TRUE(event.starts_with("admob ")) << event;
        EXPECT_EQ(event.find("appLovin"), std::string::npos) << event;
    }
}

}  // namespace
