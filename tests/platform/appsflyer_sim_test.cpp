// The simulated AppsFlyer SDK: a start that takes time or fails, the events kept before it and
// sent after it in order (also those of an earlier run), the limits and the ad-revenue report's
// checks, the developer key written nowhere, the upload to the collector.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <stdexcept>
#include <string>
#include <vector>

#include "AnalyticsSimTest.h"
#include "World.h"
#include "platform/analytics/appsflyer/sim/AppsFlyerSim.h"

namespace {

using analytics_sim_test::Chars;
using analytics_sim_test::Eventually;
using analytics_sim_test::Exported;
using analytics_sim_test::Journalled;
using analytics_sim_test::LimitCase;
using nlohmann::ordered_json;
using platform::appsflyer::AdRevenueData;
using platform::appsflyer::AppsFlyer;
using platform::appsflyer::EventValues;
using platform::sim::AppsFlyerSim;
using platform::sim::AppsFlyerSimSettings;
using namespace std::chrono_literals;

constexpr const char* kTag = "[AppsFlyerSim]";
// Distinctive enough that finding it in a file can only mean that the key was written there.
constexpr const char* kDevKey = "devkey-0123456789abcdef";

class AppsFlyerAnalyticsSimTest : public analytics_sim_test::AnalyticsSimTest {
protected:
    // Takes out the simulator a test may have installed, so that it does not stay behind
    // AppsFlyer::Get for the next one.
    ~AppsFlyerAnalyticsSimTest() override { AppsFlyer::Install(nullptr); }

    static std::vector<std::string> ExportedNames() {
        std::vector<std::string> names;
        // An event without a name, such as an ad-revenue report, is listed by its kind. The
        // fallback is evaluated for every line, so every exported line needs a "kind".
        for (const ordered_json& line : Exported("appsflyer"))
            names.push_back(line.value("name", line["kind"].get<std::string>()));
        return names;
    }
};

TEST_F(AppsFlyerAnalyticsSimTest, EventsBeforeTheStartAreKeptAndSentInOrderOnceItHasStarted) {
    // With `manual` the simulator's time moves only through Advance, so the test can stand 1 ms
    // before the start's end.
    const auto sim = AppsFlyerSim::Install({.startDelay = 500ms, .manual = true});
    EXPECT_EQ(AppsFlyer::Get(), sim);
    EXPECT_EQ(sim->GetSdkVersion(), AppsFlyerSim::kSdkVersion);
    // Accepted even before InitSDK; it waits in the outbox like the events sent while the start is
    // under way.
    sim->SendEvent("before_init", {});
    sim->InitSDK(kDevKey, "");
    sim->StartSDK();
    sim->SendEvent("af_level_start", {{"lv", "1"}});
    sim->Advance(499ms);
    EXPECT_FALSE(sim->IsStarted()) << "not before its delay";
    // Commits what was handed over, so that the count of 2 does not depend on how far the outbox's
    // thread has come.
    sim->Flush();
    EXPECT_EQ(sim->outbox().Committed(), 2u) << "kept, on disk";
    EXPECT_EQ(sim->outbox().Sent(), 0u);
    // 499 + 1 ms reach the delay of 500 ms exactly, and that is enough to complete the start.
    sim->Advance(1ms);
    EXPECT_TRUE(sim->IsStarted());
    sim->SendEvent("after_start", {});
    ASSERT_TRUE(Eventually([&] { return sim->outbox().Sent() == 3; }));
    EXPECT_EQ(ExportedNames(), (std::vector<std::string>{"before_init", "af_level_start", "after_start"}));
    // The whole list is compared: the delay of 500 ms appears as 0.5 seconds, the application id
    // is recorded but the developer key is not, and the three events sent leave no line here.
    EXPECT_EQ(Journalled(AppsFlyerSim::kName),
              (std::vector<nlohmann::json>{
                  {{"event", "initSDK"}, {"appId", ""}},
                  {{"event", "startSDK"}, {"answer", "started"}, {"delaySeconds", 0.5}},
                  {{"event", "started"}},
              }));
}

TEST_F(AppsFlyerAnalyticsSimTest, AFailedStartSendsNothingAndItsEventsGoWithALaterStartAlsoOfTheNextRun) {
    {
        // The end of this block destroys the simulator and stands for the end of a run; its events
        // stay on disk.
        AppsFlyerSim sim({.startDelay = 100ms, .startFails = true, .manual = true});
        sim.InitSDK(kDevKey, "");
        sim.StartSDK();
        sim.SendEvent("first", {});
        sim.Advance(100ms);
        EXPECT_FALSE(sim.IsStarted());
        EXPECT_TRUE(log_.Contains("[AppsFlyerSim] the start failed; the events wait for the next start"));
        sim.Flush();
        EXPECT_EQ(sim.outbox().Unsent(), 1u);
        // Asked again, the start fails again; the events stay.
        sim.StartSDK();
        sim.SendEvent("second", {});
        sim.Advance(100ms);
        sim.Flush();
        // The second failure leaves both events unsent, the older one included: a failed start
        // neither sends nor discards.
        EXPECT_EQ(sim.outbox().Sent(), 0u);
        EXPECT_EQ(sim.outbox().Unsent(), 2u);
    }
    // Finds the outbox of the run before, as both use the test's data directory. This time the
    // start is not set to fail.
    AppsFlyerSim next({.startDelay = 100ms, .manual = true});
    // Sent before this run's start, but it still has to line up behind the two left over.
    next.SendEvent("third", {});
    next.InitSDK(kDevKey, "");
    next.StartSDK();
    next.Advance(100ms);
    ASSERT_TRUE(next.IsStarted());
    ASSERT_TRUE(Eventually([&] { return next.outbox().Sent() == 3; }));
    EXPECT_EQ(ExportedNames(), (std::vector<std::string>{"first", "second", "third"}));
}

TEST_F(AppsFlyerAnalyticsSimTest, TheStartNeedsADeveloperKeyWhichIsWrittenNowhere) {
    AppsFlyerSim sim({.startDelay = 0ms, .manual = true});
    sim.StartSDK();
    EXPECT_TRUE(
        log_.Contains("[AppsFlyerSim] rejected StartSDK: InitSDK has not been called with a developer key"));
    sim.InitSDK("", "");
    EXPECT_TRUE(log_.Contains("[AppsFlyerSim] rejected InitSDK: the developer key is empty"));
    sim.StartSDK();
    // Even a delay of 0 needs an Advance to complete in manual mode. Here there is nothing to
    // complete, since both calls of StartSDK were rejected for want of a key.
    sim.Advance();
    EXPECT_FALSE(sim.IsStarted());
    sim.SetIsDebug(true);
    EXPECT_TRUE(sim.IsDebug());
    sim.InitSDK(kDevKey, "id123");
    sim.StartSDK();
    sim.StartSDK();  // one start only
    sim.Advance();
    EXPECT_TRUE(sim.IsStarted());
    // Once started, the key can no longer be changed; the call is refused with a warning.
    sim.InitSDK("another-key", "");
    EXPECT_TRUE(log_.Contains("[AppsFlyerSim] rejected InitSDK: the SDK has been started already"));
    sim.SendEvent("af_level_start", {});
    ASSERT_TRUE(Eventually([&] { return sim.outbox().Sent() == 1; }));
    int starts = 0;
    for (const nlohmann::json& line : Journalled(AppsFlyerSim::kName))
        starts += line["event"] == "startSDK" ? 1 : 0;
    // StartSDK was called four times, twice without a key and twice with one, and only one of them
    // began a start.
    EXPECT_EQ(starts, 1);
    for (const char* file : {"appsflyer.jsonl", "appsflyer-sent.jsonl"}) {
        const std::string text = testing_support::ReadFileText(SimFile(file));
        // An empty or absent file would pass the search for the key without proving anything.
        EXPECT_FALSE(text.empty()) << file;
        EXPECT_EQ(text.find(kDevKey), std::string::npos) << file;
    }
}

TEST_F(AppsFlyerAnalyticsSimTest, CallsBreakingTheLimitsAreRejectedWholeWithTheReason) {
    // Never started: the limits are checked when the call is made, not when the event is sent.
    AppsFlyerSim sim({.manual = true});
    // Wraps a call to be made later by ExpectLimits. The name and the values are captured by copy
    // because the arguments are gone by then; the simulator, which outlives the cases, by
    // reference.
    const auto event = [&sim](std::string name, EventValues values = {}) {
        return [&sim, name, values] { sim.SendEvent(name, values); };
    };
    // Numbers the names v0, v1 and so on, so that 101 values break the limit on their count and
    // not the rule against a name given twice.
    const auto values = [](std::size_t count) {
        EventValues result;
        for (std::size_t i = 0; i < count; ++i)
            result.emplace_back("v" + std::to_string(i), "x");
        return result;
    };
    const auto revenue = [&sim](AdRevenueData data, EventValues additional = {}) {
        return [&sim, data, additional] { sim.LogAdRevenue(data, additional); };
    };
    const AdRevenueData good{"applovin", 3, "USD", 0.002};
    // Each case has a label, the call, and the reason expected in the log, where an empty one
    // means the call is accepted. The limits are tried on both sides, as with 45 and 46
    // characters, so an error of one in a comparison shows. NaN has its own case because it is not
    // less than 0 and would slip through a check for negative numbers alone.
    const std::vector<LimitCase> cases = {
        {"a name of 45", event(Chars(45)), ""},
        {"a name of 46", event(Chars(46)), "the name has 46 characters (at most 45)"},
        {"an empty name", event(""), "the name is empty"},
        {"spaces and signs", event("Level Complete #3!"), ""},
        {"a control character", event("level\nstart"), "the name holds a control character"},
        {"100 values", event("af_purchase", values(100)), ""},
        {"101 values", event("af_purchase", values(101)), "it has 101 values (at most 100)"},
        {"a value name of 101", event("af_purchase", {{Chars(101), "x"}}),
         "parameter \"" + Chars(101) + "\": the name has 101 characters (at most 100)"},
        {"a value name given twice", event("af_purchase", {{"af_revenue", "1"}, {"af_revenue", "2"}}),
         R"(parameter "af_revenue": the name is given twice)"},
        {"a value of 1000", event("af_purchase", {{"af_content", Chars(1000)}}), ""},
        {"a value of 1001", event("af_purchase", {{"af_content", Chars(1001)}}),
         R"(parameter "af_content": the value has 1001 characters (at most 1000))"},
        {"ad revenue", revenue(good, {{"placement", "home"}}), ""},
        {"a lower-case currency", revenue({"applovin", 3, "usd", 0.002}),
         R"(the currency "usd" is not an ISO 4217 code of three capital letters)"},
        {"a short currency", revenue({"applovin", 3, "US", 0.002}),
         R"(the currency "US" is not an ISO 4217 code of three capital letters)"},
        {"a negative revenue", revenue({"applovin", 3, "USD", -1}),
         "the revenue -1 is not a finite number of 0 or more"},
        {"a revenue that is not a number", revenue({"applovin", 3, "USD", std::nan("")}),
         "the revenue nan is not a finite number of 0 or more"},
        {"ad revenue with too many parameters", revenue(good, values(101)),
         "it has 101 values (at most 100)"},
    };
    ExpectLimits(sim, kTag, cases);
}

TEST_F(AppsFlyerAnalyticsSimTest, AnAdRevenueReportNamingNoNetworkThrowsAndIsRejected) {
    AppsFlyerSim sim({.manual = true});
    // 0 and 4 lie just outside the mediation networks 1 to 3 that the next test reports; the third
    // case has a valid one but no monetising network.
    const AdRevenueData cases[] = {
        {"applovin", 0, "USD", 0.01},
        {"applovin", 4, "USD", 0.01},
        {"", 1, "USD", 0.01},
    };
    for (const AdRevenueData& data : cases) {
        SCOPED_TRACE(data.mediationNetwork);
        log_.Clear();
        EXPECT_THROW(sim.LogAdRevenue(data, {}), std::invalid_argument);
        // Throwing does not replace the warning: the report is also logged, exactly once.
        EXPECT_EQ(log_.CountOfType(engine::LogType::Warning), 1);
    }
    // The log is cleared for each case, so only the last one's message can be found here; the
    // journal keeps all three.
    EXPECT_TRUE(log_.Contains("[AppsFlyerSim] rejected ad revenue: the monetising network is empty"));
    EXPECT_EQ(JournalledRejections(AppsFlyerSim::kName).size(), 3u);
    sim.Flush();
    EXPECT_EQ(sim.outbox().Committed(), 0u);
}

TEST_F(AppsFlyerAnalyticsSimTest, TheAdRevenueReportAndEventValuesReachTheCollectorAfterTheStart) {
    analytics_sim_test::LoopbackCollector collector(data_.path());
    AppsFlyerSim sim({.startDelay = 10ms, .collectorUrl = collector.url(), .manual = true});
    // Goes through the three mediation networks in order, so the position in the collector shows
    // which name each number is sent under.
    for (int mediation = 1; mediation <= 3; ++mediation)
        sim.LogAdRevenue({"applovin", mediation, "USD", 0.25},
                         {{"placement", "home"}, {"ad_format", "Inter"}});
    sim.SendEvent("af_level_start", {{"lv", "3"}, {"af_level", "3"}});
    sim.Flush();
    // The collector is up and the events are committed, so only the missing start holds them back.
    EXPECT_EQ(collector.size(), 0u);
    sim.InitSDK(kDevKey, "");
    sim.StartSDK();
    sim.Advance(10ms);
    ASSERT_TRUE(Eventually([&] { return collector.size() == 4; }));
    // The collector keeps each event's content; the order of its keys is its own.
    std::vector<nlohmann::json> stored;
    // ordered_json keeps the order of its keys, json sorts them; parsing the text again makes the
    // comparisons below independent of that order.
    for (const ordered_json& line : collector.Stored())
        stored.push_back(nlohmann::json::parse(line.dump()));
    ASSERT_EQ(stored.size(), 4u);
    for (nlohmann::json& line : stored) {
        EXPECT_EQ(line["service"], "appsflyer");
        // The id and the time differ in each run, and the service has just been checked; without
        // them the rest can be compared whole.
        for (const char* key : {"service", "id", "time"})
            line.erase(key);
    }
    // The mediation network travels as a name, not as the number given. 0.25 has an exact binary
    // form, so comparing it for equality is sound.
    EXPECT_EQ(stored[0], nlohmann::json::parse(R"({"kind": "adRevenue", "monetizationNetwork": "applovin",
        "mediationNetwork": "googleadmob", "currency": "USD", "revenue": 0.25,
        "params": {"placement": "home", "ad_format": "Inter"}})"));
    EXPECT_EQ(stored[1]["mediationNetwork"], "ironsource");
    EXPECT_EQ(stored[2]["mediationNetwork"], "applovinmax");
    EXPECT_EQ(stored[3],
              nlohmann::json::parse(
                  R"({"kind": "event", "name": "af_level_start", "params": {"lv": "3", "af_level": "3"}})"));
}

TEST_F(AppsFlyerAnalyticsSimTest, InRealTimeTheStartCompletesOnItsOwn) {
    // Without `manual` the delay runs on the real clock and no Advance is needed.
    AppsFlyerSim sim({.startDelay = 10ms});
    sim.InitSDK(kDevKey, "");
    sim.StartSDK();
    sim.SendEvent("af_level_start", {});
    // Waits for both, since the event goes out only after the start and on the outbox's own
    // thread.
    ASSERT_TRUE(Eventually([&] { return sim.IsStarted() && sim.outbox().Sent() == 1; }));
}

TEST_F(AppsFlyerAnalyticsSimTest, TheSettingsFileSetsTheStartAndTheCollector) {
    struct Case {
        const char* text;  // absent: no file
        AppsFlyerSimSettings settings;
        int problems = 0;
    };
    // A field left out of the expected settings keeps its default. In the last case the negative
    // delay and the ftp address are both replaced by defaults, and each is reported, which makes 2
    // problems.
    const Case cases[] = {
        {nullptr, {}},
        {R"({"startDelaySeconds": 2.5, "startFails": true, "collectorUrl": "http://127.0.0.1:8788/batch"})",
         {.startDelay = 2500ms, .startFails = true, .collectorUrl = "http://127.0.0.1:8788/batch"}},
        {R"({"startDelaySeconds": -1, "collectorUrl": "ftp://x"})", {}, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text ? c.text : "no file");
        log_.Clear();
        std::filesystem::remove(SimFile("appsflyer.json"));
        if (c.text) WriteFile("appsflyer.json", c.text);
        const AppsFlyerSimSettings settings = AppsFlyerSimSettings::Load();
        EXPECT_EQ(settings.startDelay, c.settings.startDelay);
        EXPECT_EQ(settings.startFails, c.settings.startFails);
        EXPECT_EQ(settings.collectorUrl, c.settings.collectorUrl);
        // Manual time is for tests to ask for in code; loading these files leaves it off.
        EXPECT_FALSE(settings.manual);
        EXPECT_EQ(Problems(), c.problems);
    }
}

}  // namespace
