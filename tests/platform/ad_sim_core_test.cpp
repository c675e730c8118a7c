/*
 * Checks how AdSimCore delivers callbacks, injects faults into them, draws random outcomes and
 * runs its cards and boxes. Most tests queue callbacks with Deliver, move a manual clock with
 * Advance, and then compare calls_ and the journal's fault records with what should have come.
 * Pausing the application or destroying an ad between those two steps decides whether a callback
 * is held, dropped or sent anyway by a fault. The last test leaves the core on real time and calls
 * it from the test's thread while deliveries run.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <future>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "SimTest.h"
#include "platform/ads/sim/AdSimCore.h"

using platform::sim::AdFault;
using platform::sim::AdSimCore;
using platform::sim::AdSimSettings;

namespace {

using namespace std::chrono_literals;

// The name selects both the settings file adsim.json and the journal adsim.jsonl, which the tests
// write and remove by literal name, so the three must change together.
constexpr std::string_view kNetwork = "adsim";

// Time moves only through Advance with these settings, and the fixed seed makes the draws repeat
// from run to run.
AdSimSettings Manual(std::uint64_t seed = 7) {
    AdSimSettings settings;
    settings.manual = true;
    settings.seed = seed;
    settings.overlay = false;
    return settings;
}

// The journal's fault records, as (fault, callback).
std::vector<std::pair<std::string, std::string>> Faults() {
    std::vector<std::pair<std::string, std::string>> faults;
    // Indexing a const json with a missing key is undefined, so "fault" and "callback" are read
    // only from fault records; value() turns a record without an event into an empty string, which
    // is skipped.
    for (const nlohmann::json& record : platform::sim::ReadJournal(kNetwork))
        if (record.value("event", "") == "fault") faults.emplace_back(record["fault"], record["callback"]);
    return faults;
}

// Each test creates its core as a local, so the core is gone before calls_, which the queued
// callbacks reach through `this`.
class AdSimCoreTest : public sim_test::SimTest {
protected:
    // Delivers a callback that appends `name` to `calls_` when it runs.
    void Send(AdSimCore& core, const std::string& name, bool terminal = false,
              AdSimCore::Alive alive = nullptr, AdSimCore::Duration delay = 1s) {
        // A null `alive` means the callback belongs to no ad that can be destroyed, so it is
        // delivered as if its ad were live; `terminal` marks the callback that ends a show.
        core.Deliver(
            delay, name,
            [this, name] {
                EXPECT_NE(std::this_thread::get_id(), main_) << "delivered on the simulator's thread";
                calls_.push_back(name);
            },
            std::move(alive), terminal);
    }

    // Set while the fixture is constructed, which gtest does on the same thread that runs the test
    // body.
    std::thread::id main_ = std::this_thread::get_id();
    std::vector<std::string> calls_;  // written on the simulator's thread, read after Advance
};

TEST_F(AdSimCoreTest, ACallbackComesOnTheSimulatorsThreadWhenItsDelayHasPassed) {
    AdSimCore core(kNetwork, Manual());
    Send(core, "OnAdLoaded", false, nullptr, 1500ms);
    // The due time is inclusive: at 1499 ms nothing has come, and one more millisecond reaches
    // 1500 and delivers.
    core.Advance(1499ms);
    EXPECT_TRUE(calls_.empty());
    core.Advance(1ms);
    EXPECT_EQ(calls_, std::vector<std::string>{"OnAdLoaded"});
    EXPECT_TRUE(Faults().empty());
}

TEST_F(AdSimCoreTest, EachForcedFaultDoesWhatItNamesAndIsJournaled) {
    struct Case {
        const char* what;
        AdFault fault;
        bool terminal;
        bool alive;
        bool paused;                     // the application is in the background when it is due
        std::vector<std::string> calls;  // after the due time and 50 ms more
        const char* journaled;           // the fault's name in the journal; null: nothing
    };
    // Each fault is paired with the state it needs: after-destroy gets an ad that is no longer
    // alive and while-paused gets a paused application, where without the fault the callback would
    // be dropped or held.
    const Case cases[] = {
        {"duplicate", AdFault::Duplicate, false, true, false, {"cb", "cb"}, "duplicate"},
        {"duplicate of the end of a show", AdFault::Duplicate, true, true, false, {"cb", "cb"}, "duplicate"},
        {"drop", AdFault::Drop, false, true, false, {}, "drop"},
        {"after destroy", AdFault::AfterDestroy, false, false, false, {"cb"}, "afterDestroy"},
        {"while paused", AdFault::WhilePaused, false, true, true, {"cb"}, "whilePaused"},
        {"no fault", AdFault::None, false, true, false, {"cb"}, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The cases share one data folder, so the last case's journal has to go, or Faults() would
        // return its record too and the size check of 1 would fail. On the first pass there is no
        // file, and remove() just returns false.
        std::filesystem::remove(SimFile("adsim.jsonl"));
        calls_.clear();
        AdSimCore core(kNetwork, Manual());
        core.ForceNextFault(c.fault);
        core.SetAppPaused(c.paused);
        Send(core, "cb", c.terminal, [alive = c.alive] { return alive; });
        core.Advance(1s);
        EXPECT_LE(calls_.size(), 1u) << "a duplicate comes a moment later, not at once";
        // The second copy of a duplicate falls due within these 50 ms, so the duplicate cases go
        // from at most one call to two here.
        core.Advance(50ms);
        EXPECT_EQ(calls_, c.calls);
        const auto faults = Faults();
        if (c.journaled) {
            ASSERT_EQ(faults.size(), 1u);
            EXPECT_EQ(faults[0], (std::pair<std::string, std::string>{c.journaled, "cb"}));
        } else {
            EXPECT_TRUE(faults.empty());
        }
    }
}

TEST_F(AdSimCoreTest, AForcedFaultWaitsForACallbackItCanBefall) {
    AdSimCore core(kNetwork, Manual());
    // A drop never takes the callback that ends a show: that one comes, the next other one goes.
    core.ForceNextFault(AdFault::Drop);
    // The forced drop passes over this terminal callback and stays armed, takes OnAdClicked, and
    // is then spent, so OnAdImpression comes through.
    Send(core, "OnAdDismissedFullScreenContent", true);
    Send(core, "OnAdClicked");
    Send(core, "OnAdImpression");
    core.Advance(1s);
    EXPECT_EQ(calls_, (std::vector<std::string>{"OnAdDismissedFullScreenContent", "OnAdImpression"}));

    // After-destroy waits for a callback of a destroyed ad.
    calls_.clear();
    core.ForceNextFault(AdFault::AfterDestroy);
    // "live" leaves the fault armed because its ad still exists. "gone" uses it up and is
    // delivered, and "gone again" then meets the normal rule for a destroyed ad and is dropped
    // without a record.
    Send(core, "live");
    Send(core, "gone", false, [] { return false; });
    Send(core, "gone again", false, [] { return false; });
    core.Advance(1s);
    EXPECT_EQ(calls_, (std::vector<std::string>{"live", "gone"}));
    // The journal is not removed between the two halves, so it holds the drop from the first and
    // the after-destroy from the second, in that order.
    EXPECT_EQ(Faults(), (std::vector<std::pair<std::string, std::string>>{{"drop", "OnAdClicked"},
                                                                          {"afterDestroy", "gone"}}));
}

TEST_F(AdSimCoreTest, TheFaultRatesDrawFaultsButNeverDropTheEndOfAShow) {
    AdSimSettings settings = Manual();
    // A rate of 1 makes the fault certain, so the outcome does not hang on the seed.
    settings.faults.drop = 1;
    AdSimCore core(kNetwork, settings);
    Send(core, "OnAdShowedFullScreenContent");
    Send(core, "OnAdDismissedFullScreenContent", true);
    core.Advance(1s);
    EXPECT_EQ(calls_, std::vector<std::string>{"OnAdDismissedFullScreenContent"});

    // Assigning a whole new value puts the rates not named here back to their defaults; with drop
    // still at 1 the impression below would never come.
    settings.faults = {.duplicate = 1};
    core.SetSettings(settings);
    calls_.clear();
    Send(core, "OnAdImpression");
    core.Advance(1s);
    core.Advance(50ms);
    EXPECT_EQ(calls_, (std::vector<std::string>{"OnAdImpression", "OnAdImpression"}));

    settings.faults = {.afterDestroy = 1};
    core.SetSettings(settings);
    calls_.clear();
    Send(core, "OnAdClicked", false, [] { return false; });
    core.Advance(1s);
    EXPECT_EQ(calls_, std::vector<std::string>{"OnAdClicked"});
}

TEST_F(AdSimCoreTest, ACallbackOfADestroyedAdIsDroppedSilently) {
    AdSimCore core(kNetwork, Manual());
    bool alive = true;
    // The check captures `alive` by reference, so what counts is its value when the callback falls
    // due, not when it was queued.
    Send(core, "OnAdClicked", false, [&alive] { return alive; });
    alive = false;  // destroyed before the callback is due
    core.Advance(1s);
    EXPECT_TRUE(calls_.empty());
    EXPECT_TRUE(Faults().empty());
    EXPECT_EQ(Problems(), 0);
}

TEST_F(AdSimCoreTest, CallbacksDueWhileThePauseAreHeldAndComeInOrderOnTheReturn) {
    AdSimCore core(kNetwork, Manual());
    core.SetAppPaused(true);
    Send(core, "first");
    Send(core, "second", true, nullptr, 2s);
    // Five seconds pass both due times, 1 s and 2 s, so both callbacks are held by the pause and
    // not merely early.
    core.Advance(5s);
    EXPECT_TRUE(calls_.empty());
    core.SetAppPaused(false);
    EXPECT_TRUE(calls_.empty()) << "delivered on the simulator's thread, at its next step";
    core.Advance();
    EXPECT_EQ(calls_, (std::vector<std::string>{"first", "second"}));

    // One destroyed meanwhile is dropped when it would have come.
    calls_.clear();
    bool alive = true;
    core.SetAppPaused(true);
    Send(core, "held", false, [&alive] { return alive; });
    core.Advance(1s);
    // The callback's due time passed while the ad was alive, yet it is still dropped, because the
    // state at the moment of delivery decides.
    alive = false;
    core.SetAppPaused(false);
    core.Advance();
    EXPECT_TRUE(calls_.empty());
}

TEST_F(AdSimCoreTest, ACallbackThatThrowsIsLoggedAndTheNextStillComes) {
    AdSimCore core(kNetwork, Manual());
    // An exception that left a thread's function would end the whole process, so the core has to
    // catch it around each callback. Both callbacks are due at 1 s, which shows that the rest of
    // the same step still runs.
    core.Deliver(
        1s, "OnAdLoaded", [] { throw std::runtime_error("listener failed"); }, nullptr);
    Send(core, "OnAdImpression");
    core.Advance(1s);
    EXPECT_EQ(calls_, std::vector<std::string>{"OnAdImpression"});
    EXPECT_TRUE(log_.Contains("listener failed"));
}

TEST_F(AdSimCoreTest, TheSameSeedMakesTheSameDecisionsAndTheRatesHold) {
    AdSimSettings settings = Manual(42);
    settings.fillRate = 0.5;
    settings.loadErrorRate = 0.25;
    AdSimCore first(kNetwork, settings);
    AdSimCore second(kNetwork, settings);
    int fills = 0;
    int errors = 0;
    for (int i = 0; i < 2000; ++i) {
        const bool fill = first.DrawFill();
        const bool error = first.DrawLoadError();
        // Both cores make the same draws in the same order, so equal seeds must give equal answers
        // in each round.
        ASSERT_EQ(fill, second.DrawFill()) << i;
        ASSERT_EQ(error, second.DrawLoadError()) << i;
        fills += fill;
        errors += error;
    }
    // At a rate of 0.5, 2000 draws average 1000 fills with a standard deviation of about 22, and
    // at 0.25 they average 500 errors with about 19. A margin of 100 either way therefore catches
    // a wrong rate without being tight.
    EXPECT_GT(fills, 900);
    EXPECT_LT(fills, 1100);
    EXPECT_GT(errors, 400);
    EXPECT_LT(errors, 600);

    settings.fillRate = 1;
    settings.showFailureRate = 0;
    first.SetSettings(settings);
    for (int i = 0; i < 100; ++i) {
        ASSERT_TRUE(first.DrawFill());
        ASSERT_FALSE(first.DrawShowFailure());
    }
    settings.showFailureRate = 1;
    // The seed changes together with the rate, but at a rate of 1 the failure is certain whatever
    // the seed.
    settings.seed = 43;
    first.SetSettings(settings);
    EXPECT_TRUE(first.DrawShowFailure());
}

TEST_F(AdSimCoreTest, ACardEarnsItsRewardOnlyWhenTheCountdownRanOutBeforeTheClose) {
    struct Case {
        const char* what;
        bool rewarded;
        AdSimCore::Duration shown;  // before the close is pressed
        bool earned;
    };
    // Manual() leaves the ad's length at its default, and these cases rest on that being 5 s: 4999
    // ms earns nothing, exactly 5 s does. The last case shows that time alone is not enough on an
    // unrewarded card.
    const Case cases[] = {
        {"closed early", true, 4999ms, false},
        {"closed at the end", true, 5s, true},
        {"closed later", true, 30s, true},
        {"not rewarded", false, 30s, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        AdSimCore core(kNetwork, Manual());
        int closes = 0;
        bool earned = false;
        const std::uint64_t card = core.ShowCard("AdMob", "Rewarded", c.rewarded,
                                                 {.onClose =
                                                      [&](bool reward) {
                                                          ++closes;
                                                          earned = reward;
                                                      },
                                                  .onClick = nullptr});
        core.Advance(c.shown);
        EXPECT_TRUE(core.PressCardClose(card));
        // No Advance comes between the press and this check, so onClose must have run by the time
        // PressCardClose returns.
        EXPECT_EQ(closes, 1);
        EXPECT_EQ(earned, c.earned);
        EXPECT_FALSE(core.PressCardClose(card)) << "a card closes once";
        EXPECT_EQ(closes, 1);
    }
}

TEST_F(AdSimCoreTest, ACardClosesByItselfAfterTheAutoCloseTimeAndAClickKeepsItUp) {
    AdSimSettings settings = Manual();
    settings.autoCloseSeconds = 8;
    settings.overlay = true;
    AdSimCore core(kNetwork, settings);
    std::atomic<int> clicks = 0;
    std::atomic<int> closes = 0;
    std::atomic<bool> earned = false;
    const std::uint64_t card = core.ShowCard("AdMob", "Rewarded", true,
                                             {.onClose =
                                                  [&](bool reward) {
                                                      ++closes;
                                                      earned = reward;
                                                  },
                                              .onClick = [&] { ++clicks; }});
    EXPECT_TRUE(core.PressCardClick(card));
    EXPECT_EQ(clicks, 1);
    // The click above did not close the card or restart its time: 7999 ms is still short of the 8
    // s limit and the next millisecond reaches it.
    core.Advance(7999ms);
    EXPECT_EQ(closes, 0);
    core.Advance(1ms);
    EXPECT_EQ(closes, 1);
    // The automatic close comes at 8 s, after the 5 s countdown has run out, so it earns the
    // reward just as a press would.
    EXPECT_TRUE(earned);
    EXPECT_FALSE(core.PressCardClick(card));

    // Hidden by its simulator: no close is reported.
    const std::uint64_t hidden =
        core.ShowCard("AdMob", "Interstitial", false, {.onClose = [&](bool) { ++closes; }});
    core.HideCard(hidden);
    // Ten seconds go past the 8 s automatic close, so an unchanged count shows that hiding the
    // card also cancelled its timer.
    core.Advance(10s);
    EXPECT_EQ(closes, 1);
    EXPECT_FALSE(core.PressCardClose(hidden));
}

TEST_F(AdSimCoreTest, ABoxReportsClicksUntilItIsHidden) {
    for (const bool overlay : {false, true}) {
        SCOPED_TRACE(overlay);
        AdSimSettings settings = Manual();
        settings.overlay = overlay;
        AdSimCore core(kNetwork, settings);
        int clicks = 0;
        const std::uint64_t banner =
            core.ShowBox("AdMob", "Banner", false, true, 0, 1745, 1080, 175, [&] { ++clicks; });
        const std::uint64_t mrec = core.ShowBox("AdMob", "MRec", false, false, 10, 20, 300, 250, nullptr);
        EXPECT_NE(banner, mrec);
        EXPECT_TRUE(core.PressBoxClick(banner));
        // This box has no click handler: the press is still accepted and returns true, and
        // `clicks` stays at the 1 from the banner.
        EXPECT_TRUE(core.PressBoxClick(mrec));
        EXPECT_EQ(clicks, 1);
        core.HideBox(banner);
        EXPECT_FALSE(core.PressBoxClick(banner));
        EXPECT_EQ(clicks, 1);
    }
}

TEST_F(AdSimCoreTest, TheSettingsFileSetsEveryValueAndItsMistakesAreLogged) {
    EXPECT_EQ(AdSimSettings::Load(kNetwork).fillRate, 1.0) << "no file";
    WriteFile("adsim.json", R"({"seed": 7, "initSeconds": 2, "loadSeconds": 0.25, "fillRate": 0.8,
        "loadErrorRate": 0.1, "showFailureRate": 0.05, "adSeconds": 15, "autoCloseSeconds": 20,
        "appOpenExpiryHours": 1, "revenueUsd": 0.01, "overlay": false,
        "faults": {"duplicate": 0.1, "drop": 0.2, "afterDestroy": 0.3, "whilePaused": 0.4}})");
    AdSimSettings read = AdSimSettings::Load(kNetwork);
    EXPECT_EQ(read.seed, 7u);
    EXPECT_EQ(read.initSeconds, 2);
    EXPECT_EQ(read.loadSeconds, 0.25);
    EXPECT_EQ(read.fillRate, 0.8);
    EXPECT_EQ(read.loadErrorRate, 0.1);
    EXPECT_EQ(read.showFailureRate, 0.05);
    EXPECT_EQ(read.adSeconds, 15);
    EXPECT_EQ(read.autoCloseSeconds, 20);
    EXPECT_EQ(read.appOpenExpiryHours, 1);
    EXPECT_EQ(read.revenueUsd, 0.01);
    EXPECT_FALSE(read.overlay);
    EXPECT_EQ(read.faults.duplicate, 0.1);
    EXPECT_EQ(read.faults.drop, 0.2);
    EXPECT_EQ(read.faults.afterDestroy, 0.3);
    EXPECT_EQ(read.faults.whilePaused, 0.4);
    EXPECT_FALSE(read.manual);
    // Nothing cleared the log since the test began, so zero also covers the first Load, where the
    // missing file must not count as a problem.
    EXPECT_EQ(Problems(), 0);

    WriteFile("adsim.json", R"({"fillRate": 1.5, "loadSeconds": "1", "overlay": 1, "fillrate": 0.5,
        "faults": {"drop": -1, "twice": 1}})");
    read = AdSimSettings::Load(kNetwork);
    EXPECT_EQ(read.fillRate, 1.0);
    EXPECT_EQ(read.loadSeconds, 1.0);
    EXPECT_TRUE(read.overlay);
    EXPECT_EQ(read.faults.drop, 0);
    // The six are fillRate above 1, loadSeconds as text, overlay as a number, the unknown
    // "fillrate" (keys are case-sensitive), faults.drop below 0 and the unknown "faults.twice".
    EXPECT_EQ(Problems(), 6);
    EXPECT_TRUE(log_.Contains(R"("faults.drop" must be a number from 0 to 1; using 0)"));
    EXPECT_TRUE(log_.Contains(R"(unknown setting "faults.twice" ignored)"));
    EXPECT_TRUE(log_.Contains(R"(unknown setting "fillrate" ignored)"));

    log_.Clear();
    WriteFile("adsim.json", R"({"faults": [0.5]})");
    // The array's 0.5 must not end up in a rate by position; the whole value is refused and
    // duplicate keeps its default of 0.
    EXPECT_EQ(AdSimSettings::Load(kNetwork).faults.duplicate, 0);
    EXPECT_TRUE(log_.Contains(R"("faults" must be an object of settings; using the defaults)"));
}

// The simulator's thread delivers in real time while the test's thread changes its state.
class AdSimCoreThreadTest : public AdSimCoreTest {};

TEST_F(AdSimCoreThreadTest, CallsFromTheMainThreadWhileTheSimulatorsThreadDelivers) {
    // `manual` stays at its default of false, so deliveries follow real time and overlap the loop
    // below.
    AdSimSettings settings;
    settings.overlay = true;
    settings.faults = {.duplicate = 0.2, .drop = 0.2, .afterDestroy = 0.5, .whilePaused = 0.5};
    constexpr int kRounds = 200;
    std::atomic<int> terminals = 0;
    std::promise<void> done;
    AdSimCore core(kNetwork, settings);  // after what its callbacks touch: joined before they go
    for (int i = 0; i < kRounds; ++i) {
        // Delays run from 0 to 9950 microseconds in steps of 50. The ad counts as destroyed when i
        // is a multiple of 3, which gives the after-destroy rate something to act on.
        core.Deliver(
            std::chrono::microseconds(i * 50), "OnAdImpression", [] {}, [i] { return i % 3 != 0; });
        core.Deliver(
            std::chrono::microseconds(i * 50), "OnAdDismissedFullScreenContent",
            [&] {
                // Duplicates can push the count past kRounds. Comparing with == lets just one
                // callback set the promise, as a second set_value would throw.
                if (++terminals == kRounds) done.set_value();
            },
            nullptr, true);
        core.SetAppPaused(i % 2 == 0);
        core.ForceNextFault(i % 5 == 0 ? AdFault::Duplicate : AdFault::None);
        (void)core.DrawFill();
        // The card has no handlers at all, so closing it also covers an empty onClose.
        const std::uint64_t card = core.ShowCard("AdMob", "Interstitial", false, {});
        core.PressCardClose(card);
        core.Journal({{"event", "round"}, {"round", i}});
    }
    // Callbacks held by a pause come only after the return, so the wait below needs this. With 200
    // rounds the last one, i = 199, has already unpaused; the call keeps that true for other
    // values of kRounds.
    core.SetAppPaused(false);
    // The time limit turns a lost end of a show into a failure instead of a test that hangs.
    ASSERT_EQ(done.get_future().wait_for(30s), std::future_status::ready);
    EXPECT_GE(terminals.load(), kRounds) << "every end of a show comes, held or not";
}

}  // namespace
