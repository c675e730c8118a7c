/*
 * Drives the simulated MAX ad SDK through its public calls and checks what comes back. A test
 * usually builds a simulator on a manual clock, calls load, show or create functions, and then
 * moves time with Advance so that the answers fall due. Results are read in three ways: the events
 * a Recorder collected, the simulator's own state queries, and the journal records read back from
 * disk. Events arrive on a thread other than the test's, so the Recorder locks its list. Journal
 * checks depend on starting without old records, so loops that count records delete the journal
 * file before each case.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <fstream>
#include <memory>
#include <mutex>
#include <nlohmann/json.hpp>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "SimTest.h"
#include "engine/core/Application.h"
#include "platform/ads/max/sim/MaxSdkSim.h"

using platform::max::AdInfo;
using platform::max::AdViewPosition;
using platform::max::ErrorCode;
using platform::max::ErrorInfo;
using platform::max::MaxSdk;
using platform::max::Reward;
using platform::sim::AdFault;
using platform::sim::MaxSdkSim;
using platform::sim::MaxSdkSimSettings;

namespace {

using namespace std::chrono_literals;

// The journal and the mediation debugger are expected to show just the last four characters, WXYZ.
// If the ending changes, the "…WXYZ" expectations in the tests must change with it.
constexpr char kKey[] = "sdk-key-0123456789abcdefWXYZ";

// One event as a handler saw it.
struct Seen {
    std::string name;  // "Interstitial.OnAdLoadedEvent"
    std::string unit;
    // The payload fields stay default-constructed when an event does not carry them: a load
    // failure fills error but not info, a display failure fills both, and reward is filled by the
    // reward event alone.
    AdInfo info;
    ErrorInfo error;
    Reward reward;
    // Set by Recorder::Add to the thread that ran the handler, so tests can check that events are
    // not raised on the test's own thread.
    std::thread::id thread;
};

// Subscribes to every event of the simulator and keeps what it raised, in order.
class Recorder {
public:
    // Keeps a reference to the SDK's callbacks, so the SDK must outlive the recorder; tests get
    // this by declaring the recorder after the simulator. Events raised before construction are
    // missed, which tests use on purpose to leave start-up and load events out of their
    // expectations.
    explicit Recorder(MaxSdk& sdk) : callbacks_(sdk.Callbacks()) {
        // This token must stay the first in tokens_, because the destructor unsubscribes the
        // initialisation handler through tokens_[0].
        tokens_.push_back(callbacks_.OnSdkInitializedEvent.Subscribe(
            [this](const platform::max::SdkConfiguration& configuration) {
                configuration_ = configuration;
                Add({.name = "OnSdkInitializedEvent"});
            }));
        FullScreen("AppOpen", callbacks_.AppOpen);
        FullScreen("Interstitial", callbacks_.Interstitial);
        FullScreen("Rewarded", callbacks_.Rewarded);
        View("Banner", callbacks_.Banner);
        View("MRec", callbacks_.MRec);
        rewardToken_ = callbacks_.Rewarded.OnAdReceivedRewardEvent.Subscribe([this](const std::string& unit,
                                                                                    const Reward& reward,
                                                                                    const AdInfo& info) {
            Add({.name = "Rewarded.OnAdReceivedRewardEvent", .unit = unit, .info = info, .reward = reward});
        });
    }
    // The handlers capture this, so each subscription has to be removed before the members they
    // write to are destroyed. The initialisation and reward events are undone by token, and those
    // subscribed through Watch by their stored closures.
    ~Recorder() {
        callbacks_.OnSdkInitializedEvent.Unsubscribe(tokens_[0]);
        callbacks_.Rewarded.OnAdReceivedRewardEvent.Unsubscribe(rewardToken_);
        for (const auto& unsubscribe : unsubscribes_)
            unsubscribe();
    }
    Recorder(const Recorder&) = delete;
    Recorder& operator=(const Recorder&) = delete;

    // Returns a copy made under the lock, so a test can index and loop over it while the simulator
    // thread may still be adding. Two calls are two snapshots and can differ if time was advanced
    // in between.
    std::vector<Seen> seen() const {
        std::lock_guard lock(mutex_);
        return seen_;
    }
    // The names of the events seen, with their units: "Interstitial.OnAdLoadedEvent A".
    std::vector<std::string> names() const {
        std::vector<std::string> names;
        // Works on the copy from seen() rather than locking here: the mutex is not recursive, so
        // holding it around that call would deadlock. An event without a unit gives the bare name,
        // such as "OnSdkInitializedEvent", with no trailing space.
        for (const Seen& s : seen())
            names.push_back(s.unit.empty() ? s.name : s.name + " " + s.unit);
        return names;
    }
    void Clear() {
        std::lock_guard lock(mutex_);
        seen_.clear();
    }
    platform::max::SdkConfiguration configuration() const {
        std::lock_guard lock(mutex_);
        return configuration_;
    }

private:
    // Runs on whichever thread raises the event, so the thread id has to be taken here and not by
    // a reader. Callers leave the thread field unset because it is overwritten.
    void Add(Seen seen) {
        seen.thread = std::this_thread::get_id();
        std::lock_guard lock(mutex_);
        seen_.push_back(std::move(seen));
    }
    // Subscribes a handler and stores the matching undo step. The events have different handler
    // signatures and so different types; wrapping the undo in a std::function<void()> lets one
    // list hold them all. The event is captured by reference and must still exist when the
    // destructor runs the list.
    template <class Event, class Handler>
    void Watch(Event& event, Handler handler) {
        const auto token = event.Subscribe(std::move(handler));
        unsubscribes_.push_back([&event, token] { event.Unsubscribe(token); });
    }
    void FullScreen(std::string prefix, platform::max::FullScreenAdCallbacks& events) {
        // Makes handlers for the events that share the signature (unit, info). The returned lambda
        // owns its full name, for example "Interstitial" + "." + "OnAdLoadedEvent", so it does not
        // depend on this function's locals after FullScreen returns.
        const auto unitEvent = [this, prefix](const char* name) {
            return [this, name = prefix + "." + name](const std::string& unit, const AdInfo& info) {
                Add({.name = name, .unit = unit, .info = info});
            };
        };
        Watch(events.OnAdLoadedEvent, unitEvent("OnAdLoadedEvent"));
        Watch(events.OnAdDisplayedEvent, unitEvent("OnAdDisplayedEvent"));
        Watch(events.OnAdClickedEvent, unitEvent("OnAdClickedEvent"));
        Watch(events.OnAdHiddenEvent, unitEvent("OnAdHiddenEvent"));
        Watch(events.OnAdRevenuePaidEvent, unitEvent("OnAdRevenuePaidEvent"));
        // The two failure events have their own signatures, so they cannot use unitEvent: a load
        // failure brings an error and no ad info, a display failure brings both.
        Watch(events.OnAdLoadFailedEvent, [this, name = prefix + ".OnAdLoadFailedEvent"](
                                              const std::string& unit, const ErrorInfo& error) {
            Add({.name = name, .unit = unit, .error = error});
        });
        Watch(events.OnAdDisplayFailedEvent,
              [this, name = prefix + ".OnAdDisplayFailedEvent"](const std::string& unit,
                                                                const ErrorInfo& error, const AdInfo& info) {
                  Add({.name = name, .unit = unit, .info = info, .error = error});
              });
    }
    // The counterpart of FullScreen for banners and MRecs. These have expanded and collapsed
    // events in place of displayed and hidden, and no display failure.
    void View(std::string prefix, platform::max::AdViewCallbacks& events) {
        const auto unitEvent = [this, prefix](const char* name) {
            return [this, name = prefix + "." + name](const std::string& unit, const AdInfo& info) {
                Add({.name = name, .unit = unit, .info = info});
            };
        };
        Watch(events.OnAdLoadedEvent, unitEvent("OnAdLoadedEvent"));
        Watch(events.OnAdClickedEvent, unitEvent("OnAdClickedEvent"));
        Watch(events.OnAdRevenuePaidEvent, unitEvent("OnAdRevenuePaidEvent"));
        Watch(events.OnAdExpandedEvent, unitEvent("OnAdExpandedEvent"));
        Watch(events.OnAdCollapsedEvent, unitEvent("OnAdCollapsedEvent"));
        Watch(events.OnAdLoadFailedEvent, [this, name = prefix + ".OnAdLoadFailedEvent"](
                                              const std::string& unit, const ErrorInfo& error) {
            Add({.name = name, .unit = unit, .error = error});
        });
    }

    platform::max::MaxSdkCallbacks& callbacks_;
    std::vector<std::uint64_t> tokens_;
    std::uint64_t rewardToken_ = 0;
    // Filled by Watch with one closure per subscription and run by the destructor.
    std::vector<std::function<void()>> unsubscribes_;
    // Guards seen_, which the simulator thread appends to while the test thread reads or clears
    // it. It is mutable because the const readers must lock it too.
    mutable std::mutex mutex_;
    std::vector<Seen> seen_;
    platform::max::SdkConfiguration configuration_;
};

using Names = std::vector<std::string>;

// Gives the tests a fixed 1080 x 1920 screen at 420 dpi, on which the pixel boxes and the device
// density of 420 / 160 = 2.625 rest. The destructor installs a null SDK, so a simulator that a
// test installed is not left in place for the next one.
class MaxSdkSimTest : public sim_test::SimTest {
protected:
    MaxSdkSimTest() { engine::Screen::Configure({.width = 1080, .height = 1920, .dpi = 420}); }
    ~MaxSdkSimTest() override { MaxSdk::Install(nullptr); }

    // On the test's clock, with the same decisions every run, nothing drawn.
    static MaxSdkSimSettings Manual(std::uint64_t seed = 7) {
        MaxSdkSimSettings settings;
        // With the manual clock, simulated time moves by the test's Advance calls, which is what
        // makes checks such as "nothing at 499 ms, answered at 500 ms" exact.
        settings.ads.manual = true;
        settings.ads.seed = seed;
        settings.ads.overlay = false;
        // Overrides the 2.625 of the configured screen with a round factor, so dp and pixels
        // convert without fractions: 320 dp is 640 px, and the 1080 px screen is 540 dp wide.
        settings.screenDensity = 2;
        return settings;
    }

    // A simulator that has started (its initialisation event already raised).
    static std::unique_ptr<MaxSdkSim> Started(const MaxSdkSimSettings& settings = Manual()) {
        // The simulator is owned by the caller and is not installed as the global SDK. Its journal
        // already holds "initialize" and "sdkInitialized" on return, so tests that compare the
        // whole journal must expect those two first.
        auto simulator = std::make_unique<MaxSdkSim>(settings);
        simulator->SetSdkKey(kKey);
        simulator->InitializeSdk();
        // One second covers the default start-up time. The check below makes a longer default fail
        // here, rather than as ignored loads later in a test.
        simulator->Advance(1s);
        EXPECT_TRUE(simulator->IsInitialized());
        return simulator;
    }

    // The journal's records without their times; only those of `events` when given.
    static std::vector<nlohmann::json> Journal(const std::vector<std::string>& events = {}) {
        std::vector<nlohmann::json> records;
        for (nlohmann::json record : platform::sim::ReadJournal(MaxSdkSim::kName)) {
            // The time differs from record to record, so it is dropped to allow comparing whole
            // records with ==. The loop variable is a copy, so erasing from it touches nothing
            // else.
            record.erase("time");
            // The result keeps the journal's order, not the order of the names in events. Asking
            // for {"bannerExtraParameter", "bannerBackgroundColor"} still returns the colour
            // record first if it was written first.
            if (events.empty() || std::find(events.begin(), events.end(), record["event"]) != events.end())
                records.push_back(record);
        }
        return records;
    }
    static std::vector<std::string> JournalEvents() {
        std::vector<std::string> events;
        for (const nlohmann::json& record : Journal())
            events.push_back(record["event"]);
        return events;
    }
    // The raw file, with the fields that Journal() strips, for checks that a string appears
    // nowhere in it. A file that cannot be opened gives an empty string.
    std::string JournalText() const {
        std::ifstream in(SimFile("max.jsonl"));
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }
};

TEST_F(MaxSdkSimTest, InitialisationTakesItsTimeAndRaisesTheConfigurationOnTheSimulatorsThread) {
    struct Case {
        const char* what;
        std::string key;
        std::vector<std::string> testDevices;
        bool testMode;
        bool keyError;
    };
    // The last two columns are expected results. Test mode is on with a test device, and also
    // without a key; a missing key logs one error, yet the SDK still finishes its start.
    const Case cases[] = {
        {"a key, no test devices", kKey, {}, false, false},
        {"a key and a test device", kKey, {"5d2c8f1e-4b7a-4c93-9e0d-a1f36b5c7e28"}, true, false},
        {"no key", "", {}, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The journal and the captured log outlive a loop pass, so both are emptied here;
        // otherwise the exact record and error counts below would include the previous case.
        std::filesystem::remove(SimFile("max.jsonl"));
        log_.Clear();
        MaxSdkSimSettings settings = Manual();
        settings.ads.initSeconds = 0.5;
        const auto simulator = MaxSdkSim::Install(settings);
        EXPECT_EQ(MaxSdk::Get(), simulator);
        Recorder recorder(*simulator);
        EXPECT_EQ(simulator->Version(), "12.6.1-sim");
        simulator->SetSdkKey(c.key);
        simulator->SetVerboseLogging(true);
        simulator->SetTestDeviceAdvertisingIdentifiers(c.testDevices);
        simulator->InitializeSdk();

        // Start-up is set to 0.5 s, so 499 ms stops one millisecond short and the next 1 ms lands
        // exactly on the due time. The pair shows that the start is neither early nor late.
        simulator->Advance(499ms);
        EXPECT_FALSE(simulator->IsInitialized());
        EXPECT_FALSE(simulator->GetSdkConfiguration().IsSuccessfullyInitialized);
        EXPECT_TRUE(recorder.seen().empty());
        simulator->Advance(1ms);
        EXPECT_TRUE(simulator->IsInitialized());
        // ASSERT rather than EXPECT, because the next line reads element 0 and must not run on an
        // empty list.
        ASSERT_EQ(recorder.names(), Names{"OnSdkInitializedEvent"});
        EXPECT_NE(recorder.seen()[0].thread, std::this_thread::get_id());
        const auto configuration = recorder.configuration();
        EXPECT_TRUE(configuration.IsSuccessfullyInitialized);
        EXPECT_EQ(configuration.CountryCode, "US");
        EXPECT_EQ(configuration.IsTestModeEnabled, c.testMode);
        EXPECT_EQ(simulator->GetSdkConfiguration().IsTestModeEnabled, c.testMode);

        // A second call after the start must add neither an event nor a journal record; the
        // journal size of 2 checked below covers the latter.
        simulator->InitializeSdk();
        simulator->Advance(1s);
        EXPECT_EQ(recorder.seen().size(), 1u) << "the SDK starts once";

        const auto journal = Journal();
        ASSERT_EQ(journal.size(), 2u);
        // Whole records are compared, so an additional or missing field fails as well as a wrong
        // value. A key is reduced to an ellipsis and its last four characters, while an empty key
        // stays empty.
        EXPECT_EQ(journal[0], (nlohmann::json{{"event", "initialize"},
                                              {"sdkVersion", "12.6.1-sim"},
                                              {"sdkKey", c.key.empty() ? "" : "…WXYZ"},
                                              {"verboseLogging", true},
                                              {"testDeviceAdvertisingIdentifiers", c.testDevices},
                                              {"testMode", c.testMode}}));
        EXPECT_EQ(
            journal[1],
            (nlohmann::json{{"event", "sdkInitialized"}, {"countryCode", "US"}, {"testMode", c.testMode}}));
        EXPECT_EQ(JournalText().find(kKey), std::string::npos) << "the key is never written out whole";
        EXPECT_EQ(log_.Contains("Unable to find the AppLovin SDK key"), c.keyError);
        EXPECT_EQ(log_.CountOfType(engine::LogType::Error), c.keyError ? 1 : 0);
    }
}

TEST_F(MaxSdkSimTest, CallsBeforeTheSdkHasStartedAreIgnoredWithALogLine) {
    MaxSdkSim simulator(Manual());
    Recorder recorder(simulator);
    simulator.SetSdkKey(kKey);
    // None of these calls may be queued for later. The SDK is started further down and given 10 s,
    // and the initialisation event must still be the only one.
    simulator.LoadInterstitial("inter");
    simulator.LoadRewardedAd("rewarded");
    simulator.CreateBanner("banner", AdViewPosition::BottomCenter);
    simulator.ShowMediationDebugger();
    EXPECT_TRUE(log_.Contains(
        "[Sim] MAX: LoadInterstitial for inter before the SDK was initialized is ignored: call InitializeSdk "
        "and wait for OnSdkInitializedEvent"));
    EXPECT_TRUE(log_.Contains("[Sim] MAX: CreateBanner for banner before the SDK was initialized"));
    EXPECT_TRUE(log_.Contains("[Sim] MAX: ShowMediationDebugger before the SDK was initialized"));
    EXPECT_FALSE(simulator.MediationDebugger());

    simulator.InitializeSdk();
    simulator.Advance(10s);
    EXPECT_EQ(recorder.names(), Names{"OnSdkInitializedEvent"}) << "no answer to the ignored calls";
    EXPECT_FALSE(simulator.IsInterstitialReady("inter"));
    EXPECT_FALSE(simulator.BannerState("banner"));
    EXPECT_EQ(JournalEvents(), (std::vector<std::string>{"initialize", "sdkInitialized"}));

    // The SDK is running by now, so this is refused because of the empty identifier and not
    // because of the start-up rule. The event count stays at the one initialisation event.
    simulator.LoadInterstitial("");
    EXPECT_TRUE(log_.Contains("[Sim] MAX: LoadInterstitial: the ad unit identifier is empty; ignored"));
    simulator.Advance(10s);
    EXPECT_EQ(recorder.seen().size(), 1u);
}

TEST_F(MaxSdkSimTest, ALoadIsAnsweredAfterItsTimeWithAnAdOrTheDrawnError) {
    struct Case {
        const char* what;
        double fillRate;
        double loadErrorRate;
        std::optional<ErrorCode> error;  // none: an ad
    };
    // Rates of 0 and 1 make each draw certain, so the seed has no influence. The last row fills at
    // 1 and also fails at 1, which shows that a load error takes precedence over a fill.
    const Case cases[] = {
        {"fill", 1, 0, std::nullopt},
        {"no fill", 0, 0, ErrorCode::NoFill},
        {"network error", 1, 1, ErrorCode::NetworkError},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::filesystem::remove(SimFile("max.jsonl"));
        MaxSdkSimSettings settings = Manual();
        settings.ads.loadSeconds = 1.5;
        settings.ads.fillRate = c.fillRate;
        settings.ads.loadErrorRate = c.loadErrorRate;
        // Set to a value other than the 0.002 that an untouched setting gives elsewhere, so the
        // check on the ad's revenue proves that the setting is used.
        settings.ads.revenueUsd = 0.004;
        const auto simulator = Started(settings);
        Recorder recorder(*simulator);
        simulator->LoadInterstitial("inter");
        // The load takes 1.5 s: at 1499 ms there is no event and no ready ad, and at 1500 ms both
        // the event and the readiness are due.
        simulator->Advance(1499ms);
        EXPECT_TRUE(recorder.seen().empty());
        EXPECT_FALSE(simulator->IsInterstitialReady("inter"));
        simulator->Advance(1ms);
        const auto seen = recorder.seen();
        ASSERT_EQ(seen.size(), 1u);
        EXPECT_EQ(seen[0].unit, "inter");
        EXPECT_EQ(simulator->IsInterstitialReady("inter"), !c.error);
        const auto journal = Journal({"adRequest", "adLoaded", "adLoadFailed"});
        ASSERT_EQ(journal.size(), 2u);
        EXPECT_EQ(journal[0],
                  (nlohmann::json{{"event", "adRequest"}, {"format", "INTER"}, {"adUnitId", "inter"}}));
        // The same outcome is checked in the event and in the journal. The creative identifier
        // must match between them, and a failure is journalled both as a number and as the text
        // from ToString.
        if (!c.error) {
            EXPECT_EQ(seen[0].name, "Interstitial.OnAdLoadedEvent");
            EXPECT_EQ(seen[0].info.AdUnitIdentifier, "inter");
            EXPECT_EQ(seen[0].info.AdFormat, "INTER");
            EXPECT_EQ(seen[0].info.NetworkName, "AppLovin");
            EXPECT_DOUBLE_EQ(seen[0].info.Revenue, 0.004);
            EXPECT_EQ(seen[0].info.RevenuePrecision, "estimated");
            EXPECT_FALSE(seen[0].info.CreativeIdentifier.empty());
            EXPECT_EQ(journal[1]["event"], "adLoaded");
            EXPECT_EQ(journal[1]["creativeIdentifier"], seen[0].info.CreativeIdentifier);
        } else {
            EXPECT_EQ(seen[0].name, "Interstitial.OnAdLoadFailedEvent");
            EXPECT_EQ(seen[0].error.Code, *c.error);
            EXPECT_EQ(journal[1], (nlohmann::json{{"event", "adLoadFailed"},
                                                  {"format", "INTER"},
                                                  {"adUnitId", "inter"},
                                                  {"errorCode", static_cast<int>(*c.error)},
                                                  {"error", platform::max::ToString(*c.error)}}));
        }
    }
}

TEST_F(MaxSdkSimTest, TheSameSeedFillsTheSameLoads) {
    // Twenty loads at a fill rate of one half: the seed decides which get an ad.
    const auto fills = [](std::uint64_t seed) {
        MaxSdkSimSettings settings = Manual(seed);
        // At one half, both outcomes can occur within a run. Since the seed fixes the draws, the
        // checks for at least one 'x' and one '.' give the same result in each run and are not
        // left to chance.
        settings.ads.fillRate = 0.5;
        const auto simulator = Started(settings);
        std::string fills;
        for (int i = 0; i < 20; ++i) {
            // A new unit for each load keeps them independent: a unit that already holds an ad
            // answers with that ad and makes no new request, so reusing one name would stop the
            // drawing after the first fill.
            const std::string unit = "inter-" + std::to_string(i);
            simulator->LoadInterstitial(unit);
            simulator->Advance(1s);
            fills += simulator->IsInterstitialReady(unit) ? 'x' : '.';
        }
        return fills;
    };
    const std::string first = fills(7);
    EXPECT_EQ(first, fills(7));
    EXPECT_NE(first.find('x'), std::string::npos);
    EXPECT_NE(first.find('.'), std::string::npos);
    EXPECT_NE(first, fills(8)) << "another seed decides otherwise";
}

TEST_F(MaxSdkSimTest, AShowRaisesDisplayedAndRevenueThenClickAndHiddenInOrder) {
    const auto simulator = Started();
    Recorder recorder(*simulator);
    simulator->LoadInterstitial("inter");
    simulator->Advance(1s);
    ASSERT_TRUE(simulator->IsInterstitialReady("inter"));

    simulator->ShowInterstitial("inter", "home_play");
    // Checked before time moves: the ad is taken at the call itself, not when the displayed event
    // is delivered.
    EXPECT_FALSE(simulator->IsInterstitialReady("inter")) << "a shown ad is used up";
    simulator->Advance();
    EXPECT_TRUE(simulator->PressAdClick());
    simulator->Advance();
    EXPECT_TRUE(simulator->PressAdClose());
    simulator->Advance();
    EXPECT_FALSE(simulator->PressAdClose()) << "the card went with its close";
    // The extra parentheses around the braced list are needed because the preprocessor would
    // otherwise split the macro's arguments at its commas. Lists with one name do without them.
    EXPECT_EQ(recorder.names(),
              (Names{"Interstitial.OnAdLoadedEvent inter", "Interstitial.OnAdDisplayedEvent inter",
                     "Interstitial.OnAdRevenuePaidEvent inter", "Interstitial.OnAdClickedEvent inter",
                     "Interstitial.OnAdHiddenEvent inter"}));
    const auto seen = recorder.seen();
    // Starts at 1 because element 0 is the load event, which serves as the reference: the later
    // events must carry its creative identifier, and also the placement that was passed to the
    // show.
    for (size_t i = 1; i < seen.size(); ++i) {
        EXPECT_EQ(seen[i].info.Placement, "home_play");
        EXPECT_EQ(seen[i].info.CreativeIdentifier, seen[0].info.CreativeIdentifier) << "the ad loaded";
        EXPECT_NE(seen[i].thread, std::this_thread::get_id());
    }
    // Element 2 is the revenue event, after loaded and displayed. The amount is the default, as
    // this test sets none.
    EXPECT_DOUBLE_EQ(seen[2].info.Revenue, 0.002);

    const auto journal = Journal({"impression", "revenue", "click"});
    ASSERT_EQ(journal.size(), 3u);
    EXPECT_EQ(journal[0]["event"], "impression");
    EXPECT_EQ(journal[0]["placement"], "home_play");
    EXPECT_EQ(journal[1], (nlohmann::json{{"event", "revenue"},
                                          {"format", "INTER"},
                                          {"adUnitId", "inter"},
                                          {"placement", "home_play"},
                                          {"networkName", "AppLovin"},
                                          {"revenue", 0.002},
                                          {"currency", "USD"},
                                          {"precision", "estimated"}}));
    EXPECT_EQ(
        journal[2],
        (nlohmann::json{
            {"event", "click"}, {"format", "INTER"}, {"adUnitId", "inter"}, {"placement", "home_play"}}));
}

TEST_F(MaxSdkSimTest, ARewardComesBeforeTheHiddenEventOnlyWhenTheCountdownRanOut) {
    struct Case {
        const char* what;
        std::chrono::milliseconds watched;
        double autoCloseSeconds;
        bool press;  // the test presses the close button after `watched`
        bool rewarded;
    };
    // The countdown is 5 s, so pressing close at 4999 ms earns nothing and at 5000 ms earns the
    // reward. In the third row the ad closes itself at 6 s, with no press, and the reward is still
    // given.
    const Case cases[] = {
        {"closed early", 4999ms, 0, true, false},
        {"closed after the countdown", 5000ms, 0, true, true},
        {"closed by itself after the countdown", 6000ms, 6, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::filesystem::remove(SimFile("max.jsonl"));
        MaxSdkSimSettings settings = Manual();
        settings.ads.adSeconds = 5;
        settings.ads.autoCloseSeconds = c.autoCloseSeconds;
        const auto simulator = Started(settings);
        simulator->LoadRewardedAd("rewarded");
        simulator->Advance(1s);
        // Created after the load, so the loaded event is not recorded and the list starts with the
        // displayed event. That puts the reward, when there is one, at index 2.
        Recorder recorder(*simulator);
        simulator->ShowRewardedAd("rewarded", "unlock_mode");
        simulator->Advance(c.watched);
        if (c.press) {
            EXPECT_TRUE(simulator->PressAdClose());
        }
        simulator->Advance();
        Names expected{"Rewarded.OnAdDisplayedEvent rewarded", "Rewarded.OnAdRevenuePaidEvent rewarded"};
        if (c.rewarded) expected.push_back("Rewarded.OnAdReceivedRewardEvent rewarded");
        expected.push_back("Rewarded.OnAdHiddenEvent rewarded");
        EXPECT_EQ(recorder.names(), expected);
        EXPECT_EQ(Journal({"reward"}).size(), c.rewarded ? 1u : 0u);
        if (c.rewarded) {
            EXPECT_TRUE(recorder.seen()[2].reward.IsValid());
            EXPECT_EQ(recorder.seen()[2].info.Placement, "unlock_mode");
        }
    }
}

TEST_F(MaxSdkSimTest, AShowThatCannotHappenEndsInOneDisplayFailureAndNothingElse) {
    struct Case {
        const char* what;
        MaxSdkSimSettings settings;
        bool load;                         // the unit is loaded first
        bool otherShowing;                 // another ad is on screen
        std::chrono::hours waitAfterLoad;  // before the show
        ErrorCode code;
    };
    MaxSdkSimSettings failing = Manual();
    failing.ads.showFailureRate = 1;
    // Each row blocks the show for a different reason. The failure rate of 1 makes the drawn
    // failure certain, and the 4 h wait in the last row lets the app-open ad run out, which is
    // reported with the same code as an ad that was never loaded.
    const Case cases[] = {
        {"never loaded", Manual(), false, false, 0h, ErrorCode::FullscreenAdNotReady},
        {"a drawn show failure", failing, true, false, 0h, ErrorCode::AdDisplayFailed},
        {"another ad on screen", Manual(), true, true, 0h, ErrorCode::FullscreenAdAlreadyShowing},
        {"an expired app-open ad", Manual(), true, false, 4h, ErrorCode::FullscreenAdNotReady},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::filesystem::remove(SimFile("max.jsonl"));
        const auto simulator = Started(c.settings);
        // Puts an interstitial on screen first. It is another format than the app-open ad shown
        // later, so the row shows that one full-screen ad blocks another across formats.
        if (c.otherShowing) {
            simulator->LoadInterstitial("other");
            simulator->Advance(1s);
            simulator->ShowInterstitial("other", "before");
            simulator->Advance();
        }
        if (c.load) {
            simulator->LoadAppOpenAd("aoa");
            simulator->Advance(1s);
            ASSERT_TRUE(simulator->IsAppOpenAdReady("aoa"));
        }
        simulator->Advance(c.waitAfterLoad);
        // Subscribing this late leaves out the events of the loads and of the other ad, so the
        // list can be required to hold the display failure alone.
        Recorder recorder(*simulator);
        simulator->ShowAppOpenAd("aoa", "resume");
        // Far longer than delivery needs, so that a displayed, revenue or hidden event wrongly
        // following the failure would have time to appear.
        simulator->Advance(10s);
        ASSERT_EQ(recorder.names(), Names{"AppOpen.OnAdDisplayFailedEvent aoa"});
        const Seen failure = recorder.seen()[0];
        EXPECT_EQ(failure.error.Code, c.code);
        EXPECT_EQ(failure.info.AdUnitIdentifier, "aoa");
        EXPECT_EQ(failure.info.AdFormat, "APPOPEN");
        EXPECT_EQ(failure.info.Placement, "resume");
        // The expected value is true just for the row with another ad on screen. There the loaded
        // app-open ad was not touched and can be shown later; in the other rows there was no ad,
        // or it is gone.
        EXPECT_EQ(simulator->IsAppOpenAdReady("aoa"), c.otherShowing)
            << "a failed show uses the ad up, unless another ad was in the way";
        const auto journal = Journal({"adDisplayFailed", "impression"});
        // With another ad on screen the journal also has that ad's impression, written earlier.
        // This is why the failure is read with back() and not by index.
        ASSERT_EQ(journal.size(), c.otherShowing ? 2u : 1u);
        EXPECT_EQ(journal.back(), (nlohmann::json{{"event", "adDisplayFailed"},
                                                  {"format", "APPOPEN"},
                                                  {"adUnitId", "aoa"},
                                                  {"placement", "resume"},
                                                  {"errorCode", static_cast<int>(c.code)},
                                                  {"error", platform::max::ToString(c.code)}}));
    }
}

TEST_F(MaxSdkSimTest, AnAppOpenAdIsReadyUntilItsExpiry) {
    MaxSdkSimSettings settings = Manual();
    settings.ads.appOpenExpiryHours = 4;
    const auto simulator = Started(settings);
    simulator->LoadAppOpenAd("aoa");
    simulator->Advance(1s);
    // Together with the second above, four hours have passed since the request and the ad is still
    // ready; one more second ends it.
    simulator->Advance(4h - 1s);
    EXPECT_TRUE(simulator->IsAppOpenAdReady("aoa"));
    simulator->Advance(1s);
    EXPECT_FALSE(simulator->IsAppOpenAdReady("aoa"));

    Recorder recorder(*simulator);
    simulator->LoadAppOpenAd("aoa");
    simulator->Advance(1s);
    EXPECT_EQ(recorder.names(), Names{"AppOpen.OnAdLoadedEvent aoa"});
    EXPECT_TRUE(simulator->IsAppOpenAdReady("aoa"));
    EXPECT_EQ(JournalEvents().back(), "adLoaded");
    // Two requests and one expiry. If the expired ad were still held, the second load would be
    // answered with it and no second request would be written.
    EXPECT_EQ(Journal({"adExpired", "adRequest"}).size(), 3u) << "a fresh request after the expiry";
}

TEST_F(MaxSdkSimTest, EachEventCarriesItsOwnUnit) {
    const auto simulator = Started();
    Recorder recorder(*simulator);
    simulator->LoadInterstitial("A");
    simulator->LoadInterstitial("B");
    // A repeated load while the first is still running adds neither a request nor a second event:
    // three calls give two events and two "adRequest" records.
    simulator->LoadInterstitial("A");  // under way already: ignored
    simulator->Advance(1s);
    EXPECT_EQ(recorder.names(), (Names{"Interstitial.OnAdLoadedEvent A", "Interstitial.OnAdLoadedEvent B"}));
    const auto loaded = recorder.seen();
    EXPECT_EQ(loaded[0].info.AdUnitIdentifier, "A");
    EXPECT_EQ(loaded[1].info.AdUnitIdentifier, "B");
    EXPECT_NE(loaded[0].info.CreativeIdentifier, loaded[1].info.CreativeIdentifier);
    EXPECT_FALSE(simulator->IsRewardedAdReady("A")) << "a unit of another format is another unit";
    EXPECT_EQ(Journal({"adRequest"}).size(), 2u);

    recorder.Clear();
    simulator->ShowInterstitial("B", "p");
    simulator->Advance();
    EXPECT_TRUE(simulator->PressAdClose());
    simulator->Advance();
    EXPECT_EQ(recorder.names(),
              (Names{"Interstitial.OnAdDisplayedEvent B", "Interstitial.OnAdRevenuePaidEvent B",
                     "Interstitial.OnAdHiddenEvent B"}));
    EXPECT_TRUE(simulator->IsInterstitialReady("A"));
    EXPECT_FALSE(simulator->IsInterstitialReady("B"));

    // A load of a unit that holds an ad answers with that ad, without a request.
    recorder.Clear();
    simulator->LoadInterstitial("A");
    // No load time has to pass here, as the ad is already held. The same creative identifier and
    // the unchanged request count show that nothing new was fetched.
    simulator->Advance();
    ASSERT_EQ(recorder.names(), Names{"Interstitial.OnAdLoadedEvent A"});
    EXPECT_EQ(recorder.seen()[0].info.CreativeIdentifier, loaded[0].info.CreativeIdentifier);
    EXPECT_EQ(Journal({"adRequest"}).size(), 2u);
}

TEST_F(MaxSdkSimTest, ABannerLoadsWhenCreatedAndDrawsWhileShownAndLoaded) {
    const auto simulator = Started();  // density 2 on a 1080 x 1920 screen
    Recorder recorder(*simulator);
    simulator->CreateBanner("banner", AdViewPosition::BottomCenter);
    ASSERT_TRUE(simulator->BannerState("banner"));
    // Creating the view starts its load; there is no separate load call for banners.
    EXPECT_TRUE(simulator->BannerState("banner")->loading);
    simulator->SetBannerBackgroundColor("banner", {0, 0, 0, 255});
    simulator->Advance(1s);
    EXPECT_EQ(recorder.names(), Names{"Banner.OnAdLoadedEvent banner"});
    EXPECT_TRUE(simulator->BannerState("banner")->loaded);
    EXPECT_FALSE(simulator->BannerState("banner")->drawn) << "a view is created hidden";

    // Payment follows the first time the loaded ad is drawn, not the load. That is why the revenue
    // event appears after this call and was absent from the check above.
    simulator->ShowBanner("banner");
    simulator->Advance();
    EXPECT_EQ(recorder.names(),
              (Names{"Banner.OnAdLoadedEvent banner", "Banner.OnAdRevenuePaidEvent banner"}));
    auto state = simulator->BannerState("banner");
    ASSERT_TRUE(state);
    EXPECT_TRUE(state->drawn);
    // Adaptive: 540 dp wide gives 84 dp, 168 px, across the screen's bottom.
    EXPECT_EQ((std::vector<int>{state->x, state->y, state->width, state->height}),
              (std::vector<int>{0, 1920 - 168, 1080, 168}));
    // A width of -1 stands for the full screen width. The returned height is in pixels, so it can
    // be compared with the state directly.
    EXPECT_EQ(state->height, static_cast<int>(simulator->GetAdaptiveBannerHeight(-1)));

    // Takes effect at once, without a new load or an Advance. At density 2 the box is 640 x 100
    // px, so x = (1080 - 640) / 2 = 220 and y = 1920 - 100 = 1820.
    simulator->SetBannerExtraParameter("banner", "adaptive_banner", "false");
    state = simulator->BannerState("banner");
    EXPECT_EQ(state->extraParameters.at("adaptive_banner"), "false");
    EXPECT_EQ((std::vector<int>{state->x, state->y, state->width, state->height}),
              (std::vector<int>{220, 1920 - 100, 640, 100}))
        << "320 x 50 dp at the bottom's centre";

    simulator->HideBanner("banner");
    EXPECT_FALSE(simulator->BannerState("banner")->drawn);
    EXPECT_FALSE(simulator->ClickBanner("banner")) << "nothing to click while hidden";
    simulator->ShowBanner("banner");
    EXPECT_TRUE(simulator->BannerState("banner")->drawn);

    recorder.Clear();
    EXPECT_TRUE(simulator->ClickBanner("banner"));
    simulator->Advance();
    EXPECT_EQ(recorder.names(), (Names{"Banner.OnAdClickedEvent banner", "Banner.OnAdExpandedEvent banner"}))
        << "no second payment for the same ad shown again";
    simulator->Advance(MaxSdkSim::kCollapseDelay);
    EXPECT_EQ(recorder.names().back(), "Banner.OnAdCollapsedEvent banner");

    simulator->DestroyBanner("banner");
    EXPECT_FALSE(simulator->BannerState("banner"));
    EXPECT_FALSE(simulator->ClickBanner("banner"));
    // The colour was set before the extra parameter, and the records come in that order. The four
    // colour components are written as hexadecimal pairs with alpha last, so {0, 0, 0, 255}
    // becomes #000000FF.
    EXPECT_EQ(Journal({"bannerExtraParameter", "bannerBackgroundColor"}),
              (std::vector<nlohmann::json>{{{"event", "bannerBackgroundColor"},
                                            {"format", "BANNER"},
                                            {"adUnitId", "banner"},
                                            {"color", "#000000FF"}},
                                           {{"event", "bannerExtraParameter"},
                                            {"format", "BANNER"},
                                            {"adUnitId", "banner"},
                                            {"key", "adaptive_banner"},
                                            {"value", "false"}}}));
    // The banner was hidden and shown again with the same ad, which must not count as a second
    // impression.
    EXPECT_EQ(Journal({"impression"}).size(), 1u);
    EXPECT_EQ(Journal({"click"}).size(), 1u);
}

TEST_F(MaxSdkSimTest, AMediumRectangleIs300By250DpAtItsPosition) {
    struct Case {
        const char* what;
        std::optional<AdViewPosition> position;  // none: at (10, 20) dp
        std::vector<int> box;                    // x, y, width, height in pixels
    };
    // At density 2 the rectangle is 600 x 500 px. The point (10, 20) dp becomes (20, 40) px;
    // centring gives (1080 - 600) / 2 = 240 and (1920 - 500) / 2 = 710; the bottom row gives 1920
    // - 500 = 1420.
    const Case cases[] = {
        {"at a point", std::nullopt, {20, 40, 600, 500}},
        {"centred", AdViewPosition::Centered, {240, 710, 600, 500}},
        {"bottom centre", AdViewPosition::BottomCenter, {240, 1420, 600, 500}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto simulator = Started();
        Recorder recorder(*simulator);
        if (c.position) {
            simulator->CreateMRec("mrec", *c.position);
        } else {
            simulator->CreateMRec("mrec", 10, 20);
        }
        // The view is shown before its ad has arrived, the reverse of the banner test. Nothing is
        // drawn yet, and once the load completes the revenue event follows without another show
        // call.
        simulator->ShowMRec("mrec");
        EXPECT_FALSE(simulator->MRecState("mrec")->drawn) << "nothing to draw before the ad";
        simulator->Advance(1s);
        EXPECT_EQ(recorder.names(), (Names{"MRec.OnAdLoadedEvent mrec", "MRec.OnAdRevenuePaidEvent mrec"}));
        const auto state = simulator->MRecState("mrec");
        EXPECT_TRUE(state->drawn);
        EXPECT_EQ((std::vector<int>{state->x, state->y, state->width, state->height}), c.box);
        EXPECT_EQ(state->adInfo.AdFormat, "MREC");
        EXPECT_TRUE(simulator->ClickMRec("mrec"));
        EXPECT_FALSE(simulator->ClickBanner("mrec")) << "a banner of that unit does not exist";
        simulator->HideMRec("mrec");
        EXPECT_FALSE(simulator->MRecState("mrec")->drawn);
    }
}

TEST_F(MaxSdkSimTest, AViewDestroyedDuringItsLoadHearsNothingUnlessTheAfterDestroyFaultIsDrawn) {
    for (const bool fault : {false, true}) {
        SCOPED_TRACE(fault ? "after-destroy fault" : "no fault");
        std::filesystem::remove(SimFile("max.jsonl"));
        const auto simulator = Started();
        Recorder recorder(*simulator);
        // Forced before the banner is created, so that it applies to this banner's load answer,
        // the one callback that falls due after the destroy.
        if (fault) simulator->ForceNextFault(AdFault::AfterDestroy);
        simulator->CreateBanner("banner", AdViewPosition::TopCenter);
        simulator->ShowBanner("banner");
        simulator->DestroyBanner("banner");
        simulator->Advance(1s);
        // Without the fault the answer to a destroyed view is dropped. With it the loaded event
        // still reaches the handlers, but no view and no impression come of it, and the journal
        // names the callback concerned.
        EXPECT_EQ(recorder.names(), fault ? Names{"Banner.OnAdLoadedEvent banner"} : Names{});
        EXPECT_FALSE(simulator->BannerState("banner")) << "the late answer does not bring the view back";
        EXPECT_EQ(Journal({"impression"}).size(), 0u);
        const auto faults = Journal({"fault"});
        if (fault) {
            ASSERT_EQ(faults.size(), 1u);
            EXPECT_EQ(faults[0], (nlohmann::json{{"event", "fault"},
                                                 {"fault", "afterDestroy"},
                                                 {"callback", "Banner.OnAdLoadedEvent(banner)"}}));
        } else {
            EXPECT_TRUE(faults.empty());
        }
    }
}

TEST_F(MaxSdkSimTest, AShownBannerRefreshesEvery30SecondsAndAHiddenOneDoesNot) {
    const auto simulator = Started();
    Recorder recorder(*simulator);
    simulator->CreateBanner("banner", AdViewPosition::BottomCenter);
    simulator->ShowBanner("banner");
    simulator->Advance(1s);
    const std::string first = simulator->BannerState("banner")->adInfo.CreativeIdentifier;
    recorder.Clear();

    simulator->Advance(MaxSdkSim::kRefreshInterval - 1ms);
    // loads counts requests started, not ads received: it goes from 1 to 2 exactly at the
    // interval, while the second ad arrives a second later and the first stays on screen.
    EXPECT_EQ(simulator->BannerState("banner")->loads, 1);
    simulator->Advance(1ms);
    EXPECT_EQ(simulator->BannerState("banner")->loads, 2);
    EXPECT_TRUE(simulator->BannerState("banner")->drawn) << "the old ad stays while the new one loads";
    simulator->Advance(1s);
    EXPECT_EQ(recorder.names(),
              (Names{"Banner.OnAdLoadedEvent banner", "Banner.OnAdRevenuePaidEvent banner"}));
    const std::string second = simulator->BannerState("banner")->adInfo.CreativeIdentifier;
    EXPECT_NE(second, first);

    simulator->HideBanner("banner");
    // Two whole intervals pass while hidden, and the count stays at 2, so a hidden banner neither
    // refreshes nor saves up refreshes.
    simulator->Advance(2 * MaxSdkSim::kRefreshInterval);
    EXPECT_EQ(simulator->BannerState("banner")->loads, 2);

    // A refresh without fill keeps the ad on screen and tries again 30 s later.
    simulator->ShowBanner("banner");
    // Starts from the current settings and changes one value, so the manual clock and the other
    // choices made at construction are kept.
    auto settings = simulator->adSettings();
    settings.fillRate = 0;
    simulator->SetAdSettings(settings);
    recorder.Clear();
    simulator->Advance(MaxSdkSim::kRefreshInterval);
    simulator->Advance(1s);
    EXPECT_EQ(recorder.names(), Names{"Banner.OnAdLoadFailedEvent banner"});
    EXPECT_EQ(simulator->BannerState("banner")->adInfo.CreativeIdentifier, second);
    EXPECT_TRUE(simulator->BannerState("banner")->drawn);
    simulator->Advance(MaxSdkSim::kRefreshInterval);
    EXPECT_EQ(simulator->BannerState("banner")->loads, 4);
    // The four requests are the first load, the refresh that filled, the refresh that did not, and
    // the retry. Revenue was paid twice, once for each ad drawn; showing the second ad again after
    // hiding it adds none.
    EXPECT_EQ(Journal({"adRequest"}).size(), 4u);
    EXPECT_EQ(Journal({"revenue"}).size(), 2u);
}

TEST_F(MaxSdkSimTest, TheJournalHoldsWhatTheSdkWouldSendInOrder) {
    const auto simulator = Started();
    simulator->LoadRewardedAd("rewarded");
    simulator->Advance(1s);
    simulator->ShowRewardedAd("rewarded", "unlock_item");
    simulator->Advance();
    simulator->PressAdClick();
    // Lets the countdown run out before the close, so the reward is earned and written.
    simulator->Advance(5s);
    simulator->PressAdClose();
    simulator->Advance();
    // The close leaves no record although it raises a hidden event, so the journal ends with the
    // reward. The click stands before the reward because it was pressed during the countdown.
    EXPECT_EQ(JournalEvents(),
              (std::vector<std::string>{"initialize", "sdkInitialized", "adRequest", "adLoaded", "impression",
                                        "revenue", "click", "reward"}));
    EXPECT_EQ(Journal({"reward"})[0], (nlohmann::json{{"event", "reward"},
                                                      {"format", "REWARDED"},
                                                      {"adUnitId", "rewarded"},
                                                      {"placement", "unlock_item"},
                                                      {"label", "coins"},
                                                      {"amount", 1}}));
    // Reads the journal directly, since the Journal() helper removes the time that is being
    // checked here.
    for (const nlohmann::json& record : platform::sim::ReadJournal(MaxSdkSim::kName))
        EXPECT_TRUE(record.contains("time"));
}

TEST_F(MaxSdkSimTest, TheScreenDensityAndTabletTestFollowTheOverridesOrTheDevice) {
    struct Case {
        float density;  // 0: the device's (420 dpi)
        // When this is not given, the answer follows from the screen: 1080 px at density 1 is 1080
        // dp wide and counts as a tablet, while 540 dp at density 2 does not.
        std::optional<bool> tablet;
        float expectedDensity;
        bool expectedTablet;
        float adaptive320;     // GetAdaptiveBannerHeight(320)
        float adaptiveScreen;  // GetAdaptiveBannerHeight(-1), the screen's 1080 px
        int fixedHeight;       // a banner with "adaptive_banner" = "false", in pixels
    };
    // Adaptive heights depend on the width in dp: 1080 / 2.625 is about 411 dp and gives 64 dp, or
    // 168 px. Fixed banners are 50 dp high, or 90 dp on a tablet, so density 3 with the tablet
    // override gives 270 px. Fixed heights are whole pixels: 50 x 2.625 = 131.25 becomes 131, and
    // 50 x 2.19 = 109.5 becomes 109.
    const Case cases[] = {
        {0, std::nullopt, 2.625f, false, 50 * 2.625f, 64 * 2.625f, 131},
        {1, std::nullopt, 1, true, 50, 90, 90},
        {2, std::nullopt, 2, false, 100, 168, 100},
        {2.19f, std::nullopt, 2.19f, false, 50 * 2.19f, 77 * 2.19f, 109},
        {3, true, 3, true, 150, 168, 270},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.density);
        MaxSdkSimSettings settings = Manual();
        settings.screenDensity = c.density;
        settings.tablet = c.tablet;
        const auto simulator = Started(settings);
        EXPECT_FLOAT_EQ(simulator->GetScreenDensity(), c.expectedDensity);
        EXPECT_EQ(simulator->IsTablet(), c.expectedTablet);
        EXPECT_FLOAT_EQ(simulator->GetAdaptiveBannerHeight(320), c.adaptive320);
        EXPECT_FLOAT_EQ(simulator->GetAdaptiveBannerHeight(-1), c.adaptiveScreen);
        simulator->CreateBanner("banner", AdViewPosition::TopCenter);
        simulator->SetBannerExtraParameter("banner", "adaptive_banner", "false");
        simulator->ShowBanner("banner");
        simulator->Advance(1s);
        EXPECT_EQ(simulator->BannerState("banner")->height, c.fixedHeight);
        // A top position starts at the upper edge, whatever the height.
        EXPECT_EQ(simulator->BannerState("banner")->y, 0);
    }
}

TEST_F(MaxSdkSimTest, TheSettingsFileHoldsTheSharedKeysAndTheScreensOverrides) {
    WriteFile(
        "max.json",
        R"({"seed": 3, "fillRate": 0.5, "screenDensity": 2.19, "tablet": true, "faults": {"drop": 0.1}})");
    // One flat file feeds two places: the shared keys end up in settings.ads, while screenDensity
    // and tablet are fields of the settings themselves.
    MaxSdkSimSettings settings = MaxSdkSimSettings::Load();
    EXPECT_EQ(settings.ads.seed, 3u);
    EXPECT_DOUBLE_EQ(settings.ads.fillRate, 0.5);
    EXPECT_DOUBLE_EQ(settings.ads.faults.drop, 0.1);
    EXPECT_FLOAT_EQ(settings.screenDensity, 2.19f);
    EXPECT_EQ(settings.tablet, true);
    EXPECT_EQ(Problems(), 0);

    WriteFile("max.json", R"({"tablet": false})");
    settings = MaxSdkSimSettings::Load();
    EXPECT_EQ(settings.tablet, false);
    // Each Load starts from the defaults, so the 2.19 of the previous file is gone. A density of 0
    // means that the device's own is used.
    EXPECT_FLOAT_EQ(settings.screenDensity, 0);
    EXPECT_EQ(Problems(), 0);

    WriteFile("max.json", R"({"loadSeconds": 2})");
    settings = MaxSdkSimSettings::Load();
    // An absent key is kept apart from false: false forces a phone, while no value leaves the
    // decision to the device.
    EXPECT_EQ(settings.tablet, std::nullopt) << "the device decides";
    EXPECT_DOUBLE_EQ(settings.ads.loadSeconds, 2);

    // Three separate mistakes: a number outside the range of 0 to 10, text in place of a boolean,
    // and an unknown key. Each falls back or is ignored with a log line of its own, which makes
    // the three problems counted at the end.
    WriteFile("max.json", R"({"screenDensity": 20, "tablet": "yes", "density": 2})");
    settings = MaxSdkSimSettings::Load();
    EXPECT_FLOAT_EQ(settings.screenDensity, 0);
    EXPECT_EQ(settings.tablet, std::nullopt);
    EXPECT_TRUE(log_.Contains("\"screenDensity\" must be a number from 0 to 10; using 0"));
    EXPECT_TRUE(log_.Contains("\"tablet\" must be true or false; using none"));
    EXPECT_TRUE(log_.Contains("unknown setting \"density\" ignored"));
    EXPECT_EQ(Problems(), 3);
}

TEST_F(MaxSdkSimTest, TheMediationDebuggerListsTheKeyStateAndEachUnitsLastResult) {
    MaxSdkSimSettings settings = Manual();
    settings.ads.overlay = true;
    settings.ads.fillRate = 0;
    const auto simulator = Started(settings);
    simulator->LoadInterstitial("inter");
    simulator->Advance(1s);
    // The interstitial has already been refused at a rate of 0. Raising the rate now lets the next
    // two units fill, so the debugger has a refused, a shown and a loaded unit to list.
    settings.ads.fillRate = 1;
    simulator->SetAdSettings(settings.ads);
    simulator->CreateBanner("banner", AdViewPosition::BottomCenter);
    simulator->LoadRewardedAd("rewarded");
    simulator->Advance(1s);
    simulator->ShowRewardedAd("rewarded", "p");

    simulator->ShowMediationDebugger();
    const auto lines = simulator->MediationDebugger();
    ASSERT_TRUE(lines);
    // The rewarded unit is listed before the banner although the banner was requested first, so
    // the order of the lines is not the order of the requests. The key again appears by its last
    // four characters alone.
    EXPECT_EQ(*lines, (std::vector<std::string>{"SDK version: 12.6.1-sim", "SDK key: set (…WXYZ)",
                                                "Test mode: off", "Test devices: 0", "INTER inter: no fill",
                                                "REWARDED rewarded: shown", "BANNER banner: loaded"}));
    // Closing reports whether there was something to close: true the first time and false the
    // second, and the lines are unavailable in between.
    EXPECT_TRUE(simulator->CloseMediationDebugger());
    EXPECT_FALSE(simulator->MediationDebugger());
    EXPECT_FALSE(simulator->CloseMediationDebugger());
}

TEST_F(MaxSdkSimTest, EventsDueWhileTheApplicationIsPausedComeOnItsReturn) {
    const auto simulator = Started();
    Recorder recorder(*simulator);
    // The pause holds back the delivery of events, not simulated time, so the load completes and
    // the ad is ready while its event waits for the return.
    simulator->SetAppPaused(true);
    simulator->LoadInterstitial("inter");
    simulator->Advance(5s);
    EXPECT_TRUE(recorder.seen().empty());
    EXPECT_TRUE(simulator->IsInterstitialReady("inter")) << "the ad loaded; only its event waits";
    simulator->SetAppPaused(false);
    simulator->Advance();
    EXPECT_EQ(recorder.names(), Names{"Interstitial.OnAdLoadedEvent inter"});
}

TEST_F(MaxSdkSimTest, HandlersSubscribeAndUnsubscribeOnTheMainThreadWhileTheSimulatorThreadRaises) {
    MaxSdkSimSettings settings = Manual();
    settings.ads.fillRate = 0;  // every load is a new request and a new event
    const auto simulator = Started(settings);
    auto& failed = simulator->Callbacks().Interstitial.OnAdLoadFailedEvent;
    std::atomic<int> raised = 0;
    std::atomic<int> late = 0;  // handlers run after their Unsubscribe had returned
    // Lives through the whole run and counts the failures. The query inside it means the simulator
    // must not hold, while raising an event, a lock that IsInterstitialReady needs, or this would
    // hang. It captures locals by reference, so it is removed before the test ends.
    const auto counter = failed.Subscribe([&](const std::string& unit, const ErrorInfo&) {
        EXPECT_FALSE(simulator->IsInterstitialReady(unit)) << "a handler may call the SDK";
        ++raised;
    });

    constexpr int kLoads = 300;
    std::atomic<bool> done = false;
    // Loads and advances on its own thread, so events are raised while the main thread changes the
    // list of handlers. Each load is answered within its own second, so no repeat is ignored as
    // already under way, and 300 loads give 300 failures.
    std::thread driver([&] {
        for (int i = 0; i < kLoads; ++i) {
            simulator->LoadInterstitial("inter");
            simulator->Advance(1s);
        }
        done = true;
    });
    int rounds = 0;
    // The second condition guarantees one round of subscribing even if the driver has finished
    // before this loop is reached.
    while (!done || rounds == 0) {
        // A new flag for each round, shared with the handler, so a handler that ran late could
        // still read it after the round's own variables are gone.
        const auto gone = std::make_shared<std::atomic<bool>>(false);
        const auto token = failed.Subscribe([gone, &late](const std::string&, const ErrorInfo&) {
            if (*gone) ++late;
        });
        std::this_thread::yield();
        // The flag is set after this returns, so a handler that finds it set was still running or
        // was started after its removal. The zero expected in late therefore requires that
        // Unsubscribe does not return while its handler may still run.
        failed.Unsubscribe(token);
        *gone = true;
        ++rounds;
    }
    // Joined before the counter is removed and the totals are read, so the last load's event is
    // included and no call into the simulator is still running.
    driver.join();
    failed.Unsubscribe(counter);
    EXPECT_EQ(raised, kLoads);
    EXPECT_EQ(late, 0);
    EXPECT_EQ(Journal({"adRequest"}).size(), static_cast<size_t>(kLoads));
}

}  // namespace
