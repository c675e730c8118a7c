// The full-screen slots of both networks (app-open, interstitial, rewarded, rewarded interstitial):
// loads and their retry delays, availability, shows and their close callbacks.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "SlotTest.h"
#include "ads/slots/AOAAdmob.h"
#include "ads/slots/AOAMax.h"
#include "ads/slots/InterstitialAdmob.h"
#include "ads/slots/InterstitialMax.h"
#include "ads/slots/RewardedInterstitialAdmob.h"
#include "ads/slots/RewardedVideoAdmob.h"
#include "ads/slots/RewardedVideoMax.h"

namespace {

using namespace vyn::api::ads;
using fake_ads::FakeMaxSdk;
using slot_test::SlotTest;
namespace max = platform::max;

// Declared ahead because Case names the fixture in its factory signature, while the fixture itself
// derives from WithParamInterface<Case> and needs Case first.
class FullScreen;

// Drives one full-screen slot through its SDK, whatever its network and format.
class Driver {
public:
    virtual ~Driver() = default;
    virtual AdSlot& Slot() = 0;
    // A load runs (after its delay) and answers with an ad.
    virtual void Load() = 0;
    virtual void Show(std::function<void()> close) = 0;
    // Whether the SDK was asked to show.
    virtual int SdkShows() const = 0;
    // This and the three calls below play the SDK's part and report on the current show. A report
    // can take effect on a later main-thread pass, so the tests call Settle() before they check
    // it.
    virtual void Display() = 0;
    virtual void Close() = 0;
    virtual void FailShow() = 0;
    virtual void Earn() = 0;
};

struct Case {
    std::string name;
    AdSlotFormat format;
    bool rewarded;
    std::function<std::unique_ptr<Driver>(FullScreen&)> make;
};

void PrintTo(const Case& c, std::ostream* os) {
    *os << c.name;
}

// The drivers are not subclasses of the fixture, so it gives them public ways to the clock, the
// main-thread passes and the two fake SDKs.
class FullScreen : public SlotTest, public testing::WithParamInterface<Case> {
public:
    void Wait(double seconds) { Advance(seconds); }
    void Drain() { Settle(); }
    using SlotTest::maxSdk;
    using SlotTest::mobileAds;
};

// S is the slot class and Ad the fake its loads are filled with. The driver keeps its own
// reference to the ad, so it can still send reports after the slot has let go of it.
template <class S, class Ad>
class AdmobDriver final : public Driver {
public:
    explicit AdmobDriver(FullScreen& test) : test_(test), slot_(std::make_unique<S>("unit-1", true)) {}
    AdSlot& Slot() override { return *slot_; }
    void Load() override {
        // A slot that loads by itself may already have a load scheduled; the others have to be
        // asked.
        if (!slot_->IsRequesting()) slot_->Request();
        // With no failure so far the delay before a load is 1 second, so 1.2 seconds gets past it
        // with a little room.
        test_.Wait(1.2);
        // The cast is unchecked, so Ad must be the fake that this slot's load creates. The wait
        // has to come first, because back() needs a load that has started.
        ad_ = std::static_pointer_cast<Ad>(test_.mobileAds->loads.back().fill());
        test_.Drain();
    }
    void Show(std::function<void()> close) override {
        // Chosen at compile time: a Show that takes a reward callback gets it before the close
        // callback. The other branch is discarded, so a slot type needs just one of the two forms.
        if constexpr (requires { slot_->Show("p", close, close); }) {
            slot_->Show(
                "p", [this] { rewards.push_back("reward"); }, std::move(close));
        } else {
            slot_->Show("p", std::move(close));
        }
    }
    int SdkShows() const override { return ad_ ? ad_->shows : 0; }
    // Close() and FailShow(), like this one, dereference ad_, so Load() must have run first.
    void Display() override { ad_->Showed(); }
    void Close() override { ad_->Dismiss(); }
    void FailShow() override { ad_->FailToShow(); }
    void Earn() override {
        // For fakes without an Earn() this does nothing, which lets one test body call it for
        // rewarded and unrewarded formats alike.
        if constexpr (requires { ad_->Earn(); }) ad_->Earn();
    }

    std::vector<std::string> rewards;

private:
    FullScreen& test_;
    std::unique_ptr<S> slot_;
    std::shared_ptr<Ad> ad_;
};

// MAX reports through one set of events per format, with the unit identifier as an argument. The
// driver therefore raises events for "unit-1" on its slot's set and has no ad to keep.
template <class S>
class MaxDriver final : public Driver {
public:
    MaxDriver(FullScreen& test, max::FullScreenAdCallbacks& (*events)(max::MaxSdkCallbacks&))
        : test_(test), slot_(std::make_unique<S>("unit-1", true)), events_(events(test.maxSdk->callbacks)) {}
    AdSlot& Slot() override { return *slot_; }
    void Load() override {
        if (!slot_->IsRequesting()) slot_->Request();
        test_.Wait(1.2);
        test_.maxSdk->ready.insert("unit-1");
        events_.OnAdLoadedEvent.Raise("unit-1", FakeMaxSdk::Info("unit-1"));
        test_.Drain();
    }
    void Show(std::function<void()> close) override {
        if constexpr (requires { slot_->Show("p", close, close); }) {
            slot_->Show(
                "p", [] {}, std::move(close));
        } else {
            slot_->Show("p", std::move(close));
        }
    }
    // The fake records calls as text such as "ShowInterstitial inter-2 ...", so shows are counted
    // by prefix. The unit is not checked, which is enough while a test has one slot.
    int SdkShows() const override {
        int shows = 0;
        for (const auto& call : test_.maxSdk->calls)
            shows += call.starts_with("Show") ? 1 : 0;
        return shows;
    }
    void Display() override { events_.OnAdDisplayedEvent.Raise("unit-1", FakeMaxSdk::Info("unit-1")); }
    void Close() override { events_.OnAdHiddenEvent.Raise("unit-1", FakeMaxSdk::Info("unit-1")); }
    void FailShow() override {
        events_.OnAdDisplayFailedEvent.Raise("unit-1", FakeMaxSdk::Error(), FakeMaxSdk::Info("unit-1"));
    }
    // Raised on the Rewarded set whatever the slot's format. For an app-open or interstitial slot
    // it is a report on another format's set that bears its unit identifier, and it must not
    // disturb the show.
    void Earn() override {
        test_.maxSdk->callbacks.Rewarded.OnAdReceivedRewardEvent.Raise("unit-1", max::Reward{"coins", 1},
                                                                       FakeMaxSdk::Info("unit-1"));
    }

private:
    FullScreen& test_;
    std::unique_ptr<S> slot_;
    max::FullScreenAdCallbacks& events_;
};

// Pairs each slot class with its fake ad or event set. The names become part of the test names, so
// GoogleTest needs them unique.
std::vector<Case> Cases() {
    using fake_ads::FakeAppOpenAd;
    using fake_ads::FakeInterstitialAd;
    using fake_ads::FakeRewardedAd;
    using fake_ads::FakeRewardedInterstitialAd;
    return {
        {"AOAAdmob", AdSlotFormat::AOA, false,
         [](FullScreen& t) { return std::make_unique<AdmobDriver<AOAAdmob, FakeAppOpenAd>>(t); }},
        {"InterstitialAdmob", AdSlotFormat::Inter, false,
         [](FullScreen& t) {
             return std::make_unique<AdmobDriver<InterstitialAdmob, FakeInterstitialAd>>(t);
         }},
        {"RewardedVideoAdmob", AdSlotFormat::Reward, true,
         [](FullScreen& t) { return std::make_unique<AdmobDriver<RewardedVideoAdmob, FakeRewardedAd>>(t); }},
        {"RewardedInterstitialAdmob", AdSlotFormat::RewardInter, true,
         [](FullScreen& t) {
             return std::make_unique<AdmobDriver<RewardedInterstitialAdmob, FakeRewardedInterstitialAd>>(t);
         }},
        {"AOAMax", AdSlotFormat::AOA, false,
         [](FullScreen& t) {
             // The explicit return type matters: a deduced one would drop the reference and return
             // a copy, which would neither match the function pointer nor reach the slot's events.
             return std::make_unique<MaxDriver<AOAMax>>(
                 t, [](max::MaxSdkCallbacks& c) -> max::FullScreenAdCallbacks& { return c.AppOpen; });
         }},
        {"InterstitialMax", AdSlotFormat::Inter, false,
         [](FullScreen& t) {
             return std::make_unique<MaxDriver<InterstitialMax>>(
                 t, [](max::MaxSdkCallbacks& c) -> max::FullScreenAdCallbacks& { return c.Interstitial; });
         }},
        {"RewardedVideoMax", AdSlotFormat::Reward, true,
         [](FullScreen& t) {
             return std::make_unique<MaxDriver<RewardedVideoMax>>(
                 t, [](max::MaxSdkCallbacks& c) -> max::FullScreenAdCallbacks& { return c.Rewarded; });
         }},
    };
}

TEST_P(FullScreen, AFailedShowReportsTheFailureThenRunsTheCloseCallbackOnce) {
    auto driver = GetParam().make(*this);
    AdSlot& slot = driver->Slot();
    Watch(slot);
    driver->Load();
    int closes = 0;
    // Writes into the same journal that Watch() fills, so the order of report and callback can be
    // compared.
    driver->Show([&] { ++closes, journal.push_back("close"); });
    ASSERT_EQ(driver->SdkShows(), 1);
    driver->FailShow();
    Settle();
    ASSERT_EQ(closes, 1);
    const auto failure = std::find_if(journal.begin(), journal.end(), [](const std::string& line) {
        return line.starts_with("failedToShow");
    });
    ASSERT_NE(failure, journal.end());
    // The space after the format keeps a format whose name merely begins with the expected one
    // from matching.
    EXPECT_TRUE(failure->starts_with(fmt::format("failedToShow {0} ", ToString(GetParam().format))))
        << *failure;
    // Compares indices: a failure at 1 and "close" at 2 give 1 < 2. A missing "close" would give
    // the journal's size and pass too, which is why closes is asserted first.
    EXPECT_LT(failure - journal.begin(),
              std::find(journal.begin(), journal.end(), "close") - journal.begin());

    // The SDK repeats the end of the show: nothing more runs.
    driver->FailShow();
    driver->Close();
    Settle();
    EXPECT_EQ(closes, 1);
    EXPECT_EQ(std::count_if(journal.begin(), journal.end(),
                            [](const std::string& line) { return line.starts_with("failedToShow"); }),
              1);
    // The next load follows as after a failure.
    if (slot.AutoRequest()) {
        EXPECT_TRUE(slot.IsRequesting());
    } else {
        // Without auto-request the slot asks its owner for the next load instead; false says that
        // the show failed, and p is its placement.
        EXPECT_EQ(Seen("newRequest false p"), 1);
    }
}

// Even slots that load by themselves are empty here, because no time has passed since their
// creation. The callback must run inside Show() itself, or the caller would wait for a close that
// cannot come.
TEST_P(FullScreen, AShowWithNothingLoadedRunsTheCallbackAtOnceWithoutAFailure) {
    auto driver = GetParam().make(*this);
    Watch(driver->Slot());
    int closes = 0;
    driver->Show([&] { ++closes; });
    EXPECT_EQ(closes, 1);  // before any frame ran
    Settle();
    EXPECT_EQ(closes, 1);
    EXPECT_EQ(driver->SdkShows(), 0);
    for (const auto& line : journal)
        EXPECT_FALSE(line.starts_with("failedToShow")) << line;
}

// The reports are raised before a single Settle(), so the slot has to drop the duplicates by its
// own record of the show. The close comes before the failure, so the show counts as closed.
TEST_P(FullScreen, RepeatedReportsOfAShowCountOnceAndTheCloseCallbackRunsOnce) {
    auto driver = GetParam().make(*this);
    AdSlot& slot = driver->Slot();
    Watch(slot);
    driver->Load();
    int closes = 0;
    driver->Show([&] { ++closes; });
    driver->Display();
    driver->Display();
    driver->Earn();
    driver->Earn();
    driver->Close();
    driver->Close();
    driver->FailShow();
    Settle();
    EXPECT_EQ(closes, 1);
    EXPECT_EQ(Seen("displayed"), 1);
    for (const auto& line : journal)
        EXPECT_FALSE(line.starts_with("failedToShow")) << line;
    if (slot.AutoRequest()) {
        EXPECT_TRUE(slot.IsRequesting());
    } else {
        EXPECT_EQ(Seen("newRequest true p"), 1);
    }
}

// The slot must not overwrite the first callback with the second. The refused show is answered
// inside Show(), while the first waits for the SDK's close.
TEST_P(FullScreen, AShowAskedForDuringAShowAnswersAtOnceAndKeepsTheFirstShowsCallback) {
    auto driver = GetParam().make(*this);
    driver->Load();
    std::vector<std::string> order;
    driver->Show([&] { order.push_back("first"); });
    maxSdk->ready.insert("unit-1");  // a MAX SDK that says ready again while showing
    // With the unit marked ready, availability cannot be what turns this show down; the slot has
    // to know that one is under way.
    driver->Show([&] { order.push_back("second"); });
    EXPECT_EQ(order, std::vector<std::string>{"second"});
    driver->Close();
    Settle();
    EXPECT_EQ(order, (std::vector<std::string>{"second", "first"}));
}

INSTANTIATE_TEST_SUITE_P(Slots, FullScreen, testing::ValuesIn(Cases()),
                         [](const testing::TestParamInfo<Case>& info) { return info.param.name; });

class FullScreenSlot : public SlotTest {};

// The wait is 2 to the power of the failures in a row, capped at 64 seconds: 3 failures give 8, 6
// give 64, and 7 still give 64 instead of 128. Seven loads fail and the eighth is left for the
// success part.
TEST_F(FullScreenSlot, TheRetryDelayGrowsWithFailuresInARowUpTo64SecondsAndFallsBackAfterASuccess) {
    InterstitialAdmob slot("inter-1", true);
    slot.SetAutoRequest(true);
    // The wait before each load: the first, then after 1, 2, ... failures in a row.
    const std::vector<double> waits = {1, 2, 4, 8, 16, 32, 64, 64};
    double answeredAt = engine::Time::realtimeAsDouble();
    slot.Request();
    for (size_t attempt = 0; attempt < waits.size(); ++attempt) {
        const size_t before = mobileAds->loads.size();
        // Runs up to one second past the expected wait. The assertion also guards loads.back()
        // below, which would otherwise be the previous load.
        ASSERT_TRUE(RunUntil([&] { return mobileAds->loads.size() > before; }, waits[attempt] + 1))
            << attempt;
        const double waited = mobileAds->loads.back().at - answeredAt;
        EXPECT_GE(waited, waits[attempt]) << "attempt " << attempt;
        EXPECT_LT(waited, waits[attempt] + 0.2) << "attempt " << attempt;
        EXPECT_EQ(slot.RetryCount(), static_cast<int>(attempt));
        if (attempt + 1 < waits.size()) {
            answeredAt = engine::Time::realtimeAsDouble();
            mobileAds->loads.back().fail();
        }
    }
    EXPECT_TRUE(log_.Contains("[Ads.Admob.Inter] Request after 1s, retry=0"));
    EXPECT_TRUE(log_.Contains("[Ads.Admob.Inter] Request after 64s, retry=7"));

    mobileAds->loads.back().fill();
    Settle();
    EXPECT_EQ(slot.RetryCount(), 0);
    EXPECT_FALSE(slot.IsRequesting());
    EXPECT_FLOAT_EQ(slot.RetryDelayTime(), 1);
    answeredAt = engine::Time::realtimeAsDouble();
    slot.Request();
    const size_t before = mobileAds->loads.size();
    ASSERT_TRUE(RunUntil([&] { return mobileAds->loads.size() > before; }, 2));
    // A wait of 2 seconds, the delay after one failure, would break this bound; the success put
    // the count back to zero.
    EXPECT_LT(mobileAds->loads.back().at - answeredAt, 1.2);
}

TEST_F(FullScreenSlot, ARequestWhileALoadIsScheduledOrRunningDoesNothing) {
    InterstitialAdmob admob("inter-1", false);
    InterstitialMax max("inter-2", false);
    for (AdSlot* slot : std::initializer_list<AdSlot*>{&admob, &max}) {
        slot->Request();
        slot->Request();  // scheduled
    }
    Advance(1.2);
    for (AdSlot* slot : std::initializer_list<AdSlot*>{&admob, &max})
        slot->Request();  // running
    // No answer is given, so the loads stay open. The 3 seconds are longer than the delay after
    // which a second load would show up.
    Advance(3);
    EXPECT_EQ(mobileAds->loads.size(), 1u);
    EXPECT_EQ(maxSdk->Count("LoadInterstitial inter-2"), 1);
    EXPECT_TRUE(admob.IsRequesting());
    EXPECT_TRUE(max.IsRequesting());
}

// IsAvailable() is not a plain query: on an empty slot with auto-request on it also starts a load.
// Asking three times before the delay ends must not schedule three.
TEST_F(FullScreenSlot, AskingAnEmptyAutoRequestingSlotStartsExactlyOneLoad) {
    InterstitialAdmob admob("inter-1", false);
    InterstitialMax max("inter-2", false);
    EXPECT_FALSE(admob.IsAvailable());  // not auto-requesting: asking loads nothing
    admob.SetAutoRequest(true);
    max.SetAutoRequest(true);
    for (int i = 0; i < 3; ++i) {
        EXPECT_FALSE(admob.IsAvailable());
        EXPECT_FALSE(max.IsAvailable());
    }
    Advance(3);
    EXPECT_EQ(mobileAds->loads.size(), 1u);
    EXPECT_EQ(maxSdk->Count("LoadInterstitial inter-2"), 1);
}

// The six slots get the same second argument, so the type decides: app-open slots and the rewarded
// interstitial start alone, while interstitial and rewarded slots wait to be asked. 1.5 seconds
// gets past the first delay.
TEST_F(FullScreenSlot, AppOpenAndRewardedInterstitialSlotsLoadByThemselvesFromTheirCreation) {
    AOAAdmob aoa("aoa-1", false);
    RewardedInterstitialAdmob rewardInter("ri-1", false);
    AOAMax aoaMax("aoa-2", false);
    InterstitialAdmob inter("inter-1", false);
    RewardedVideoAdmob reward("rw-1", false);
    RewardedVideoMax rewardMax("rw-2", false);
    Advance(1.5);
    std::vector<std::string> kinds;
    for (const auto& load : mobileAds->loads)
        kinds.push_back(load.kind + " " + load.unit);
    EXPECT_EQ(kinds, (std::vector<std::string>{"AppOpen aoa-1", "RewardedInterstitial ri-1"}));
    EXPECT_EQ(maxSdk->calls, std::vector<std::string>{"LoadAppOpenAd aoa-2"});
    EXPECT_TRUE(aoa.AutoRequest());
    EXPECT_FALSE(inter.AutoRequest());
}

// onAdSuccess is called when the ad closes, not when it loads. The Settle() after each close keeps
// the two networks' entries in a fixed order.
TEST_F(FullScreenSlot, AnInterstitialCloseReportsTheCloseBeforeTheCloseCallback) {
    InterstitialAdmob admob("inter-1", false);
    InterstitialMax max("inter-2", false);
    std::vector<std::string> order;
    admob.onAdSuccess = [&] { order.push_back("admob closed"); };
    max.onAdSuccess = [&] { order.push_back("max closed"); };
    admob.Request();
    max.Request();
    Advance(1.2);
    auto ad = std::static_pointer_cast<fake_ads::FakeInterstitialAd>(mobileAds->loads.back().fill());
    maxSdk->ready.insert("inter-2");
    maxSdk->callbacks.Interstitial.OnAdLoadedEvent.Raise("inter-2", FakeMaxSdk::Info("inter-2"));
    Settle();
    admob.Show("p", [&] { order.push_back("admob callback"); });
    max.Show("p", [&] { order.push_back("max callback"); });
    EXPECT_EQ(maxSdk->Count("ShowInterstitial inter-2 "), 1);
    ad->Dismiss();
    Settle();
    maxSdk->callbacks.Interstitial.OnAdHiddenEvent.Raise("inter-2", FakeMaxSdk::Info("inter-2"));
    Settle();
    EXPECT_EQ(order,
              (std::vector<std::string>{"admob closed", "admob callback", "max closed", "max callback"}));
}

TEST_F(FullScreenSlot, AnEarnedRewardRunsOncePerShowAndOnlyWhileItsShowIsUnderWay) {
    RewardedVideoAdmob admob("rw-1", false);
    RewardedVideoMax max("rw-2", false);
    int admobRewards = 0, maxRewards = 0, closes = 0;
    admob.Request();
    max.Request();
    Advance(1.2);
    auto ad = std::static_pointer_cast<fake_ads::FakeRewardedAd>(mobileAds->loads.back().fill());
    maxSdk->ready.insert("rw-2");
    maxSdk->callbacks.Rewarded.OnAdLoadedEvent.Raise("rw-2", FakeMaxSdk::Info("rw-2"));
    Settle();
    admob.Show(
        "p", [&] { ++admobRewards; }, [&] { ++closes; });
    max.Show(
        "p", [&] { ++maxRewards; }, [&] { ++closes; });
    ad->Earn();
    ad->Earn();
    // Here max names the namespace although a local variable max is in scope, because a lookup
    // before :: ignores variables.
    const max::Reward reward{"coins", 1};
    maxSdk->callbacks.Rewarded.OnAdReceivedRewardEvent.Raise("rw-2", reward, FakeMaxSdk::Info("rw-2"));
    maxSdk->callbacks.Rewarded.OnAdReceivedRewardEvent.Raise("rw-2", reward, FakeMaxSdk::Info("rw-2"));
    Settle();
    EXPECT_EQ(admobRewards, 1);
    EXPECT_EQ(maxRewards, 1);

    // A new show, closed without a reward: a reward reported after the close gives nothing.
    admob.Request();
    max.Request();
    Advance(1.2);
    ad->Dismiss();
    maxSdk->callbacks.Rewarded.OnAdHiddenEvent.Raise("rw-2", FakeMaxSdk::Info("rw-2"));
    Settle();
    auto second = std::static_pointer_cast<fake_ads::FakeRewardedAd>(mobileAds->loads.back().fill());
    maxSdk->ready.insert("rw-2");
    maxSdk->callbacks.Rewarded.OnAdLoadedEvent.Raise("rw-2", FakeMaxSdk::Info("rw-2"));
    Settle();
    admob.Show(
        "p", [&] { ++admobRewards; }, [&] { ++closes; });
    max.Show(
        "p", [&] { ++maxRewards; }, [&] { ++closes; });
    second->Dismiss();
    maxSdk->callbacks.Rewarded.OnAdHiddenEvent.Raise("rw-2", FakeMaxSdk::Info("rw-2"));
    Settle();
    second->Earn();
    maxSdk->callbacks.Rewarded.OnAdReceivedRewardEvent.Raise("rw-2", reward, FakeMaxSdk::Info("rw-2"));
    Settle();
    EXPECT_EQ(admobRewards, 1);
    EXPECT_EQ(maxRewards, 1);
    EXPECT_EQ(closes, 4);
}

TEST_F(FullScreenSlot, RevenueIsReportedOncePerShowWithTheSlotsFormatAndPlacement) {
    InterstitialAdmob admob("inter-1", false);
    InterstitialMax max("inter-2", false);
    std::vector<std::string> paid;
    admob.onAdPaid = [&](const platform::gma::AdValue& value, AdSlotFormat format,
                         const std::string& placement) {
        paid.push_back(fmt::format("admob {0} {1} {2}", value.value_micros(), ToString(format), placement));
    };
    max.onAdPaid = [&](const max::AdInfo& info, AdSlotFormat format, const std::string& placement) {
        paid.push_back(fmt::format("max {0} {1} {2}", info.Revenue, ToString(format), placement));
    };
    admob.Request();
    max.Request();
    Advance(1.2);
    auto ad = std::static_pointer_cast<fake_ads::FakeInterstitialAd>(mobileAds->loads.back().fill());
    maxSdk->ready.insert("inter-2");
    maxSdk->callbacks.Interstitial.OnAdLoadedEvent.Raise("inter-2", FakeMaxSdk::Info("inter-2"));
    // A payment reported before the show must be dropped. Its 0.5 differs from the 0.25 used
    // later, so a report that slipped through would be recognisable in paid.
    maxSdk->callbacks.Interstitial.OnAdRevenuePaidEvent.Raise("inter-2", FakeMaxSdk::Info("inter-2", 0.5));
    Settle();
    EXPECT_TRUE(paid.empty());  // nothing shown yet
    admob.Show("level_end", [] {});
    max.Show("level_end", [] {});
    // Each network reports its payment twice, and one entry apiece must remain. The amounts pass
    // through as given: 1500 micros stays 1500.
    for (int i = 0; i < 2; ++i) {
        ad->Pay(1500);
        maxSdk->callbacks.Interstitial.OnAdRevenuePaidEvent.Raise("inter-2",
                                                                  FakeMaxSdk::Info("inter-2", 0.25));
    }
    Settle();
    EXPECT_EQ(paid, (std::vector<std::string>{"admob 1500 Inter level_end", "max 0.25 Inter level_end"}));
}

TEST_F(FullScreenSlot, ASlotWithoutAUnitIdentifierReportsItAndNeverLoads) {
    InterstitialAdmob admob("", true);
    AOAMax aoa("", true);
    admob.SetAutoRequest(true);
    admob.Request();
    EXPECT_FALSE(admob.IsAvailable());
    Advance(3);
    EXPECT_TRUE(mobileAds->loads.empty());
    EXPECT_TRUE(maxSdk->calls.empty());
    EXPECT_FALSE(admob.IsRequesting());
    EXPECT_TRUE(log_.Contains("[Ads.Admob.Inter] slot id was empty!"));
    // The app-open slot is never asked in this test, so its message comes from what it does by
    // itself.
    EXPECT_TRUE(log_.Contains("[Ads.Max.AOA] slot id was empty!"));
}

}  // namespace
