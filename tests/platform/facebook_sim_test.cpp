// The simulated Facebook SDK: a start that completes on the simulator's thread after its delay or
// never, every completion run once, app activations and events before the start dropped with the
// reason, the documented limits, and typed parameters and the value to sum in the outbox.
#include <gtest/gtest.h>

#include <cmath>
#include <future>
#include <limits>
#include <string>
#include <thread>
#include <vector>

#include "AnalyticsSimTest.h"
#include "platform/analytics/facebook/sim/FacebookSim.h"

namespace {

using analytics_sim_test::Chars;
using analytics_sim_test::Eventually;
using analytics_sim_test::Exported;
using analytics_sim_test::Journalled;
using analytics_sim_test::LimitCase;
using nlohmann::ordered_json;
using platform::facebook::AppEventParameters;
using platform::facebook::FB;
using platform::sim::FacebookSim;
using platform::sim::FacebookSimSettings;
using namespace std::chrono_literals;

constexpr const char* kTag = "[FacebookSim]";

// Only the first test installs a simulator for FB::Get(); the others make a local one and call it
// directly.
class FacebookAnalyticsSimTest : public analytics_sim_test::AnalyticsSimTest {
protected:
    // Uninstalling after each test keeps one test's simulator from being what FB::Get() returns in
    // the next. A derived destructor runs before its base's, so the fixture's log and data
    // directory still exist at this point.
    ~FacebookAnalyticsSimTest() override { FB::Install(nullptr); }
};

TEST_F(FacebookAnalyticsSimTest, InitCompletesOnTheSimulatorsThreadAfterItsDelayAndEveryCompletionRunsOnce) {
    // With manual set, the simulator's time moves only through Advance, which is what lets the
    // test stop exactly one millisecond before the start is due.
    const auto sim = FacebookSim::Install({.startDelay = 500ms, .manual = true});
    EXPECT_EQ(FB::Get(), sim);
    std::vector<std::string> completed;  // written on the simulator's thread, read after an Advance
    std::thread::id thread;
    sim->Init([&] {
        completed.push_back("first");
        thread = std::this_thread::get_id();
        EXPECT_TRUE(FB::Get()->IsInitialized()) << "initialised when the completion runs";
    });
    // An Init during a start joins that start: its completion waits for the same moment and runs
    // after the first one. The null completion in the next call has to be accepted and simply adds
    // nothing.
    sim->Init([&] { completed.push_back("second, while starting"); });
    sim->Init(nullptr);
    // The delay is 500 ms, so after 499 ms nothing may have run, and the 1 ms below reaches the
    // boundary exactly.
    sim->Advance(499ms);
    EXPECT_TRUE(completed.empty());
    EXPECT_FALSE(sim->IsInitialized());
    sim->Advance(1ms);
    EXPECT_EQ(completed, (std::vector<std::string>{"first", "second, while starting"}));
    EXPECT_NE(thread, std::this_thread::get_id());
    // Once the SDK is initialised there is no start left to wait for, yet the completion must
    // still run. The further 24 hours give any completion that would run twice the time to show
    // itself as a fourth entry.
    sim->Init([&] { completed.push_back("third, after"); });
    sim->Advance();
    sim->Advance(24h);
    EXPECT_EQ(completed.size(), 3u);
    // Four Init calls were made, but the journal holds one init and one initialized line, with the
    // 500 ms delay written as 0.5 seconds.
    EXPECT_EQ(
        Journalled(FacebookSim::kName),
        (std::vector<nlohmann::json>{{{"event", "init"}, {"answer", "initialized"}, {"delaySeconds", 0.5}},
                                     {{"event", "initialized"}}}))
        << "one start";
}

TEST_F(FacebookAnalyticsSimTest, AStartThatNeverCompletesDropsActivationsAndEvents) {
    FacebookSim sim({.neverInitializes = true, .manual = true});
    int completions = 0;
    sim.Init([&] { ++completions; });
    // A whole day passes on the simulated clock, so the missing completion is not just a delay
    // that has yet to run out.
    sim.Advance(24h);
    EXPECT_EQ(completions, 0);
    EXPECT_FALSE(sim.IsInitialized());
    sim.ActivateApp();
    sim.LogAppEvent("fb_mobile_level_achieved", 1.0f, {{"fb_level", std::string("3")}});
    EXPECT_TRUE(log_.Contains("[FacebookSim] rejected app activation: the SDK has not been initialised"));
    EXPECT_TRUE(log_.Contains(
        R"([FacebookSim] rejected event "fb_mobile_level_achieved": the SDK has not been initialised)"));
    // Flush comes before the count so that a call wrongly accepted would be committed and seen.
    // The two journalled rejections are the activation and the event.
    sim.Flush();
    EXPECT_EQ(sim.outbox().Committed(), 0u);
    EXPECT_EQ(JournalledRejections(FacebookSim::kName).size(), 2u);
}

TEST_F(FacebookAnalyticsSimTest, CallsBreakingTheDocumentedLimitsAreRejectedWholeWithTheReason) {
    FacebookSim sim({.startDelay = 0ms, .manual = true});
    // Even a delay of zero needs an Advance before the start completes on a manual clock.
    sim.Init(nullptr);
    sim.Advance();
    // This has to stop the test: without a completed start every case below would be rejected for
    // that reason instead of its own.
    ASSERT_TRUE(sim.IsInitialized());
    // Builds a call to be run later by ExpectLimits, so the name, parameters and value are
    // captured by copy; only the simulator is captured by reference. The value comes last here but
    // second in LogAppEvent.
    const auto event = [&sim](std::string name, AppEventParameters parameters = {},
                              std::optional<float> value = std::nullopt) {
        return [&sim, name, parameters, value] { sim.LogAppEvent(name, value, parameters); };
    };
    // The names p0, p1 and so on are all different, so 26 parameters break the limit on their
    // number and not the rule against a name given twice.
    const auto parameters = [](std::size_t count) {
        AppEventParameters result;
        for (std::size_t i = 0; i < count; ++i)
            result.emplace_back("p" + std::to_string(i), std::int32_t(i));
        return result;
    };
    const std::string characters = "letters, digits, underscores, hyphens and spaces";
    // Each case is a label, a call and the expected reason, where an empty reason means the call
    // is accepted. Limits are tried from both sides: a name of 40 characters passes and one of 41
    // is rejected.
    const std::vector<LimitCase> cases = {
        {"a name of 39", event(Chars(39)), ""},
        {"a name of 40", event(Chars(40)), ""},
        {"a name of 41", event(Chars(41)), "the name has 41 characters (at most 40)"},
        {"an empty name", event(""), "the name is empty"},
        {"spaces, hyphens, a digit first", event("3rd level-up done"), ""},
        {"an underscore first", event("_level"), ""},
        {"a hyphen first", event("-level"), "the name must start with a letter, a digit or an underscore"},
        {"a space first", event(" level"), "the name must start with a letter, a digit or an underscore"},
        {"a dot", event("level.up"), "the name may hold only " + characters},
        {"25 parameters", event("level", parameters(25)), ""},
        {"26 parameters", event("level", parameters(26)), "it has 26 parameters (at most 25)"},
        {"a parameter name of 41", event("level", {{Chars(41), true}}),
         "parameter \"" + Chars(41) + "\": the name has 41 characters (at most 40)"},
        {"a parameter name with a hyphen first", event("level", {{"-x", true}}),
         R"(parameter "-x": the name must start with a letter, a digit or an underscore)"},
        {"a parameter given twice", event("level", {{"fb_level", true}, {"fb_level", std::int32_t(2)}}),
         R"(parameter "fb_level": the name is given twice)"},
        {"a text of 100", event("level", {{"placement", Chars(100)}}), ""},
        {"a text of 101", event("level", {{"placement", Chars(101)}}),
         R"(parameter "placement": the text value has 101 characters (at most 100))"},
        {"a double that is not finite", event("level", {{"value", std::numeric_limits<double>::infinity()}}),
         R"(parameter "value": the value is not a finite number)"},
        {"a float that is not finite", event("level", {{"value", std::nanf("")}}),
         R"(parameter "value": the value is not a finite number)"},
        {"a value to sum", event("level", {}, 2.5f), ""},
        {"a value to sum that is not finite", event("level", {}, std::nanf("")),
         "the value to sum is not a finite number"},
        {"an activation", [&sim] { sim.ActivateApp(); }, ""},
    };
    ExpectLimits(sim, kTag, cases);
}

TEST_F(FacebookAnalyticsSimTest, TypedParametersAndTheValueToSumReachTheExportInOrder) {
    {
        // The block destroys the simulator before the export is read.
        FacebookSim sim({.startDelay = 0ms, .manual = true});
        sim.Init(nullptr);
        sim.Advance();
        sim.ActivateApp();
        // The unsigned value is the largest a 64-bit integer holds, so it would not survive a
        // signed type. The float 0.1f must be exported as 0.1: widened to a double it would be
        // about 0.100000001 and differ from the JSON expected below.
        sim.LogAppEvent("level_achieved", 1.5f,
                        {{"level", std::int32_t(3)},
                         {"play_times", std::uint64_t(18'446'744'073'709'551'615ull)},
                         {"seconds", std::int64_t(-7)},
                         {"value", 0.5},
                         {"durations", 0.1f},
                         {"canshow", true},
                         {"mode", std::string("Mode_1")}});
        // With no value to sum and no parameters, the exported line leaves out both keys instead
        // of writing null or an empty object.
        sim.LogAppEvent("plain", std::nullopt, {});
        // Sending happens in the background, so the count is polled. The three are the activation
        // and two events.
        ASSERT_TRUE(Eventually([&] { return sim.outbox().Sent() == 3; }));
    }
    const std::vector<ordered_json> exported = Exported("facebook");
    ASSERT_EQ(exported.size(), 3u);
    EXPECT_EQ(exported[0], ordered_json::parse(R"({"kind": "activateApp"})"));
    EXPECT_EQ(exported[1],
              ordered_json::parse(R"({"kind": "event", "name": "level_achieved", "valueToSum": 1.5,
        "params": {"level": 3, "play_times": 18446744073709551615, "seconds": -7, "value": 0.5, "durations": 0.1,
                   "canshow": true, "mode": "Mode_1"}})"));
    EXPECT_TRUE(exported[1]["params"]["canshow"].is_boolean());
    // Numbers of different JSON types can compare equal: this one rounded to a double would still
    // match the expected object, so its type is checked separately.
    EXPECT_TRUE(exported[1]["params"]["play_times"].is_number_unsigned());
    EXPECT_EQ(exported[2], ordered_json::parse(R"({"kind": "event", "name": "plain"})"));
}

TEST_F(FacebookAnalyticsSimTest, InRealTimeTheCompletionComesFromTheSimulatorsThread) {
    FacebookSim sim({.startDelay = 10ms});
    std::promise<std::thread::id> completed;
    // A promise accepts one value and throws on a second, so this completion may run only once.
    // Taking the future afterwards loses nothing, since the promise keeps a value that is already
    // set.
    sim.Init([&] { completed.set_value(std::this_thread::get_id()); });
    std::future<std::thread::id> thread = completed.get_future();
    // The 10 seconds only bound a failing run; a completion after the 10 ms delay ends the wait at
    // once.
    ASSERT_EQ(thread.wait_for(10s), std::future_status::ready);
    EXPECT_NE(thread.get(), std::this_thread::get_id());
    EXPECT_TRUE(sim.IsInitialized());
}

TEST_F(FacebookAnalyticsSimTest, AStartStillUnderWayWhenTheSimulatorGoesNeverCompletes) {
    // Atomic because a completion would increment it from the simulator's thread.
    std::atomic<int> completions = 0;
    {
        // This runs in real time with an hour to go, so the destructor at the end of the block
        // must drop the pending start without waiting for it.
        FacebookSim sim({.startDelay = std::chrono::hours(1)});
        sim.Init([&] { ++completions; });
    }
    EXPECT_EQ(completions, 0);
}

TEST_F(FacebookAnalyticsSimTest, TheSettingsFileSetsTheStartAndTheCollector) {
    struct Case {
        const char* text;  // absent: no file
        FacebookSimSettings settings;
        int problems = 0;
    };
    // A value of the wrong type keeps its default and counts as one problem. In the last case 1 is
    // not a boolean and 8788 is not a string, which makes two.
    const Case cases[] = {
        {nullptr, {}},
        {R"({"startDelaySeconds": 3, "neverInitializes": true, "collectorUrl": "http://127.0.0.1:8788/batch"})",
         {.startDelay = 3000ms, .neverInitializes = true, .collectorUrl = "http://127.0.0.1:8788/batch"}},
        {R"({"neverInitializes": 1, "collectorUrl": 8788})", {}, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text ? c.text : "no file");
        // Each case starts with an empty log and without the file of the case before it; removing
        // a file that does not exist is no error here.
        log_.Clear();
        std::filesystem::remove(SimFile("facebook.json"));
        if (c.text) WriteFile("facebook.json", c.text);
        const FacebookSimSettings settings = FacebookSimSettings::Load();
        EXPECT_EQ(settings.startDelay, c.settings.startDelay);
        EXPECT_EQ(settings.neverInitializes, c.settings.neverInitializes);
        EXPECT_EQ(settings.collectorUrl, c.settings.collectorUrl);
        EXPECT_FALSE(settings.manual);
        EXPECT_EQ(Problems(), c.problems);
    }
}

}  // namespace
