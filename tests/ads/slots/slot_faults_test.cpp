// The slots against the faults real ad SDKs have: callbacks that come twice, never, after the ad
// was destroyed, after the slot is gone, and from the SDK's own thread.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "SlotTest.h"
#include "ads/slots/AOAAdmob.h"
#include "ads/slots/BannerAdmob.h"
#include "ads/slots/BannerMax.h"
#include "ads/slots/InterstitialAdmob.h"
#include "ads/slots/InterstitialMax.h"
#include "ads/slots/RewardedVideoMax.h"

namespace {

using namespace vyn::api::ads;
using fake_ads::FakeMaxSdk;
namespace max = platform::max;

class SlotFaults : public slot_test::SlotTest {};

TEST_F(SlotFaults, ALoadWithoutAnAnswerTimesOutAsAFailureRetriesAndIgnoresItsLateAnswer) {
    InterstitialAdmob slot("inter-1", true);
    Watch(slot);
    slot.SetAutoRequest(true);
    slot.Request();
    Advance(1.2);
    ASSERT_EQ(mobileAds->loads.size(), 1u);
    const double loadedAt = mobileAds->loads[0].at;
    // Stops 0.2 seconds short of the time-out, which counts from the start of the load, not from
    // Request(). If the load began at 1.0, the clock now stands at 0.8 plus kLoadTimeoutSeconds.
    Advance(loadedAt + AdSlot::kLoadTimeoutSeconds - 0.2 - engine::Time::realtimeAsDouble());
    EXPECT_TRUE(journal.empty());
    EXPECT_TRUE(slot.IsRequesting());
    Advance(0.3);
    EXPECT_EQ(journal, std::vector<std::string>{"failedToLoad Inter TIMEOUT_Load timed out"});
    EXPECT_EQ(slot.RetryCount(), 1);
    EXPECT_TRUE(log_.Contains("[Ads.Admob.Inter] OnAdFailedToLoad errormsg=TIMEOUT_Load timed out"));
    EXPECT_TRUE(slot.IsRequesting());  // the retry, 2 s later
    // The clock is 0.1 seconds past the time-out, so this brings it to 2.3 past, beyond the
    // retry's 2-second delay.
    Advance(2.2);
    ASSERT_EQ(mobileAds->loads.size(), 2u);

    // The first load answers late: not the awaited one.
    const auto late = mobileAds->loads[0].fill();
    Settle();
    EXPECT_FALSE(slot.IsLoaded());
    // An ad that arrives for an abandoned load is destroyed by the slot, not just dropped or taken
    // as the second load's answer.
    EXPECT_TRUE(std::static_pointer_cast<fake_ads::FakeInterstitialAd>(late)->destroyed);
    EXPECT_EQ(Seen("loaded"), 0);
    mobileAds->loads[1].fill();
    Settle();
    EXPECT_TRUE(slot.IsLoaded());
    EXPECT_EQ(Seen("loaded"), 1);
    EXPECT_EQ(slot.RetryCount(), 0);
    // Its time-out passes without effect.
    Advance(AdSlot::kLoadTimeoutSeconds);
    EXPECT_TRUE(slot.IsLoaded());
    EXPECT_EQ(journal.size(), 2u);
}

TEST_F(SlotFaults, AMaxLoadWithoutAnAnswerTimesOutAsAFailure) {
    InterstitialMax slot("inter-1", false);
    Watch(slot);
    slot.Request();
    // 1 second of delay plus the full time-out, with 0.2 seconds to spare.
    Advance(1.2 + AdSlot::kLoadTimeoutSeconds);
    // Without auto-request the failure is followed by a request for a new load. The placement
    // after "false " is empty because nothing has been shown yet.
    EXPECT_EQ(journal,
              (std::vector<std::string>{"failedToLoad Inter TIMEOUT_Load timed out", "newRequest false "}));
    EXPECT_TRUE(
        log_.Contains("[Ads.Max.Inter] OnAdFailedToLoad unitId=inter-1 errormsg=TIMEOUT_Load timed out"));
    EXPECT_FALSE(slot.IsRequesting());
    EXPECT_EQ(slot.RetryCount(), 1);
}

TEST_F(SlotFaults, ARepeatedLoadAnswerCountsOnce) {
    InterstitialAdmob admob("inter-1", false);
    InterstitialMax max("inter-2", false);
    Watch(admob);
    Watch(max);
    admob.Request();
    max.Request();
    Advance(1.2);
    // The first answer decides. The second failure repeats it and the ad contradicts it; neither
    // may count, or RetryCount() would reach 2 or the slot would look loaded after reporting a
    // failure.
    mobileAds->loads[0].fail();
    mobileAds->loads[0].fail();
    mobileAds->loads[0].fill();
    for (int i = 0; i < 2; ++i)
        maxSdk->callbacks.Interstitial.OnAdLoadFailedEvent.Raise("inter-2", FakeMaxSdk::Error());
    maxSdk->callbacks.Interstitial.OnAdLoadedEvent.Raise("inter-2", FakeMaxSdk::Info("inter-2"));
    Settle();
    // Each slot adds one failure and one request; AdMob's come first because its answers were
    // raised first.
    EXPECT_EQ(journal, (std::vector<std::string>{"failedToLoad Inter 4_no fill", "newRequest false ",
                                                 "failedToLoad Inter NoFill_no fill", "newRequest false "}));
    EXPECT_EQ(admob.RetryCount(), 1);
    EXPECT_EQ(max.RetryCount(), 1);
    EXPECT_FALSE(admob.IsLoaded());
}

TEST_F(SlotFaults, ReportsAfterTheAdWasDestroyedAreIgnored) {
    AOAAdmob aoa("aoa-1", false);
    BannerAdmob banner("banner-1", BannerSize::Banner_320x50, false, false, true, false,
                       [&](float height) { journal.push_back(fmt::format("height {0}", height)); });
    BannerMax bannerMax("banner-2", false, true, false, nullptr);
    Watch(aoa);
    Watch(banner);
    Watch(bannerMax);
    int paid = 0;
    aoa.onAdPaid = [&](const platform::gma::AdValue&, AdSlotFormat, const std::string&) { ++paid; };
    bannerMax.onAdPaid = [&](const max::AdInfo&, AdSlotFormat, const std::string&) { ++paid; };
    banner.Show("p");
    bannerMax.Show("p");
    Advance(1.2);
    // Banners go into views, not loads, so the last load is the one the app-open slot started by
    // itself.
    auto ad = std::static_pointer_cast<fake_ads::FakeAppOpenAd>(mobileAds->loads.back().fill());
    maxSdk->callbacks.Banner.OnAdLoadedEvent.Raise("banner-2", FakeMaxSdk::Info("banner-2"));
    Settle();
    ASSERT_TRUE(aoa.IsLoaded());
    ASSERT_TRUE(bannerMax.IsLoaded());
    ASSERT_EQ(mobileAds->views.size(), 1u);
    const auto view = mobileAds->views[0];

    aoa.Destroy();
    banner.Destroy();
    bannerMax.Destroy();
    Settle();
    EXPECT_TRUE(ad->destroyed);
    EXPECT_TRUE(view->destroyed);
    journal.clear();
    // The test's own references keep the fake ad and view alive, so they can go on reporting after
    // Destroy(), as an SDK object might.
    ad->Showed();
    ad->Pay(100);
    ad->Dismiss();
    view->Loaded();
    view->Open();
    view->Pay(100);
    // These events name the unit, not a particular banner, so the slot itself has to know that its
    // banner is gone.
    maxSdk->callbacks.Banner.OnAdRevenuePaidEvent.Raise("banner-2", FakeMaxSdk::Info("banner-2"));
    maxSdk->callbacks.Banner.OnAdExpandedEvent.Raise("banner-2", FakeMaxSdk::Info("banner-2"));
    maxSdk->callbacks.Banner.OnAdCollapsedEvent.Raise("banner-2", FakeMaxSdk::Info("banner-2"));
    Settle();
    // front() is evaluated just when the expectation fails, so an empty journal is never read.
    EXPECT_TRUE(journal.empty()) << journal.front();
    EXPECT_EQ(paid, 0);
    EXPECT_EQ(banner.BannerHeight(), 0);
    EXPECT_FALSE(banner.IsShowing());
}

TEST_F(SlotFaults, NothingRunsOnASlotDestroyedWithCallbacksInFlight) {
    int ran = 0;
    auto admob = std::make_unique<InterstitialAdmob>("inter-1", false);
    auto max = std::make_unique<RewardedVideoMax>("rw-1", false);
    for (AdSlot* slot : std::initializer_list<AdSlot*>{admob.get(), max.get()}) {
        slot->onAdLoaded = [&] { ++ran; };
        slot->onAdFailedToLoad = [&](AdSlotFormat, const std::string&) { ++ran; };
        slot->onNewRequest = [&](bool, const std::string&) { ++ran; };
        slot->Request();
    }
    Advance(1.2);
    // Answers on their way to the main thread, a scheduled time-out, a load answer at the next pass.
    mobileAds->loads[0].fail();
    maxSdk->callbacks.Rewarded.OnAdLoadedEvent.Raise("rw-1", FakeMaxSdk::Info("rw-1"));
    admob.reset();
    max.reset();
    // Long enough for the time-outs of both loads to come due as well, so a timer still holding a
    // slot would run here.
    Advance(AdSlot::kLoadTimeoutSeconds + 1);
    EXPECT_EQ(ran, 0);
    // The MAX slot left the SDK's events.
    EXPECT_TRUE(maxSdk->callbacks.Rewarded.OnAdLoadedEvent.empty());
    EXPECT_TRUE(maxSdk->callbacks.Rewarded.OnAdReceivedRewardEvent.empty());
    EXPECT_TRUE(maxSdk->callbacks.Rewarded.OnAdHiddenEvent.empty());
}

TEST_F(SlotFaults, NothingRunsWhenASlotCallbackDestroysItsSlot) {
    auto slot = std::make_unique<InterstitialAdmob>("inter-1", false);
    int requests = 0;
    // Deletes the slot while it is still inside its own failure handling, so that code must find
    // out whether the slot still exists before it touches a member again.
    slot->onAdFailedToLoad = [&](AdSlotFormat, const std::string&) { slot.reset(); };
    // With auto-request off, a failure is followed by onNewRequest, so requests shows whether the
    // slot went on after its callback.
    slot->onNewRequest = [&](bool, const std::string&) { ++requests; };
    slot->Request();
    Advance(1.2);
    mobileAds->loads[0].fail();
    Settle();
    EXPECT_EQ(slot, nullptr);
    EXPECT_EQ(requests, 0);  // the failure's next step did not run on the destroyed slot
}

TEST_F(SlotFaults, SdkThreadCallbacksChangeTheSlotOnlyOnTheMainThread) {
    InterstitialMax max("inter-1", false);
    InterstitialAdmob admob("inter-2", false);
    max.Request();
    admob.Request();
    Advance(1.2);
    std::thread sdk([&] {
        maxSdk->ready.insert("inter-1");
        maxSdk->callbacks.Interstitial.OnAdLoadedEvent.Raise("inter-1", FakeMaxSdk::Info("inter-1"));
        mobileAds->loads[0].fill();
    });
    // After the join the answers have been fully raised, but no main-thread pass has run yet, so
    // the checks below see the slots unchanged.
    sdk.join();
    EXPECT_TRUE(max.IsRequesting());
    EXPECT_TRUE(admob.IsRequesting());
    EXPECT_FALSE(admob.IsLoaded());
    Settle();
    EXPECT_FALSE(max.IsRequesting());
    EXPECT_FALSE(admob.IsRequesting());
    EXPECT_TRUE(admob.IsLoaded());
}

TEST_F(SlotFaults, DestroyingAnAdOnScreenEndsItsShowWithTheCloseCallback) {
    AOAAdmob aoa("aoa-1", false);
    Advance(1.2);
    auto ad = std::static_pointer_cast<fake_ads::FakeAppOpenAd>(mobileAds->loads.back().fill());
    Settle();
    int closes = 0;
    aoa.Show("open", [&] { ++closes; });
    ASSERT_EQ(ad->shows, 1);
    // No report will follow, so Destroy() has to bring about the close callback, yet not inside
    // the call: closes is 0 right after it and 1 once a pass has run. A later dismissal adds none.
    aoa.Destroy();  // the destroyed ad reports nothing more
    EXPECT_EQ(closes, 0);
    Settle();
    EXPECT_EQ(closes, 1);
    ad->Dismiss();
    Settle();
    EXPECT_EQ(closes, 1);
}

TEST_F(SlotFaults, AnAdOnScreenStaysUntilItsCloseWhenANewLoadReplacesTheHeldOne) {
    AOAAdmob aoa("aoa-1", false);
    Advance(1.2);
    auto shown = std::static_pointer_cast<fake_ads::FakeAppOpenAd>(mobileAds->loads.back().fill());
    Settle();
    int closes = 0;
    aoa.Show("open", [&] { ++closes; });
    EXPECT_FALSE(aoa.IsAvailable());  // the shown ad is used: the slot loads the next one
    Advance(1.2);
    ASSERT_EQ(mobileAds->loads.size(), 2u);
    mobileAds->loads.back().fill();
    Settle();
    EXPECT_TRUE(aoa.IsLoaded());
    // The close must be matched to the ad that was shown: it ends that show and destroys that ad,
    // and leaves the new one loaded.
    shown->Dismiss();
    Settle();
    EXPECT_EQ(closes, 1);
    EXPECT_TRUE(shown->destroyed);
    EXPECT_TRUE(aoa.IsLoaded());
}

TEST_F(SlotFaults, AnAdWhoseShowFailedIsLetGoSoThatARepeatedFailureEndsNoLaterShow) {
    InterstitialAdmob slot("inter-1", false);
    Watch(slot);
    slot.Request();
    Advance(1.2);
    auto refused = std::static_pointer_cast<fake_ads::FakeInterstitialAd>(mobileAds->loads.back().fill());
    Settle();
    int closes = 0;
    slot.Show("p", [&] { ++closes; });
    refused->FailToShow();
    // Setting the fake's count back to 0 also lets the check below tell whether the slot offered
    // this ad again.
    refused->shows = 0;  // refused without being used up, as while the application is in the background
    Settle();
    ASSERT_EQ(closes, 1);

    // The next show does not offer the same ad again, so the SDK's repeated failure ends nothing.
    int secondCloses = 0;
    slot.Show("p", [&] { ++secondCloses; });
    EXPECT_EQ(refused->shows, 0);
    EXPECT_EQ(secondCloses, 1);  // nothing to show
    refused->FailToShow();
    Settle();
    EXPECT_EQ(secondCloses, 1);
    // The refused ad has now failed twice, but one show was under way for it, so one report
    // remains.
    EXPECT_EQ(Seen("failedToShow Inter 6_not ready"), 1);
    EXPECT_TRUE(refused->destroyed);

    // A new ad fills the slot, and its show ends with its own close.
    slot.Request();
    Advance(1.2);
    ASSERT_EQ(mobileAds->loads.size(), 2u);
    auto next = std::static_pointer_cast<fake_ads::FakeInterstitialAd>(mobileAds->loads.back().fill());
    Settle();
    int nextCloses = 0;
    slot.Show("p", [&] { ++nextCloses; });
    ASSERT_EQ(next->shows, 1);
    // This failure comes from an ad the slot let go, while another is on screen. Taken as the
    // current show's, it would run that show's close callback early.
    refused->FailToShow();
    Settle();
    EXPECT_EQ(nextCloses, 0);
    next->Dismiss();
    Settle();
    EXPECT_EQ(nextCloses, 1);
}

// MAX names only the unit: a repeated "loaded" of an ad shown since must not end the next load,
// whose real answer (a failure here) then retries.
TEST_F(SlotFaults, AMaxLoadedRepeatedAfterItsAdWasShownDoesNotEndTheNextLoad) {
    InterstitialMax slot("inter-1", false);
    Watch(slot);
    max::FullScreenAdCallbacks& events = maxSdk->callbacks.Interstitial;
    slot.Request();
    Advance(1.2);
    maxSdk->ready.insert("inter-1");
    events.OnAdLoadedEvent.Raise("inter-1", FakeMaxSdk::Info("inter-1"));
    Settle();
    // A null close callback is accepted; the show simply ends without one.
    slot.Show("p", nullptr);
    events.OnAdHiddenEvent.Raise("inter-1", FakeMaxSdk::Info("inter-1"));
    Settle();
    slot.Request();
    Advance(1.2);
    // Clears the first show's entries, so the final comparison covers the second load alone.
    journal.clear();
    // Bears the same unit identifier as the awaited answer, but this time the unit is not put into
    // ready first.
    events.OnAdLoadedEvent.Raise("inter-1", FakeMaxSdk::Info("inter-1"));  // the SDK repeats it
    Settle();
    EXPECT_TRUE(slot.IsRequesting()) << "the load goes on";
    events.OnAdLoadFailedEvent.Raise("inter-1", FakeMaxSdk::Error());
    Settle();
    // The placement of the last show, p, stays with the slot and is reported even though what
    // failed is a load.
    EXPECT_EQ(journal, (std::vector<std::string>{"failedToLoad Inter NoFill_no fill", "newRequest false p"}));
    EXPECT_FALSE(slot.IsRequesting());
}

TEST_F(SlotFaults, AMaxRewardRepeatedFromThePreviousShowGoesToNoLaterShow) {
    RewardedVideoMax slot("rw-1", false);
    max::RewardedAdCallbacks& events = maxSdk->callbacks.Rewarded;
    // Both shows share a unit identifier, so the creative identifier is what tells their reports
    // apart.
    const auto info = [](const std::string& creative) {
        max::AdInfo value = FakeMaxSdk::Info("rw-1");
        value.CreativeIdentifier = creative;
        return value;
    };
    const auto load = [&](const std::string& creative) {
        slot.Request();
        Advance(1.2);
        maxSdk->ready.insert("rw-1");
        events.OnAdLoadedEvent.Raise("rw-1", info(creative));
        Settle();
    };
    const max::Reward reward{"coins", 1};
    int firstRewards = 0, secondRewards = 0;
    load("creative-1");
    slot.Show(
        "p", [&] { ++firstRewards; }, nullptr);
    // The reward and the close are raised before one Settle(), and the reward must still count, so
    // their order has to be kept.
    events.OnAdReceivedRewardEvent.Raise("rw-1", reward, info("creative-1"));
    events.OnAdHiddenEvent.Raise("rw-1", info("creative-1"));
    Settle();
    ASSERT_EQ(firstRewards, 1);

    load("creative-2");
    slot.Show(
        "p", [&] { ++secondRewards; }, nullptr);
    // Arrives while the second show waits for its own reward, so knowing that a show is under way
    // is not enough to accept it.
    events.OnAdReceivedRewardEvent.Raise("rw-1", reward, info("creative-1"));  // the SDK repeats it
    Settle();
    EXPECT_EQ(secondRewards, 0);
    events.OnAdReceivedRewardEvent.Raise("rw-1", reward, info("creative-2"));
    Settle();
    EXPECT_EQ(secondRewards, 1);
    EXPECT_EQ(firstRewards, 1);
}

}  // namespace
