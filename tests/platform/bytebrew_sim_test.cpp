// The simulated ByteBrew SDK: an initialisation that takes time or never comes, the calls before
// it dropped with the reason, the limits, and what each kind of call puts in the outbox.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "AnalyticsSimTest.h"
#include "platform/analytics/bytebrew/sim/ByteBrewSim.h"

namespace {

using analytics_sim_test::Chars;
using analytics_sim_test::Eventually;
using analytics_sim_test::Exported;
using analytics_sim_test::LimitCase;
using nlohmann::ordered_json;
using platform::bytebrew::ByteBrew;
using platform::bytebrew::ByteBrewProgressionTypes;
using platform::bytebrew::EventParameters;
using platform::sim::ByteBrewSim;
using platform::sim::ByteBrewSimSettings;
using namespace std::chrono_literals;

constexpr const char* kTag = "[ByteBrewSim]";

// Adds to the shared analytics fixture what is particular to this SDK: clearing the installed
// instance after each test, and a simulator that is ready to take events. All tests but the one in
// real time and the one on the settings file move the simulator's clock with Advance.
class ByteBrewAnalyticsSimTest : public analytics_sim_test::AnalyticsSimTest {
protected:
    ~ByteBrewAnalyticsSimTest() override { ByteBrew::Install(nullptr); }

    // A simulator that has initialised.
    static std::unique_ptr<ByteBrewSim> Initialised(const ByteBrewSimSettings& settings = {.manual = true}) {
        // The simulator belongs to the caller and is not installed, so ByteBrew::Get does not
        // return it. The start has to be requested before the clock moves by the delay. The delay
        // is read from the settings, so the helper works for any value except a start that never
        // comes.
        auto sim = std::make_unique<ByteBrewSim>(settings);
        sim->InitializeByteBrew();
        sim->Advance(settings.startDelay);
        EXPECT_TRUE(sim->IsByteBrewInitialized());
        return sim;
    }
};

TEST_F(ByteBrewAnalyticsSimTest, TheSdkInitialisesAfterItsDelayOrNeverAndDropsEveryCallBefore) {
    struct Case {
        const char* what;
        ByteBrewSimSettings settings;
    };
    const Case cases[] = {
        {"after a second", {.startDelay = 1000ms, .manual = true}},
        {"at once", {.startDelay = 0ms, .manual = true}},
        {"never", {.neverInitializes = true, .manual = true}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case starts without the files and log lines of the one before, since the log counts
        // below are meant for a single case.
        std::filesystem::remove_all(data_.path() / "sim");
        log_.Clear();
        const auto sim = ByteBrewSim::Install(c.settings);
        EXPECT_EQ(ByteBrew::Get(), sim);
        sim->InitializeByteBrew();
        // This stops 1 ms short of the start, at 999 ms for the delay of one second. With a delay
        // of 0 the clock is not moved at all, and the SDK is still not ready: even an immediate
        // start waits for the next Advance.
        if (c.settings.startDelay > 0ms) sim->Advance(c.settings.startDelay - 1ms);
        EXPECT_FALSE(sim->IsByteBrewInitialized());
        EXPECT_FALSE(sim->IsInitilized());
        sim->NewCustomEvent("level_start");
        sim->NewCustomEvent("level_start", EventParameters{{"level", "3"}});
        sim->NewCustomEvent("score", 1.5f);
        sim->NewCustomEvent("mode", std::string_view("Mode_1"));
        sim->SetCustomUserDataAttribute("level", "3");
        sim->TrackAdEvent("Inter", "applovin", "unit", 0.01);
        sim->NewProgressionEvent(ByteBrewProgressionTypes::Started, "Mode_1", "1", "");
        EXPECT_EQ(log_.Count(R"([ByteBrewSim] rejected event "level_start": ByteBrew has not initialised)"),
                  2);
        EXPECT_TRUE(log_.Contains("[ByteBrewSim] rejected progression event: ByteBrew has not initialised"));
        // Each of the seven calls above gives one warning: four custom events, one attribute, one
        // ad event and one progression event. Two of the custom events are named level_start,
        // which is why that line is counted twice.
        EXPECT_EQ(log_.CountOfType(engine::LogType::Warning), 7);
        // The last millisecond completes the delay. The case that never starts gets a whole day
        // instead, to show that waiting does not help.
        sim->Advance(c.settings.neverInitializes ? 24h : 1ms);
        const bool initialises = !c.settings.neverInitializes;
        EXPECT_EQ(sim->IsByteBrewInitialized(), initialises);
        EXPECT_EQ(sim->IsInitilized(), initialises);
        // Calls made before the start are dropped and not kept for later, so the outbox holds this
        // one event and not eight. Flush comes before the count so that the event has been
        // committed by then.
        sim->NewCustomEvent("level_start");
        sim->Flush();
        EXPECT_EQ(sim->outbox().Committed(), initialises ? 1u : 0u) << "only the call after";
        log_.Clear();
        // The second call is refused even where the SDK never started: what counts is that the
        // call was made, not that it succeeded.
        sim->InitializeByteBrew();
        EXPECT_TRUE(log_.Contains("[ByteBrewSim] rejected InitializeByteBrew: it was called before"));
        // The fixture's destructor runs only once, after the last case, so each case takes its own
        // simulator out.
        ByteBrew::Install(nullptr);
    }
}

TEST_F(ByteBrewAnalyticsSimTest, CallsBreakingTheLimitsAreRejectedWholeWithTheReason) {
    const auto sim = Initialised();
    // The name and the parameters are copied into the inner function, because it runs only after
    // the whole table has been built and the temporaries passed here are gone.
    const auto event = [&sim](std::string name, EventParameters parameters) {
        return [&sim, name, parameters] { sim->NewCustomEvent(name, parameters); };
    };
    // The names p0, p1 and so on are all different. A repeated one would break the rule on names
    // given twice, and the case would no longer test the count alone.
    const auto parameters = [](std::size_t count) {
        EventParameters result;
        for (std::size_t i = 0; i < count; ++i)
            result.emplace_back("p" + std::to_string(i), "x");
        return result;
    };
    ByteBrewSim& s = *sim;
    // The last field is the reason expected in the log, and an empty one means that the call is
    // accepted. Limits are tested on both sides, such as 40 and 41 characters or 20 and 21
    // parameters. Faults in a parameter name that parameter before the reason. An empty ad unit, a
    // revenue of 0 and an empty last argument of a progression are allowed, while an empty ad
    // type, provider or stage is not.
    const std::vector<LimitCase> cases = {
        {"a name of 40", event(Chars(40), {}), ""},
        {"a name of 41", event(Chars(41), {}), "the name has 41 characters (at most 40)"},
        {"an empty name", [&s] { s.NewCustomEvent(""); }, "the name is empty"},
        {"hyphens and underscores", [&s] { s.NewCustomEvent("ad-inter_show"); }, ""},
        {"a space", [&s] { s.NewCustomEvent("level start"); },
         "the name may hold only letters, digits, underscores and hyphens"},
        {"20 parameters", event("level_start", parameters(20)), ""},
        {"21 parameters", event("level_start", parameters(21)), "it has 21 parameters (at most 20)"},
        {"a key of 41", event("level_start", {{Chars(41), "x"}}),
         "parameter \"" + Chars(41) + "\": the name has 41 characters (at most 40)"},
        {"a key with '='", event("level_start", {{"a=b", "x"}}),
         R"(parameter "a=b": the name may hold only letters, digits, underscores and hyphens)"},
        {"a key given twice", event("level_start", {{"level", "1"}, {"mode", "x"}, {"level", "2"}}),
         R"(parameter "level": the name is given twice)"},
        {"a value of 250", event("level_start", {{"placement", Chars(250)}}), ""},
        {"a value of 251", event("level_start", {{"placement", Chars(251)}}),
         R"(parameter "placement": the value has 251 characters (at most 250))"},
        {"a value with ';'", event("level_start", {{"placement", "home;x=1"}}),
         R"(parameter "placement": the value holds ';' or '=')"},
        {"a float value", [&s] { s.NewCustomEvent("score", 2.5f); }, ""},
        {"a float that is not finite",
         [&s] { s.NewCustomEvent("score", std::numeric_limits<float>::infinity()); },
         "the value is not a finite number"},
        {"a text value of 251", [&s] { s.NewCustomEvent("mode", std::string_view(Chars(251))); },
         "the value has 251 characters (at most 250)"},
        {"an attribute", [&s] { s.SetCustomUserDataAttribute("level_max", "7"); }, ""},
        {"an attribute value of 251", [&s] { s.SetCustomUserDataAttribute("level_max", Chars(251)); },
         "the value has 251 characters (at most 250)"},
        {"an attribute key with a dot", [&s] { s.SetCustomUserDataAttribute("level.max", "7"); },
         "the name may hold only letters, digits, underscores and hyphens"},
        {"an ad event", [&s] { s.TrackAdEvent("Reward", "applovin", "", 0); }, ""},
        {"an ad event without a type", [&s] { s.TrackAdEvent("", "applovin", "unit", 0.01); },
         "the ad type is empty"},
        {"an ad event without a provider", [&s] { s.TrackAdEvent("Inter", "", "unit", 0.01); },
         "the provider is empty"},
        {"an ad unit of 101", [&s] { s.TrackAdEvent("Inter", "applovin", Chars(101), 0.01); },
         "the ad unit has 101 characters (at most 100)"},
        {"a negative revenue", [&s] { s.TrackAdEvent("Inter", "applovin", "unit", -0.5); },
         "the revenue -0.5 is not a finite number of 0 or more"},
        {"a progression",
         [&s] { s.NewProgressionEvent(ByteBrewProgressionTypes::Failed, "Mode_1", "3", "12"); }, ""},
        {"a progression without a stage",
         [&s] { s.NewProgressionEvent(ByteBrewProgressionTypes::Failed, "Mode_1", "", ""); },
         "the stage is empty"},
        {"a progression environment of 101",
         [&s] { s.NewProgressionEvent(ByteBrewProgressionTypes::Started, Chars(101), "1", ""); },
         "the environment has 101 characters (at most 100)"},
    };
    ExpectLimits(s, kTag, cases);
}

TEST_F(ByteBrewAnalyticsSimTest, EachKindOfCallReachesTheExportInOrder) {
    {
        const auto sim = Initialised();
        sim->NewCustomEvent("open_app");
        // An empty parameter list is not the same as none: this event is exported with an empty
        // params object, and the one before it has no params key.
        sim->NewCustomEvent("ad_inter_show", EventParameters{});
        sim->NewCustomEvent("level_start", EventParameters{{"level", "3"}, {"canshow", "True"}});
        // The export must show 0.1. Widening the float to a double would give about 0.10000000149,
        // which does not equal the parsed 0.1 expected below.
        sim->NewCustomEvent("score", 0.1f);
        sim->NewCustomEvent("mode", std::string_view("Mode_1"));
        sim->SetCustomUserDataAttribute("level_max", "7");
        sim->TrackAdEvent("Reward", "applovin", "rewarded_unit", 0.002);
        // The empty last argument leaves the value key out of the export, whereas the 42 in the
        // next call appears as text.
        sim->NewProgressionEvent(ByteBrewProgressionTypes::Started, "Mode_1", "1", "");
        sim->NewProgressionEvent(ByteBrewProgressionTypes::Completed, "Mode_1", "1", "42");
        sim->NewProgressionEvent(ByteBrewProgressionTypes::Failed, "Mode_2_Scary", "2", "");
        // Sending goes on in the background, so the test waits until all ten calls are out. The
        // scope then ends the simulator before the export is read.
        ASSERT_TRUE(Eventually([&] { return sim->outbox().Sent() == 10; }));
    }
    // ordered_json keeps its keys in the order in which they were written and compares them in
    // that order, so the order of the keys in each record matters as well as the order of the
    // records.
    const std::vector<ordered_json> expected = {
        ordered_json::parse(R"({"kind": "event", "name": "open_app"})"),
        ordered_json::parse(R"({"kind": "event", "name": "ad_inter_show", "params": {}})"),
        ordered_json::parse(
            R"({"kind": "event", "name": "level_start", "params": {"level": "3", "canshow": "True"}})"),
        ordered_json::parse(R"({"kind": "event", "name": "score", "value": 0.1})"),
        ordered_json::parse(R"({"kind": "event", "name": "mode", "value": "Mode_1"})"),
        ordered_json::parse(R"({"kind": "attribute", "name": "level_max", "value": "7"})"),
        ordered_json::parse(R"({"kind": "adRevenue", "adType": "Reward", "adProvider": "applovin",
            "adUnitName": "rewarded_unit", "revenue": 0.002})"),
        ordered_json::parse(
            R"({"kind": "progression", "status": "Started", "environment": "Mode_1", "stage": "1"})"),
        ordered_json::parse(
            R"({"kind": "progression", "status": "Completed", "environment": "Mode_1", "stage": "1", "value": "42"})"),
        ordered_json::parse(
            R"({"kind": "progression", "status": "Failed", "environment": "Mode_2_Scary", "stage": "2"})"),
    };
    EXPECT_EQ(Exported("bytebrew"), expected);
}

TEST_F(ByteBrewAnalyticsSimTest, InRealTimeTheSdkInitialisesOnItsOwn) {
    // Without manual the delay runs on the real clock, so the test polls for the start instead of
    // calling Advance. The delay of 10 ms keeps that wait short.
    ByteBrewSim sim({.startDelay = 10ms});
    sim.InitializeByteBrew();
    ASSERT_TRUE(Eventually([&] { return sim.IsByteBrewInitialized(); }));
    sim.NewCustomEvent("level_start");
    sim.Flush();
    EXPECT_EQ(sim.outbox().Committed(), 1u);
}

TEST_F(ByteBrewAnalyticsSimTest, TheSettingsFileSetsTheStartAndTheCollector) {
    struct Case {
        const char* text;  // absent: no file
        ByteBrewSimSettings settings;
        int problems = 0;
    };
    // Empty settings stand for the defaults. The 0.25 s in the file become 250 ms. In the last
    // case the delay is text and the key is spelt with an s where the known one has a z, which
    // makes two problems and leaves both defaults in place.
    const Case cases[] = {
        {nullptr, {}},
        {R"({"startDelaySeconds": 0.25, "neverInitializes": true, "collectorUrl": "http://127.0.0.1:8788/batch"})",
         {.startDelay = 250ms, .neverInitializes = true, .collectorUrl = "http://127.0.0.1:8788/batch"}},
        {R"({"startDelaySeconds": "soon", "neverInitialises": true})", {}, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text ? c.text : "no file");
        log_.Clear();
        // The file of the previous case has to go, or the case without a file would read it.
        std::filesystem::remove(SimFile("bytebrew.json"));
        if (c.text) WriteFile("bytebrew.json", c.text);
        const ByteBrewSimSettings settings = ByteBrewSimSettings::Load();
        EXPECT_EQ(settings.startDelay, c.settings.startDelay);
        EXPECT_EQ(settings.neverInitializes, c.settings.neverInitializes);
        EXPECT_EQ(settings.collectorUrl, c.settings.collectorUrl);
        // None of these files turns on manual, so a simulator started from loaded settings runs in
        // real time.
        EXPECT_FALSE(settings.manual);
        EXPECT_EQ(Problems(), c.problems);
    }
}

}  // namespace
