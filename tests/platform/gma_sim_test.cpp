/*
 * Drives the simulated ads SDK through its public calls and checks what the application would hear
 * from it. In most tests simulated time stands still until Advance moves it: the test loads, shows
 * or presses, advances, and compares the ordered texts that Recorder collected. The journal, read
 * back through Records, gives a second view of the same events. Loads need an initialised SDK, so
 * the tests call Start before they expect an ad. The last test gives up manual time and lets the
 * simulator's own thread race the test's thread.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <future>
#include <mutex>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "SimTest.h"
#include "engine/core/Application.h"
#include "platform/ads/gma/sim/MobileAdsSim.h"

using platform::gma::AdErrorCode;
using platform::gma::AdPosition;
using platform::gma::AdRequest;
using platform::gma::AdSize;
using platform::gma::AdValue;
using platform::gma::LoadAdError;
using platform::sim::AdFault;
using platform::sim::MobileAdsSim;
using platform::sim::MobileAdsSimSettings;
using Calls = std::vector<std::string>;

namespace {

using namespace std::chrono_literals;

// Shared by the loads and views here, so that whole journal records can be compared against one
// known value.
constexpr const char* kUnit = "ca-app-pub-3940256099942544/1033173712";

// Every listener of the SDK in one, writing what it is told as short texts ("showed", "paid 2000
// USD Estimated", "reward coins 1", ...). Called on the simulator's thread.
class Recorder final : public platform::gma::FullScreenContentListener,
                       public platform::gma::PaidEventListener,
                       public platform::gma::UserEarnedRewardListener,
                       public platform::gma::AdListener {
public:
    // Returns a copy made under the lock, so a test can compare it while the simulator's thread
    // goes on adding.
    Calls calls() const {
        std::lock_guard lock(mutex_);
        return calls_;
    }
    // Empties the texts but leaves offMain_ as it is, so offMainThread() speaks for the recorder's
    // whole life and not just for the time since the last clear.
    void clear() {
        std::lock_guard lock(mutex_);
        calls_.clear();
    }
    // Reads without taking mutex_, which is why the flag is atomic.
    bool offMainThread() const { return offMain_; }

    void OnAdClicked() override { Add("clicked"); }
    void OnAdDismissedFullScreenContent() override { Add("dismissed"); }
    // The code is written as its number, so AdErrorCode::AlreadyUsed reads "failedToShow 5"; the
    // tests name the code in their failure messages.
    void OnAdFailedToShowFullScreenContent(const platform::gma::AdError& error) override {
        Add("failedToShow " + std::to_string(static_cast<int>(error.code())));
    }
    void OnAdImpression() override { Add("impression"); }
    void OnAdShowedFullScreenContent() override { Add("showed"); }
    // Micros are millionths of the currency unit: 2000 with "USD" is 0.002 dollars.
    void OnPaidEvent(const AdValue& value) override {
        Add("paid " + std::to_string(value.value_micros()) + " " + value.currency_code() + " " +
            platform::gma::ToString(value.precision_type()));
    }
    void OnUserEarnedReward(const platform::gma::AdReward& reward) override {
        Add("reward " + reward.type() + " " + std::to_string(reward.amount()));
    }
    void OnAdLoaded() override { Add("loaded"); }
    void OnAdFailedToLoad(const LoadAdError& error) override {
        Add("failedToLoad " + std::to_string(static_cast<int>(error.code())));
    }
    void OnAdOpened() override { Add("opened"); }
    void OnAdClosed() override { Add("closed"); }

private:
    // The listener methods all end here, so calls_ holds the order of arrival across the different
    // listener interfaces, and the tests can check that order with one comparison.
    void Add(std::string call) {
        std::lock_guard lock(mutex_);
        if (std::this_thread::get_id() != main_) offMain_ = true;
        calls_.push_back(std::move(call));
    }

    // Taken where the recorder is constructed. The fixture does that as a member initialiser, so
    // this is the test's own thread.
    std::thread::id main_ = std::this_thread::get_id();
    mutable std::mutex mutex_;
    Calls calls_;
    std::atomic<bool> offMain_ = false;
};

// What a load's completion handed over: an ad, or an error with a null ad. The count of calls
// tells a completion that did not run from one that ran twice.
template <class Ad>
struct Loaded {
    std::shared_ptr<Ad> ad;
    std::optional<LoadAdError> error;
    int calls = 0;
};

// The journal's records of `event`, without their times.
std::vector<nlohmann::json> Records(std::string_view event) {
    // Reads the whole journal anew, in its order. Records of every simulator that wrote since the
    // file was last removed are included, so tests that loop over several simulators remove the
    // file between rounds, and a test with two at once must count both.
    std::vector<nlohmann::json> found;
    for (nlohmann::json record : platform::sim::ReadJournal(MobileAdsSim::kName)) {
        if (record.value("event", "") != event) continue;
        // Without the time a record is the same on each run and can be compared as a whole with
        // ==.
        record.erase("time");
        found.push_back(std::move(record));
    }
    return found;
}

// Gives each test a known screen, a fresh recorder and helpers that bring a simulator to the state
// wanted. The tests create their simulators themselves, since the settings differ.
class MobileAdsSimTest : public sim_test::SimTest {
protected:
    // At 320 dpi one dp is two pixels, as 160 dpi is one to one; the banner sizes expected below
    // rest on this. It is set again for each test, so a test may change the screen freely.
    MobileAdsSimTest() {
        engine::Screen::Configure(
            {.width = 1080, .height = 1920, .dpi = 320, .safeArea = {0, 0, 1080, 1920}});
    }
    // Takes an installed simulator out of the global place, even when a test stopped at a failed
    // ASSERT, so that the next test does not find it there.
    ~MobileAdsSimTest() override { platform::gma::MobileAds::Install(nullptr); }

    // Settings under which time moves by Advance alone and the random draws repeat from run to
    // run. Rates and durations keep their defaults unless the test sets them.
    static MobileAdsSimSettings Manual(std::uint64_t seed = 7) {
        MobileAdsSimSettings settings;
        settings.ads.manual = true;
        settings.ads.seed = seed;
        settings.ads.overlay = false;
        return settings;
    }

    // Initialises the SDK and lets it answer.
    static void Start(MobileAdsSim& sdk) {
        // The default start has not answered after 499 ms and has after 500 ms, so this is just
        // enough. A test that lengthens the start cannot use this helper.
        sdk.Initialize(nullptr);
        sdk.Advance(500ms);
    }

    // Loads with `load` (a call of one of the SDK's loads with the completion given) and lets the
    // load's time pass; the completion must have run once.
    template <class Ad, class Load>
    static Loaded<Ad> LoadNow(MobileAdsSim& sdk, Load load) {
        // The completion writes into this local by reference, so it must have run before the
        // function returns. The settings must therefore let a load answer within the second
        // advanced below, which the default load time just does.
        Loaded<Ad> loaded;
        load([&loaded](std::shared_ptr<Ad> ad, std::optional<LoadAdError> error) {
            ++loaded.calls;
            loaded.ad = std::move(ad);
            loaded.error = std::move(error);
        });
        sdk.Advance(1s);
        // Catches a completion that was lost as well as one that ran twice.
        EXPECT_EQ(loaded.calls, 1);
        return loaded;
    }
    static Loaded<platform::gma::InterstitialAd> LoadInterstitial(MobileAdsSim& sdk) {
        return LoadNow<platform::gma::InterstitialAd>(
            sdk, [&sdk](auto completion) { sdk.LoadInterstitialAd(kUnit, {}, completion); });
    }
    static Loaded<platform::gma::RewardedAd> LoadRewarded(MobileAdsSim& sdk) {
        return LoadNow<platform::gma::RewardedAd>(
            sdk, [&sdk](auto completion) { sdk.LoadRewardedAd(kUnit, {}, completion); });
    }

    // An interstitial loaded and listened to by `recorder`.
    std::shared_ptr<platform::gma::InterstitialAd> Interstitial(MobileAdsSim& sdk) {
        // Both listeners are the same recorder, so show callbacks and revenue land in one ordered
        // list. Several ads made in one test share it too.
        std::shared_ptr<platform::gma::InterstitialAd> ad = LoadInterstitial(sdk).ad;
        EXPECT_TRUE(ad);
        // ASSERT macros need a function returning void, so a missing ad is noted by the EXPECT
        // above and handed back as null; callers that go on to use it check it again.
        if (!ad) return ad;
        ad->SetFullScreenContentListener(recorder_);
        ad->SetPaidEventListener(recorder_);
        return ad;
    }

    // GoogleTest builds a new fixture for each test, so no texts carry over; within a test,
    // clear() separates the phases.
    std::shared_ptr<Recorder> recorder_ = std::make_shared<Recorder>();
};

// Runs the whole start twice, with the mediation adapter ready and not ready, since the adapter's
// state must show in the answer and the journal but must not keep the SDK from starting.
TEST_F(MobileAdsSimTest, InitialisationAnswersAfterItsTimeWithTheAdaptersAndLoadsBeforeItFail) {
    for (const bool adapterReady : {true, false}) {
        SCOPED_TRACE(adapterReady);
        MobileAdsSimSettings settings = Manual();
        settings.mediationAdapterReady = adapterReady;
        MobileAdsSim sdk(settings);

        // Initialize has not been called at all here. The load still answers through its
        // completion, with a null ad and an error.
        const auto early = LoadInterstitial(sdk);
        ASSERT_TRUE(early.error);
        EXPECT_FALSE(early.ad);
        EXPECT_EQ(early.error->code(), AdErrorCode::Uninitialized);
        EXPECT_EQ(early.error->domain(), platform::gma::kErrorDomain);

        int calls = 0;
        platform::gma::AdapterInitializationStatus status;
        sdk.Initialize([&](const platform::gma::AdapterInitializationStatus& answer) {
            ++calls;
            status = answer;
        });
        sdk.Advance(499ms);
        EXPECT_EQ(calls, 0);
        // The load is asked at 499 ms, and the helper then lets a whole second pass, so the start
        // ends while the load waits. It must fail all the same: the state when the load is asked
        // decides.
        EXPECT_TRUE(LoadInterstitial(sdk).error) << "a load asked before the start has ended";
        sdk.Advance(1ms);
        ASSERT_EQ(calls, 1);
        // The SDK's own entry comes first and is ready in both rounds; the second follows the
        // setting.
        ASSERT_EQ(status.adapters.size(), 2u);
        EXPECT_EQ(status.adapters[0].name, "GADMobileAds");
        EXPECT_EQ(status.adapters[0].state, platform::gma::AdapterStatus::State::Ready);
        EXPECT_EQ(status.adapters[1].name, MobileAdsSim::kMediationAdapter);
        EXPECT_EQ(status.adapters[1].state, adapterReady ? platform::gma::AdapterStatus::State::Ready
                                                         : platform::gma::AdapterStatus::State::NotReady);
        // An ad comes in both rounds, so an adapter that is not ready does not block loads.
        EXPECT_TRUE(LoadInterstitial(sdk).ad);

        // A later Initialize answers again at once, without starting again.
        sdk.Initialize([&](const platform::gma::AdapterInitializationStatus&) { ++calls; });
        sdk.Advance();
        EXPECT_EQ(calls, 2);
        // Two Initialize calls were answered, yet the journal holds a single start.
        const auto initialized = Records("initialized");
        ASSERT_EQ(initialized.size(), 1u);
        EXPECT_EQ(initialized[0]["adapters"][1]["state"], adapterReady ? "ready" : "notReady");
        // Records reads the whole journal, so without this the second round would find two
        // "initialized" records where it expects one.
        std::filesystem::remove(SimFile("gma.jsonl"));
    }
}

// Feeds two simulators with equal settings the same 300 loads and compares their answers pairwise.
// That shows the draws depend on the seed and the order of loads; the totals then show that the
// rates are kept.
TEST_F(MobileAdsSimTest, LoadsAnswerAfterTheirTimeWithFillNoFillOrAnErrorByTheSeededRates) {
    MobileAdsSimSettings settings = Manual(99);
    settings.ads.fillRate = 0.6;
    settings.ads.loadErrorRate = 0.2;
    settings.ads.loadSeconds = 2;
    MobileAdsSim first(settings);
    MobileAdsSim second(settings);
    Start(first);
    Start(second);

    int fills = 0;
    int noFills = 0;
    int errors = 0;
    for (int i = 0; i < 300; ++i) {
        std::optional<std::string> answer;
        std::optional<std::string> again;
        // Turns an answer into one text, "ad" or "4 No fill." for example, so that ad, error code
        // and message compare in one step. It writes to the loop's locals by reference; both
        // simulators pass the load's two seconds before the round ends.
        const auto outcome = [](std::optional<std::string>& into) {
            return [&into](std::shared_ptr<platform::gma::InterstitialAd> ad,
                           std::optional<LoadAdError> error) {
                // The error is read only where the ad is null, which relies on a failed load
                // bringing one.
                into = ad ? "ad" : std::to_string(static_cast<int>(error->code())) + " " + error->message();
                if (ad) {
                    EXPECT_FALSE(error);
                    EXPECT_EQ(ad->ad_unit_id(), kUnit);
                }
            };
        };
        first.LoadInterstitialAd(kUnit, {}, outcome(answer));
        second.LoadInterstitialAd(kUnit, {}, outcome(again));
        // Stopping 1 ms short and then adding it pins the answer to exactly 2 s. The second
        // simulator covers the same time in one step, so the size of the steps must not change the
        // result either.
        first.Advance(1999ms);
        ASSERT_FALSE(answer) << "answered before the load's time";
        first.Advance(1ms);
        second.Advance(2s);
        ASSERT_TRUE(answer);
        ASSERT_EQ(answer, again) << "the same seed decides the same, load " << i;
        if (*answer == "ad") ++fills;
        if (*answer == "4 No fill.") ++noFills;
        if (*answer == "3 Network error.") ++errors;
    }
    EXPECT_EQ(fills + noFills + errors, 300);
    // Of 300 loads, 20 % fail and 60 % of the rest fill: 60, 96 and 144 expected.
    EXPECT_GT(errors, 35);
    // The bounds lie 25 either side of 60 errors and 30 either side of 96 no-fills and 144 fills,
    // about three and a half standard deviations each. Errors, for example, spread by the root of
    // 300 × 0.2 × 0.8, about 7.
    EXPECT_LT(errors, 85);
    EXPECT_GT(noFills, 66);
    EXPECT_LT(noFills, 126);
    EXPECT_GT(fills, 114);
    EXPECT_LT(fills, 174);
    // Both simulators write to the same journal, so each failed load is there twice.
    EXPECT_EQ(Records("adLoadFailed").size(), 2u * (noFills + errors));
}

// Checks the last moment before expiry and the moment itself, then that a late show is answered
// with a failure instead of silence.
TEST_F(MobileAdsSimTest, AnAppOpenAdExpiresFourHoursAfterItLoaded) {
    MobileAdsSim sdk(Manual());
    Start(sdk);
    const auto loaded = LoadNow<platform::gma::AppOpenAd>(
        sdk, [&sdk](auto completion) { sdk.LoadAppOpenAd(kUnit, {}, completion); });
    ASSERT_TRUE(loaded.ad);
    loaded.ad->SetFullScreenContentListener(recorder_);
    // The ad arrived at the end of the second that LoadNow advanced, so its age is counted from
    // now: this step brings it to one second below four hours, and the next one to exactly four,
    // which already counts as expired.
    sdk.Advance(4h - 1s);
    EXPECT_TRUE(loaded.ad->CanShowAd());
    sdk.Advance(1s);
    EXPECT_FALSE(loaded.ad->CanShowAd());
    loaded.ad->Show();
    sdk.Advance();
    EXPECT_EQ(recorder_->calls(), Calls{"failedToShow 6"}) << "NotReady";
    EXPECT_FALSE(sdk.PressCardClose()) << "no card is up";

    // An interstitial does not expire.
    auto interstitial = Interstitial(sdk);
    sdk.Advance(48h);
    EXPECT_TRUE(interstitial->CanShowAd());
}

// Follows one ad from its load to a refused second show, checking the order of callbacks, what the
// press functions return, and the journal.
TEST_F(MobileAdsSimTest, AnAdShowsOnceReportingItsImpressionRevenueClicksAndClose) {
    MobileAdsSimSettings settings = Manual();
    // 0.0125 dollars times 1,000,000 gives the 12500 micros expected in both the callback and the
    // journal.
    settings.ads.revenueUsd = 0.0125;
    MobileAdsSim sdk(settings);
    Start(sdk);
    auto ad = Interstitial(sdk);
    ASSERT_TRUE(ad);
    EXPECT_TRUE(ad->CanShowAd());

    ad->Show();
    // The ad is used up as soon as Show is called, before any callback has been delivered.
    EXPECT_FALSE(ad->CanShowAd());
    EXPECT_TRUE(recorder_->calls().empty()) << "callbacks come on the simulator's thread";
    sdk.Advance();
    EXPECT_EQ(recorder_->calls(), (Calls{"showed", "impression", "paid 12500 USD Estimated"}));
    EXPECT_TRUE(sdk.PressCardClick());
    sdk.Advance();
    EXPECT_TRUE(sdk.PressCardClose());
    // The first close took the card down at once, although its "dismissed" is not delivered until
    // the next Advance; so there is nothing left to close.
    EXPECT_FALSE(sdk.PressCardClose());
    sdk.Advance();
    EXPECT_EQ(recorder_->calls(),
              (Calls{"showed", "impression", "paid 12500 USD Estimated", "clicked", "dismissed"}));
    // Even with time moved by hand, the callbacks arrive on another thread than the test's, so an
    // application's listeners need their own locking here too.
    EXPECT_TRUE(recorder_->offMainThread());

    recorder_->clear();
    // Showing a used ad reports AlreadyUsed to the listener and writes a "showFailed" record, but
    // adds no second impression.
    ad->Show();
    sdk.Advance();
    EXPECT_EQ(recorder_->calls(), Calls{"failedToShow 5"}) << "AlreadyUsed";

    // Compares the complete record, so a key added to or missing from it fails the test as well as
    // a wrong value does.
    EXPECT_EQ(Records("paid"), (std::vector<nlohmann::json>{{{"event", "paid"},
                                                             {"format", "interstitial"},
                                                             {"adUnitId", kUnit},
                                                             {"valueMicros", 12500},
                                                             {"currency", "USD"},
                                                             {"precision", "Estimated"}}}));
    EXPECT_EQ(Records("impression").size(), 1u);
    EXPECT_EQ(Records("click").size(), 1u);
    const auto failures = Records("showFailed");
    ASSERT_EQ(failures.size(), 1u);
    EXPECT_EQ(failures[0]["code"], 5);
    // The response ID ties an impression to the load its ad came from.
    EXPECT_EQ(Records("adLoaded")[0]["responseId"], Records("impression")[0]["responseId"]);
}

// The application lets go of an ad on screen: its card goes, nothing more is heard of it, and the
// next ad may show.
TEST_F(MobileAdsSimTest, AnAdDestroyedOnScreenTakesItsCardDownAndStaysSilent) {
    MobileAdsSim sdk(Manual());
    Start(sdk);
    auto ad = Interstitial(sdk);
    ASSERT_TRUE(ad);
    ad->Show();
    sdk.Advance();
    // The callbacks of the show have been delivered by now, so whatever is recorded after this
    // would come from Destroy.
    recorder_->clear();
    // Destroying is not closing: the card goes, but no "dismissed" follows. The journal's
    // "destroyedOnScreen" record is the trace it leaves.
    ad->Destroy();
    EXPECT_FALSE(sdk.PressCardClose()) << "no card is up";
    sdk.Advance();
    EXPECT_TRUE(recorder_->calls().empty());
    EXPECT_EQ(Records("destroyedOnScreen").size(), 1u);

    auto next = Interstitial(sdk);
    ASSERT_TRUE(next);
    next->Show();
    sdk.Advance();
    // The first text is the new ad's own, so no late callback of the destroyed ad slipped in
    // before it.
    EXPECT_EQ(recorder_->calls().front(), "showed") << "the screen is free again";
    EXPECT_TRUE(sdk.PressCardClose());
}

// The default countdown lasts 5 s, so the two cases lie just short of its end and exactly on it.
// Both rewarded formats go through the same steps.
TEST_F(MobileAdsSimTest, ARewardIsEarnedOnlyWhenTheCountdownRanOutAndComesBeforeTheClose) {
    struct Case {
        const char* what;
        platform::sim::AdSimCore::Duration watched;
        Calls after;  // after "showed", "impression", "paid ..."
    };
    const Case cases[] = {
        {"closed early", 4s, {"dismissed"}},
        {"watched to the end", 5s, {"reward gems 5", "dismissed"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        MobileAdsSimSettings settings = Manual();
        settings.rewardType = "gems";
        settings.rewardAmount = 5;
        MobileAdsSim sdk(settings);
        Start(sdk);
        for (const bool interstitial : {false, true}) {
            SCOPED_TRACE(interstitial);
            recorder_->clear();
            if (interstitial) {
                auto ad = LoadNow<platform::gma::RewardedInterstitialAd>(sdk, [&sdk](auto completion) {
                              sdk.LoadRewardedInterstitialAd(kUnit, {}, completion);
                          }).ad;
                ASSERT_TRUE(ad);
                ad->SetFullScreenContentListener(recorder_);
                // The listener for the reward is given to Show, unlike the one for the screen
                // callbacks, which is set on the ad beforehand.
                ad->Show(recorder_);
            } else {
                auto ad = LoadRewarded(sdk).ad;
                ASSERT_TRUE(ad);
                ad->SetFullScreenContentListener(recorder_);
                ad->Show(recorder_);
            }
            sdk.Advance(c.watched);
            ASSERT_TRUE(sdk.PressCardClose());
            sdk.Advance();
            // No paid-event listener is set on these ads, so no "paid" text appears between the
            // impression and what the case adds.
            Calls expected = {"showed", "impression"};
            expected.insert(expected.end(), c.after.begin(), c.after.end());
            EXPECT_EQ(recorder_->calls(), expected);
        }
        // Two entries in c.after mean that a reward is expected; one for each of the two formats
        // makes two records.
        EXPECT_EQ(Records("reward").size(), c.after.size() == 2 ? 2u : 0u);
        std::filesystem::remove(SimFile("gma.jsonl"));
    }
}

// Tells apart failures that use the ad up from those that leave it for another try: a drawn
// failure consumes it, while a paused application or an occupied screen does not.
TEST_F(MobileAdsSimTest, AShowFailsWhenDrawnWhenPausedAndWhileAnotherAdIsUp) {
    MobileAdsSimSettings settings = Manual();
    // A rate of 1 makes every show fail, so no card comes up.
    settings.ads.showFailureRate = 1;
    MobileAdsSim sdk(settings);
    Start(sdk);
    auto failing = Interstitial(sdk);
    failing->Show();
    sdk.Advance();
    EXPECT_EQ(recorder_->calls(), Calls{"failedToShow 8"}) << "MediationShowError";
    EXPECT_FALSE(sdk.PressCardClose());
    EXPECT_FALSE(failing->CanShowAd()) << "a failed show uses the ad up";

    settings.ads.showFailureRate = 0;
    // Changes the running simulator. It stays initialised, so the loads below need no new Start.
    sdk.SetSettings(settings);
    recorder_->clear();
    auto first = Interstitial(sdk);
    auto second = Interstitial(sdk);
    // The pause covers the call of Show alone and is over before anything is delivered. The show
    // still fails, so it is the state at the call that counts.
    sdk.SetAppPaused(true);
    first->Show();
    sdk.SetAppPaused(false);
    sdk.Advance();
    EXPECT_EQ(recorder_->calls(), Calls{"failedToShow 7"}) << "AppNotInForeground";
    EXPECT_TRUE(first->CanShowAd()) << "the ad stays for a show in the foreground";
    first->Show();
    // The first ad's card is already up although none of its callbacks has run, so this show is
    // refused with code 1. Both ads report to one recorder, which places the refusal behind the
    // first ad's callbacks.
    second->Show();
    sdk.Advance();
    EXPECT_EQ(recorder_->calls(),
              (Calls{"failedToShow 7", "showed", "impression", "paid 2000 USD Estimated", "failedToShow 1"}));
    EXPECT_TRUE(second->CanShowAd());
}

// Takes each fault in turn: duplicate, drop, delivery after Destroy and delivery while paused.
// Every phase ends with its card closed and the callbacks delivered, so that the next one starts
// with a free screen; the journal at the end must name exactly the faults that were injected.
TEST_F(MobileAdsSimTest, TheFaultsOfTheSdkReachTheListeners) {
    MobileAdsSim sdk(Manual());
    Start(sdk);

    // Twice.
    auto ad = Interstitial(sdk);
    // The forced fault applies to the next callback delivered, here "showed". Its repeat does not
    // come directly behind it but after the rest of the show's callbacks, within the 50 ms
    // advanced below.
    sdk.ForceNextFault(AdFault::Duplicate);
    ad->Show();
    sdk.Advance();
    sdk.Advance(50ms);
    EXPECT_EQ(recorder_->calls(), (Calls{"showed", "impression", "paid 2000 USD Estimated", "showed"}));
    sdk.PressCardClose();
    sdk.Advance();

    // Never, but never the close.
    MobileAdsSimSettings settings = Manual();
    settings.ads.faults.drop = 1;
    sdk.SetSettings(settings);
    recorder_->clear();
    // The load is answered although every drop is drawn; the rate acts on the show's callbacks and
    // not on the load's completion.
    ad = Interstitial(sdk);
    ad->Show();
    // The card can be closed before "showed" has been delivered, since Show puts it up at once.
    sdk.PressCardClose();
    sdk.Advance();
    EXPECT_EQ(recorder_->calls(), Calls{"dismissed"});

    // After the ad was destroyed: dropped, unless the fault is drawn.
    sdk.SetSettings(Manual());
    recorder_->clear();
    ad = Interstitial(sdk);
    ad->Show();
    // Destroyed before any Advance, so the callbacks of the show are still waiting and are
    // discarded.
    ad->Destroy();
    sdk.PressCardClose();
    sdk.Advance();
    EXPECT_TRUE(recorder_->calls().empty());
    ad = Interstitial(sdk);
    ad->Show();
    ad->Destroy();
    // The fault lets through one callback, the first one waiting. The impression and the revenue
    // behind it are discarded as usual.
    sdk.ForceNextFault(AdFault::AfterDestroy);
    sdk.Advance();
    EXPECT_EQ(recorder_->calls(), Calls{"showed"});
    sdk.PressCardClose();
    sdk.Advance();

    // Held while the application is paused and delivered on its return; or come anyway.
    recorder_->clear();
    ad = Interstitial(sdk);
    ad->Show();
    sdk.Advance();
    sdk.SetAppPaused(true);
    // A click on a paused application is recorded but held; it turns up in the list after the
    // return.
    sdk.PressCardClick();
    sdk.Advance();
    // Forced after the click was held, so it acts on the close. "dismissed" is delivered during
    // the pause and overtakes the earlier click, which stays held for the whole 10 s.
    sdk.ForceNextFault(AdFault::WhilePaused);
    sdk.PressCardClose();
    sdk.Advance(10s);
    EXPECT_EQ(recorder_->calls(), (Calls{"showed", "impression", "paid 2000 USD Estimated", "dismissed"}));
    sdk.SetAppPaused(false);
    sdk.Advance();
    EXPECT_EQ(recorder_->calls(),
              (Calls{"showed", "impression", "paid 2000 USD Estimated", "dismissed", "clicked"}));

    // Ordinary holding back and discarding are not faults and leave no record here; dropping does,
    // once for each callback lost.
    std::vector<std::string> faults;
    for (const nlohmann::json& record : Records("fault"))
        faults.push_back(record["fault"].get<std::string>() + " " + record["callback"].get<std::string>());
    EXPECT_EQ(faults,
              (std::vector<std::string>{"duplicate OnAdShowedFullScreenContent",
                                        "drop OnAdShowedFullScreenContent", "drop OnAdImpression",
                                        "drop OnPaidEvent", "afterDestroy OnAdShowedFullScreenContent",
                                        "whilePaused OnAdDismissedFullScreenContent"}));
}

// Follows one view from before the SDK's start to its destruction, with its visibility changed
// between loads and during one.
TEST_F(MobileAdsSimTest, ABannerViewLoadsShowsItselfAndReportsClicksUntilItIsDestroyed) {
    MobileAdsSim sdk(Manual());
    platform::gma::RequestConfiguration configuration;
    configuration.test_device_ids = {"SIMULATOR", "A1B2C3"};
    // Set before the SDK starts, and still found in the "testDevices" of the later request.
    sdk.SetRequestConfiguration(configuration);
    const auto view = sdk.CreateAdView(kUnit, AdSize::kBanner, AdPosition::Bottom);
    view->SetAdListener(recorder_);
    view->SetPaidEventListener(recorder_);
    EXPECT_EQ(view->ad_size(), AdSize::kBanner);
    // 320 × 50 dp at two pixels per dp. The size is known from the creation on, before any load.
    EXPECT_EQ(view->GetWidthInPixels(), 640) << "320 dp at 320 dpi";
    EXPECT_EQ(view->GetHeightInPixels(), 100);

    // Views may be created before the start, but a load then fails through the ad listener.
    view->LoadAd({});
    sdk.Advance();
    EXPECT_EQ(recorder_->calls(), Calls{"failedToLoad 9"}) << "Uninitialized";
    recorder_->clear();

    Start(sdk);
    AdRequest request;
    request.extras = {{"collapsible", "bottom"}, {"collapsible_request_id", "5f0e6b1c"}};
    view->LoadAd(request);
    sdk.Advance(999ms);
    EXPECT_TRUE(recorder_->calls().empty());
    EXPECT_FALSE(sdk.PressAdViewClick(*view)) << "nothing on screen before it loaded";
    sdk.Advance(1ms);
    // The view appears by itself once loaded: the impression follows "loaded" without a call of
    // Show.
    EXPECT_EQ(recorder_->calls(), (Calls{"loaded", "impression", "paid 2000 USD Estimated"}));
    const auto requests = Records("adRequest");
    ASSERT_EQ(requests.size(), 2u);
    // The first record belongs to the load that failed before the start, since requests are
    // written whatever their outcome; this one carries the extras as they were given.
    EXPECT_EQ(requests[1],
              (nlohmann::json{{"event", "adRequest"},
                              {"format", "banner"},
                              {"adUnitId", kUnit},
                              {"extras", {{"collapsible", "bottom"}, {"collapsible_request_id", "5f0e6b1c"}}},
                              {"testDevices", {"SIMULATOR", "A1B2C3"}}}));

    recorder_->clear();
    EXPECT_TRUE(sdk.PressAdViewClick(*view));
    sdk.Advance();
    EXPECT_EQ(recorder_->calls(), (Calls{"clicked", "opened"}));
    // A click opens something over the application, which closes by itself within this second.
    sdk.Advance(1s);
    EXPECT_EQ(recorder_->calls(), (Calls{"clicked", "opened", "closed"}));

    // Hidden and shown again: the same impression, counted once.
    recorder_->clear();
    view->Hide();
    // Hide and Show act at once, with no Advance between them and the press.
    EXPECT_FALSE(sdk.PressAdViewClick(*view));
    view->Show();
    EXPECT_TRUE(sdk.PressAdViewClick(*view));
    sdk.Advance(1s);
    EXPECT_EQ(recorder_->calls(), (Calls{"clicked", "opened", "closed"}));

    // Each load is paid at its impression; a load while hidden waits for the show.
    recorder_->clear();
    view->Hide();
    view->LoadAd({});
    sdk.Advance(1s);
    EXPECT_EQ(recorder_->calls(), Calls{"loaded"});
    view->Show();
    sdk.Advance();
    EXPECT_EQ(recorder_->calls(), (Calls{"loaded", "impression", "paid 2000 USD Estimated"}));

    recorder_->clear();
    // The load is still under way when the view goes. The 2 s below are longer than a load takes,
    // so its answer would have come by then.
    view->LoadAd({});
    view->Destroy();
    EXPECT_FALSE(sdk.PressAdViewClick(*view));
    sdk.Advance(2s);
    EXPECT_TRUE(recorder_->calls().empty()) << "a destroyed view calls no listener";
    // One for the first load and one for the load that waited for Show; hiding and showing again
    // added none.
    EXPECT_EQ(Records("impression").size(), 2u);
}

// Expected sizes are the dp sizes doubled by the fixture's 320 dpi: a leaderboard of 728 × 90 dp
// becomes 1456 × 180 pixels. Each view is destroyed before the next is made.
TEST_F(MobileAdsSimTest, BannerViewsTakeTheirPlaceAndSizeInPixels) {
    struct Case {
        const char* what;
        AdSize size;
        std::optional<AdPosition> position;  // else at (20, 40) dp
        float width;
        float height;
    };
    const Case cases[] = {
        {"banner", AdSize::kBanner, AdPosition::Top, 640, 100},
        {"leaderboard", AdSize::kLeaderboard, AdPosition::Bottom, 1456, 180},
        {"medium rectangle", AdSize::kMediumRectangle, AdPosition::Center, 600, 500},
        {"at a point", AdSize::kMediumRectangle, std::nullopt, 600, 500},
    };
    MobileAdsSimSettings settings = Manual();
    settings.ads.overlay = true;
    MobileAdsSim sdk(settings);
    Start(sdk);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto view = c.position ? sdk.CreateAdView(kUnit, c.size, *c.position)
                                     : sdk.CreateAdView(kUnit, c.size, 20, 40);
        EXPECT_EQ(view->GetWidthInPixels(), c.width);
        EXPECT_EQ(view->GetHeightInPixels(), c.height);
        view->LoadAd({});
        sdk.Advance(1s);
        EXPECT_TRUE(sdk.PressAdViewClick(*view)) << "on screen once loaded";
        view->Destroy();
    }
    // The third case, so a medium rectangle has its own format name in the journal and is not a
    // "banner".
    EXPECT_EQ(Records("adRequest")[2]["format"], "mrec");

    // The new density holds for a view created after the change; the simulator need not be made
    // anew.
    engine::Screen::Configure({.width = 480, .height = 800, .dpi = 160, .safeArea = {0, 0, 480, 800}});
    const auto small = sdk.CreateAdView(kUnit, AdSize::kBanner, AdPosition::Bottom);
    EXPECT_EQ(small->GetHeightInPixels(), 50) << "one pixel per dp at 160 dpi";
}

TEST_F(MobileAdsSimTest, TheSettingsFileSetsTheSdksOwnValuesBesidesTheSharedOnes) {
    // Shared and own settings stand side by side in one flat object, but are read into read.ads
    // and read itself. A valid file leaves no problem in the log.
    WriteFile("gma.json", R"({"seed": 3, "fillRate": 0.5, "faults": {"drop": 0.25},
        "mediationAdapterReady": false, "rewardType": "gems", "rewardAmount": 10})");
    MobileAdsSimSettings read = MobileAdsSimSettings::Load();
    EXPECT_EQ(read.ads.seed, 3u);
    EXPECT_EQ(read.ads.fillRate, 0.5);
    EXPECT_EQ(read.ads.faults.drop, 0.25);
    EXPECT_FALSE(read.mediationAdapterReady);
    EXPECT_EQ(read.rewardType, "gems");
    EXPECT_EQ(read.rewardAmount, 10);
    EXPECT_EQ(Problems(), 0);

    // Each of the three bad values falls back to its default and counts as a problem, and the
    // unknown key is the fourth. A bad value thus does not spoil the loading of the rest.
    WriteFile("gma.json", R"({"rewardType": "", "rewardAmount": 0, "mediationAdapterReady": "yes",
        "adapterReady": true})");
    read = MobileAdsSimSettings::Load();
    EXPECT_EQ(read.rewardType, "coins");
    EXPECT_EQ(read.rewardAmount, 1);
    EXPECT_TRUE(read.mediationAdapterReady);
    EXPECT_EQ(Problems(), 4);
    EXPECT_TRUE(log_.Contains(R"(unknown setting "adapterReady" ignored)"));
}

// The ad outlives the simulator here: the global place and the block's own sdk both let go of it,
// while the test keeps the ad.
TEST_F(MobileAdsSimTest, InstallMakesItTheSdkAndAdsOfAGoneSimulatorDoNothing) {
    std::shared_ptr<platform::gma::InterstitialAd> ad;
    {
        const auto sdk = MobileAdsSim::Install(Manual());
        EXPECT_EQ(platform::gma::MobileAds::Get(), sdk);
        Start(*sdk);
        ad = Interstitial(*sdk);
        platform::gma::MobileAds::Install(nullptr);
    }
    ASSERT_TRUE(ad);
    EXPECT_FALSE(ad->CanShowAd());
    // With no simulator behind it, Show has nowhere to deliver to, so not even a "failedToShow" is
    // heard.
    ad->Show();
    EXPECT_TRUE(recorder_->calls().empty());
}

// The simulator's thread answers in real time while the test's thread loads, shows and presses.
class MobileAdsSimThreadTest : public MobileAdsSimTest {};

// Looks for races, lost closes and deadlocks, so it checks just what holds under any timing.
// Faults are drawn at random on top, and the texts are counted instead of compared in order.
TEST_F(MobileAdsSimThreadTest, LoadsAndShowsFromTheMainThreadWhileTheSimulatorsThreadDelivers) {
    MobileAdsSimSettings settings;
    settings.ads.seed = 11;
    settings.ads.initSeconds = 0.01;
    settings.ads.loadSeconds = 0.001;
    // A countdown of zero has run out at once, so closing immediately still earns the reward.
    settings.ads.adSeconds = 0;
    settings.ads.overlay = true;
    settings.ads.faults = {.duplicate = 0.1, .drop = 0.1, .afterDestroy = 0, .whilePaused = 0.2};
    MobileAdsSim sdk(settings);
    // Shared with the completion, which a duplicate may run again later.
    auto started = std::make_shared<std::promise<void>>();
    auto answered = std::make_shared<std::atomic<bool>>(false);
    // exchange lets the first answer alone fulfil the promise; a second set_value on it would
    // throw on the simulator's thread.
    sdk.Initialize([started, answered](const platform::gma::AdapterInitializationStatus&) {
        if (!answered->exchange(true)) started->set_value();
    });
    ASSERT_EQ(started->get_future().wait_for(10s), std::future_status::ready);

    const auto view = sdk.CreateAdView(kUnit, AdSize::kBanner, AdPosition::Top);
    view->SetAdListener(recorder_);
    for (int round = 0; round < 20; ++round) {
        // Shared with the completion, which a duplicate may run again after this round.
        auto loaded = std::make_shared<std::promise<std::shared_ptr<platform::gma::RewardedAd>>>();
        auto answered = std::make_shared<std::atomic<bool>>(false);
        sdk.LoadRewardedAd(kUnit, {}, [loaded, answered](auto ad, auto) {
            if (!answered->exchange(true)) loaded->set_value(ad);
        });
        view->LoadAd({});
        auto answer = loaded->get_future();
        ASSERT_EQ(answer.wait_for(10s), std::future_status::ready);
        const auto ad = answer.get();
        ASSERT_TRUE(ad);
        ad->SetFullScreenContentListener(recorder_);
        ad->Show(recorder_);
        // Paused on even rounds, and after Show, since a show asked during a pause would be
        // refused. Callbacks of the show may then be held or come through by the fault.
        sdk.SetAppPaused(round % 2 == 0);
        // The result is ignored: whether the banner has loaded by now depends on timing.
        sdk.PressAdViewClick(*view);
        // Does not go on until a close was accepted; the next round's Show would be refused while
        // this card is up.
        while (!sdk.PressCardClose())
            std::this_thread::yield();
        // Releases the held callbacks and lets the next round show its ad.
        sdk.SetAppPaused(false);
    }
    // Every show ends: wait for the last close, through any hold and duplicate.
    const auto giveUp = std::chrono::steady_clock::now() + 30s;
    const auto dismissed = [this] {
        const Calls calls = recorder_->calls();
        return std::count(calls.begin(), calls.end(), "dismissed");
    };
    while (dismissed() < 20 && std::chrono::steady_clock::now() < giveUp)
        std::this_thread::sleep_for(1ms);
    // The close is exempt from drops, so all 20 must arrive; duplicates may push the count higher.
    EXPECT_GE(dismissed(), 20);
    const Calls calls = recorder_->calls();
    // Rewards are not counted exactly, as drops may take callbacks away.
    EXPECT_GE(std::count(calls.begin(), calls.end(), "reward coins 1"), 1);
}

}  // namespace
