// The ad-break popup before a forced interstitial: the countdown on the game clock, the
// interstitial asked for past its capping rules, the callback run once when it closes, and the
// popup never shown without an interstitial.
#include <gtest/gtest.h>

#include <string>

#include "AdScreenWorld.h"
#include "engine/core/Time.h"
#include "engine/ui/Text.h"
#include "ui/ads/AdBreakPopup.h"

namespace {

using namespace ad_screen_test;
using namespace mediation_test;
using vyn::AdBreakPopup;

// Takes the ad-break popup through its possible endings: no interstitial to begin with, a full
// countdown and a closed advertisement, a popup hidden early, and an interstitial lost on the way.
// Each test starts the ad manager first, so that its loads have answered before Show() is called,
// then builds the popup and moves time with Run() or Pump(). The outcome is read from `calls`,
// which the callback raises, from the popup's active state and from the impressions in the
// simulator's journal.
class AdBreak : public AdScreenWorld {
protected:
    // A popup with its countdown text, hidden as the game's scene builds it.
    AdBreakPopup* Popup() {
        engine::GameObject* object = Element("AdBreakPopup");
        auto* popup = object->AddComponent<AdBreakPopup>();
        engine::GameObject* text = Element("Countdown", &object->transform());
        // Element() returns objects switched off; left so, the text would stay hidden even with
        // the popup on.
        text->SetActive(true);
        popup->countdownText = text->AddComponent<engine::Text>();
        // Switched on once so that Awake runs with countdownText already set, then off so that
        // Show() starts from a hidden popup.
        object->SetActive(true);
        object->SetActive(false);
        return popup;
    }
    // AdMob interstitials whose capping would refuse every unforced show for the whole test.
    AdsManager& StartWithInterstitial() {
        nlohmann::json admob = AdmobAsset();
        UseAdmobInter(admob);
        // Set before StartAds(), which hands the asset to the manager.
        admob["interCapping"] = 100000;
        AdsManager& ads = StartAds(admob);
        EXPECT_TRUE(ads.HasInterstitial()) << "the interstitial has loaded";
        return ads;
    }
    static std::string Shown(AdBreakPopup* popup) { return popup->countdownText->text(); }
    int Impressions() const { return static_cast<int>(Journal("gma", "impression", "interstitial").size()); }

    int calls = 0;
};

TEST_F(AdBreak, WithoutAnInterstitialThePopupNeverShowsAndTheCallbackRunsAtOnce) {
    nlohmann::json admob = AdmobAsset();
    UseAdmobInter(admob);
    platform::sim::MobileAdsSimSettings gma = gma_->settings();
    gma.ads.fillRate = 0;  // every load answers no fill
    // Has to precede StartAds(), since the first loads happen in there and must already find no
    // fill.
    gma_->SetSettings(gma);
    AdsManager& ads = StartAds(admob);
    ASSERT_FALSE(ads.HasInterstitial());

    AdBreakPopup* popup = Popup();
    popup->Show("force_by_action", [this] { ++calls; });
    // No time has passed since Show(), so the callback ran inside that call.
    EXPECT_EQ(calls, 1);
    EXPECT_FALSE(popup->gameObject().activeSelf());
    EXPECT_FALSE(ads.IsAdShowing()) << "no show was started";
    // Longer than the three-second countdown, so one started by mistake would show as a second
    // call or an impression.
    Run(4);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(Impressions(), 0);
}

TEST_F(AdBreak, TheCountdownReadsThreeTwoOneOnTheGameClockThenTheInterstitialShowsAndItsCloseEndsThePopup) {
    AdsManager& ads = StartWithInterstitial();
    AdBreakPopup* popup = Popup();
    popup->Show("force_by_capping", [this] { ++calls; });
    EXPECT_TRUE(popup->gameObject().activeSelf());
    EXPECT_EQ(Shown(popup), "3");

    // The game clock drives it: with time stopped nothing moves.
    engine::Time::SetTimeScale(0);
    Run(5);
    EXPECT_EQ(Shown(popup), "3");
    engine::Time::SetTimeScale(1);

    // The steps straddle each change: 0.95 s still reads 3, 1.05 s reads 2, 2.05 s reads 1, 2.85 s
    // has no advertisement yet and 3.05 s has one.
    Run(0.95);
    EXPECT_EQ(Shown(popup), "3");
    Run(0.1);
    EXPECT_EQ(Shown(popup), "2");
    Run(1);
    EXPECT_EQ(Shown(popup), "1");
    Run(0.8);
    EXPECT_FALSE(ads.IsAdShowing()) << "not asked for before the third second";
    Run(0.2);
    EXPECT_TRUE(ads.IsAdShowing()) << "forced past the capping that refuses every other show";
    EXPECT_EQ(log_.Count("[AdsManager]: OnShowAdStart placement=force_by_capping"), 1);
    Pump();
    EXPECT_EQ(Impressions(), 1);
    EXPECT_EQ(calls, 0) << "the callback waits for the close";
    EXPECT_TRUE(popup->gameObject().activeSelf()) << "the popup stays while the advertisement plays";

    // Asserted, because without a close the checks below would have nothing to test.
    ASSERT_TRUE(gma_->PressCardClose());
    Pump(1);
    EXPECT_EQ(calls, 1);
    EXPECT_FALSE(popup->gameObject().activeSelf());
    EXPECT_FALSE(ads.IsAdShowing());
}

TEST_F(AdBreak, APopupHiddenDuringTheCountdownRunsTheCallbackOnceAndAsksForNoInterstitial) {
    AdsManager& ads = StartWithInterstitial();
    AdBreakPopup* popup = Popup();
    popup->Show("force_by_action", [this] { ++calls; });
    Run(1.5);
    popup->Hide();
    // Hide() itself ran the callback, as no time has passed since. The longer wait below goes
    // beyond the countdown's end and shows that it neither calls again nor asks for the
    // interstitial.
    EXPECT_EQ(calls, 1);
    Pump(4);
    EXPECT_EQ(calls, 1);
    EXPECT_FALSE(ads.IsAdShowing());
    EXPECT_EQ(Impressions(), 0);
}

TEST_F(AdBreak, AnInterstitialLostDuringTheCountdownStillEndsThePopupAndRunsTheCallbackOnce) {
    AdsManager& ads = StartWithInterstitial();
    AdBreakPopup* popup = Popup();
    popup->Show("force_by_action", [this] { ++calls; });
    (void)ads;
    // Destroyed after Show() has found it, so the popup is already counting and only learns at the
    // end that there is nothing to show.
    vyn::api::ads::AdmobMediation::Instance()->DestroyInterstitial();
    // Just past the third second, when the interstitial would be asked for. The popup must close
    // by itself here, as no advertisement will report a close.
    Run(3.1);
    EXPECT_EQ(calls, 1);
    EXPECT_FALSE(popup->gameObject().activeSelf());
    Pump(1);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(Impressions(), 0);
}

}  // namespace
