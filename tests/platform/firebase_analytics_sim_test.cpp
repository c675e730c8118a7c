// The simulated Firebase Analytics and Crashlytics: nothing collected before collection is on, the
// documented limits, typed parameters and the order of the calls in the outbox, the Crashlytics
// log's 64 kB, the export and the upload to the collector, calls from many threads at once.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <thread>
#include <vector>

#include "AnalyticsSimTest.h"
#include "platform/analytics/firebase/sim/FirebaseAnalyticsSim.h"

namespace {

using analytics_sim_test::Chars;
using analytics_sim_test::Eventually;
using analytics_sim_test::Exported;
using analytics_sim_test::LimitCase;
using nlohmann::ordered_json;
using platform::firebase::analytics::Analytics;
using platform::firebase::analytics::Parameter;
using platform::firebase::crashlytics::Crashlytics;
using platform::sim::FirebaseAnalyticsSim;
using platform::sim::FirebaseAnalyticsSimSettings;

constexpr const char* kTag = "[FirebaseSim]";

// One simulator object serves both Analytics::Get() and Crashlytics::Get() once installed, so both
// have to be uninstalled after a test.
class FirebaseAnalyticsSimTest : public analytics_sim_test::AnalyticsSimTest {
protected:
    ~FirebaseAnalyticsSimTest() override {
        Analytics::Install(nullptr);
        Crashlytics::Install(nullptr);
    }

    // Gives count integer parameters named p0, p1 and so on; as no name repeats, a list that is
    // too long is rejected for its length alone.
    static std::vector<Parameter> Parameters(std::size_t count) {
        std::vector<Parameter> parameters;
        for (std::size_t i = 0; i < count; ++i)
            parameters.push_back({"p" + std::to_string(i), std::int64_t(i)});
        return parameters;
    }
};

TEST_F(FirebaseAnalyticsSimTest, NothingIsCollectedBeforeCollectionIsOnNorWhereAnalyticsIsDeactivated) {
    struct Case {
        const char* what;
        FirebaseAnalyticsSimSettings settings;
        bool switchOn;
        bool collects;
    };
    // The last case shows that deactivation wins over both the setting and the later switch. It
    // must stay last, for the reason given at the check after the loop.
    const Case cases[] = {
        {"off until switched on", {}, true, true},
        {"on from the start", {.collectionEnabled = true}, false, true},
        {"never switched on", {}, false, false},
        {"deactivated on the device", {.collectionEnabled = true, .deactivated = true}, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Clears what the previous case left on disk. It has to come before the simulator is
        // constructed, which would otherwise lose its files while using them.
        std::filesystem::remove_all(data_.path() / "sim");
        FirebaseAnalyticsSim sim(c.settings);
        const Parameter level{"level", std::int64_t(3)};
        // Where collection starts off, an event, a user property and a user id must each be
        // dropped with the reason in the log, and none of them may be kept back and committed
        // after the switch.
        if (!c.settings.collectionEnabled) {
            log_.Clear();
            sim.LogEvent("level_start", {&level, 1});
            sim.SetUserProperty("level", "3");
            sim.SetUserId("player-1");
            EXPECT_TRUE(
                log_.Contains(R"([FirebaseSim] rejected event "level_start": analytics collection is off)"));
            EXPECT_TRUE(log_.Contains(
                R"([FirebaseSim] rejected user property "level": analytics collection is off)"));
            EXPECT_TRUE(log_.Contains("[FirebaseSim] rejected user id: analytics collection is off"));
        }
        if (c.switchOn) sim.SetAnalyticsCollectionEnabled(true);
        EXPECT_EQ(sim.IsCollectionEnabled(), c.collects);
        // A pointer and a count pass the single parameter without a vector.
        sim.LogEvent("level_end", {&level, 1});
        sim.Log("crash lines do not wait for analytics");
        sim.Flush();
        // Where collection is on, the event and the crash line make 2. Where it is off only the
        // crash line remains, which gives 1; the calls rejected earlier add nothing in either
        // case.
        EXPECT_EQ(sim.outbox().Committed(), c.collects ? 2u : 1u);
    }
    // This reads what the deactivated case left in the log. That case starts with collection
    // enabled and so skips the log_.Clear() above; a case added after it with collection off would
    // wipe the line.
    EXPECT_TRUE(log_.Contains(
        "[FirebaseSim] rejected analytics collection: analytics is deactivated on this device"));
}

TEST_F(FirebaseAnalyticsSimTest, CallsBreakingTheDocumentedLimitsAreRejectedWholeWithTheReason) {
    FirebaseAnalyticsSim sim({.collectionEnabled = true});
    // The name and parameters are copied into the returned call because ExpectLimits runs it
    // later, when the arguments given here are gone.
    const auto event = [&sim](std::string name, std::vector<Parameter> parameters = {}) {
        return [&sim, name, parameters] { sim.LogEvent(name, parameters); };
    };
    // The event name is a valid one, so a rejection can only come from the parameter.
    const auto with = [&event](std::string parameter, platform::firebase::analytics::Variant value) {
        return event("level_start", {{parameter, value}});
    };
    // An empty reason marks a call that must be accepted. Names here must begin with a letter, so
    // the length cases put one in front: "e" + Chars(40) is 41 characters and breaks only the
    // length limit. Reserved prefixes count with their underscore, so "gallery_open" passes, and
    // reserved names count only as a whole, so "first_open_menu" passes too.
    const std::vector<LimitCase> cases = {
        {"a name of 39", event("e" + Chars(38)), ""},
        {"a name of 40", event("e" + Chars(39)), ""},
        {"a name of 41", event("e" + Chars(40)), "the name has 41 characters (at most 40)"},
        {"an empty name", event(""), "the name is empty"},
        {"a digit first", event("3_levels"), "the name must start with a letter"},
        {"an underscore first", event("_level"), "the name must start with a letter"},
        {"a hyphen", event("level-start"), "the name may hold only letters, digits and underscores"},
        {"a space", event("level start"), "the name may hold only letters, digits and underscores"},
        {"prefix firebase_", event("firebase_level"), R"(the prefix "firebase_" is reserved)"},
        {"prefix google_", event("google_level"), R"(the prefix "google_" is reserved)"},
        {"prefix ga_", event("ga_level"), R"(the prefix "ga_" is reserved)"},
        {"ga without the underscore", event("gallery_open"), ""},
        {"reserved session_start", event("session_start"), "the name is reserved"},
        {"reserved first_open", event("first_open"), "the name is reserved"},
        {"reserved user_engagement", event("user_engagement"), "the name is reserved"},
        {"a reserved name as a prefix", event("first_open_menu"), ""},
        {"25 parameters", event("level_start", Parameters(25)), ""},
        {"26 parameters", event("level_start", Parameters(26)), "it has 26 parameters (at most 25)"},
        {"a parameter name of 40", with("p" + Chars(39), "x"), ""},
        {"a parameter name of 41", with("p" + Chars(40), "x"),
         "parameter \"p" + Chars(40) + "\": the name has 41 characters (at most 40)"},
        {"a parameter prefix firebase_", with("firebase_level", "x"),
         R"(parameter "firebase_level": the prefix "firebase_" is reserved)"},
        {"a parameter with a digit first", with("1st", "x"),
         R"(parameter "1st": the name must start with a letter)"},
        {"a text of 100", with("placement", Chars(100)), ""},
        {"a text of 101", with("placement", Chars(101)),
         R"(parameter "placement": the text value has 101 characters (at most 100))"},
        {"100 characters in 200 bytes",
         with("placement",
              [] {
                  // Each é is one character but two bytes in UTF-8, so this text is 200 bytes long
                  // and still exactly at the limit of 100 characters. A limit that counted bytes
                  // would reject it.
                  std::string text;
                  for (int i = 0; i < 100; ++i)
                      text += "\xc3\xa9";  // é
                  return text;
              }()),
         ""},
        {"a parameter given twice",
         event("level_start", {{"level", std::int64_t(1)}, {"level", std::int64_t(2)}}),
         R"(parameter "level": the name is given twice)"},
        {"a number that is not finite", with("value", std::numeric_limits<double>::quiet_NaN()),
         R"(parameter "value": the value is not a finite number)"},
        {"a user property name of 24", [&sim] { sim.SetUserProperty("u" + Chars(23), "x"); }, ""},
        {"a user property name of 25", [&sim] { sim.SetUserProperty("u" + Chars(24), "x"); },
         "the name has 25 characters (at most 24)"},
        {"a user property value of 36", [&sim] { sim.SetUserProperty("level", Chars(36)); }, ""},
        {"a user property value of 37", [&sim] { sim.SetUserProperty("level", Chars(37)); },
         "the value has 37 characters (at most 36)"},
        {"a reserved user property", [&sim] { sim.SetUserProperty("first_open_time", "1"); },
         "the name is reserved"},
        {"a user property prefix ga_", [&sim] { sim.SetUserProperty("ga_level", "1"); },
         R"(the prefix "ga_" is reserved)"},
        {"a user property with a hyphen", [&sim] { sim.SetUserProperty("days-played", "1"); },
         "the name may hold only letters, digits and underscores"},
        {"a user id of 256", [&sim] { sim.SetUserId(Chars(256)); }, ""},
        {"a user id of 257", [&sim] { sim.SetUserId(Chars(257)); },
         "the user id has 257 characters (at most 256)"},
    };
    ExpectLimits(sim, kTag, cases);
    // The expected count comes from the table itself, so new cases need no change here. The
    // journal must hold one rejection for each case with a reason and none for the accepted ones.
    std::size_t rejected = 0;
    for (const LimitCase& c : cases)
        rejected += c.reason.empty() ? 0 : 1;
    EXPECT_EQ(JournalledRejections(FirebaseAnalyticsSim::kName).size(), rejected);
}

TEST_F(FirebaseAnalyticsSimTest, CallsReachTheExportInOrderWithTypedParameters) {
    {
        FirebaseAnalyticsSim sim({.collectionEnabled = true});
        // Here "canshow" is the text "True" and not a boolean, and it must stay text in the
        // export. The whole numbers and the fractions likewise have to keep their own JSON types.
        const std::vector<Parameter> parameters = {
            {"level", std::int64_t(3)}, {"play_times", std::int64_t(4)}, {"value", 0.5}, {"durations", 1.5},
            {"canshow", "True"},
        };
        sim.LogEvent("level_start", parameters);
        sim.SetUserProperty("level_max", "7");
        // An event without parameters is exported without a "params" key.
        sim.LogEvent("open_app", {});
        sim.SetUserId("player-1");
        sim.Log("[GameCtrl.Start] exception: no slot");
        // All five calls, of four different kinds, go through the same outbox, which is how their
        // order relative to one another is kept. They are sent in the background, so the test
        // polls for the count.
        ASSERT_TRUE(Eventually([&] { return sim.outbox().Sent() == 5; }));
        EXPECT_EQ(sim.outbox().Unsent(), 0u);
    }
    const std::vector<ordered_json> exported = Exported("firebase");
    const std::vector<ordered_json> expected = {
        ordered_json::parse(
            R"({"kind":"event","name":"level_start","params":{"level":3,"play_times":4,"value":0.5,"durations":1.5,"canshow":"True"}})"),
        ordered_json::parse(R"({"kind":"userProperty","name":"level_max","value":"7"})"),
        ordered_json::parse(R"({"kind":"event","name":"open_app"})"),
        ordered_json::parse(R"({"kind":"userId","value":"player-1"})"),
        ordered_json::parse(R"({"kind":"crashLog","message":"[GameCtrl.Start] exception: no slot"})"),
    };
    // This stops the test on a mismatch, since the checks below index into the first line.
    ASSERT_EQ(exported, expected);
    // Equal JSON could still differ in type (3 against 3.0) and in order: both are what a reader sees.
    const ordered_json& params = exported[0]["params"];
    EXPECT_TRUE(params["level"].is_number_integer());
    EXPECT_TRUE(params["value"].is_number_float());
    EXPECT_TRUE(params["durations"].is_number_float());
    EXPECT_TRUE(params["canshow"].is_string());
    // The order can be read back because ordered_json keeps keys as they were parsed; plain
    // nlohmann::json would sort them, giving "canshow" first.
    std::vector<std::string> order;
    for (const auto& [name, value] : params.items())
        order.push_back(name);
    EXPECT_EQ(order, (std::vector<std::string>{"level", "play_times", "value", "durations", "canshow"}));
}

TEST_F(FirebaseAnalyticsSimTest, CrashlyticsKeepsTheLast64KilobytesOfItsLogInWholeLines) {
    // Default settings leave analytics collection off, which does not hold back crash lines.
    FirebaseAnalyticsSim sim({});
    for (int i = 0; i < 100; ++i)
        sim.Log(std::to_string(i % 10) + Chars(999));
    std::vector<std::string> log = sim.CrashlyticsLog();
    ASSERT_EQ(log.size(), 65u) << "65 lines of 1000 bytes fit in 64 kB, 66 do not";
    EXPECT_EQ(log.front(), "5" + Chars(999)) << "line 35 is the oldest kept";
    EXPECT_EQ(log.back(), "9" + Chars(999));

    // This line is 5 + 70,000 + 3 = 70,008 bytes, more than the whole log may hold. It pushes out
    // every earlier line and is itself cut to the limit from the front, so "start" is lost and the
    // end stays.
    const std::string longLine = "start" + Chars(70'000, 'b') + "end";
    sim.Log(longLine);
    // The vector is a copy taken earlier, so it has to be fetched again to see the new line.
    log = sim.CrashlyticsLog();
    ASSERT_EQ(log.size(), 1u);
    EXPECT_EQ(log[0].size(), FirebaseAnalyticsSim::kCrashlyticsLogBytes);
    EXPECT_TRUE(log[0].ends_with("bend"));
    sim.Flush();
    // The 100 short lines and the long one make 101: trimming the Crashlytics log takes nothing
    // out of the outbox.
    EXPECT_EQ(sim.outbox().Committed(), 101u) << "every line is kept in the outbox, whole";
}

TEST_F(FirebaseAnalyticsSimTest, WithACollectorTheCallsAreUploadedToItInOrder) {
    // Declared before the simulator and so destroyed after it, which keeps the collector there for
    // as long as the simulator may upload.
    analytics_sim_test::LoopbackCollector collector(data_.path());
    FirebaseAnalyticsSim sim({.collectionEnabled = true, .collectorUrl = collector.url()});
    for (int level = 1; level <= 3; ++level) {
        // The parameter lives only for this iteration while the upload happens later, so LogEvent
        // must have taken what it needs by the time it returns.
        const Parameter parameter{"level", std::int64_t(level)};
        sim.LogEvent("level_start", {&parameter, 1});
    }
    ASSERT_TRUE(Eventually([&] { return collector.size() == 3; }));
    const std::vector<ordered_json> stored = collector.Stored();
    ASSERT_EQ(stored.size(), 3u);
    // The levels sent were 1 to 3, so the entry at index i must hold i + 1.
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(stored[i]["service"], "firebase");
        EXPECT_EQ(stored[i]["name"], "level_start");
        EXPECT_EQ(stored[i]["params"]["level"], i + 1);
    }
    // The collector can hold all three calls before the simulator has counted them as sent, so
    // this is awaited separately.
    ASSERT_TRUE(Eventually([&] { return sim.outbox().Sent() == 3; }));
    // With a collector set, the calls go there instead of to the local export file.
    EXPECT_FALSE(std::filesystem::exists(platform::sim::AnalyticsSimCore::ExportPath("firebase")));
}

TEST_F(FirebaseAnalyticsSimTest, CallsHandedOverAreCommittedAlsoWhenTheSimulatorGoesAtOnce) {
    {
        // The test relies on nothing accepting uploads at this address, so every call stays
        // unsent.
        FirebaseAnalyticsSim sim({.collectionEnabled = true, .collectorUrl = "http://127.0.0.1:9/batch"});
        // No Flush follows: the destructor at the end of the block has to commit whatever is still
        // waiting.
        for (int i = 0; i < 50; ++i)
            sim.LogEvent("level_start", {});
    }
    // Opening the same database again after the simulator is gone counts what really reached the
    // disk, not what the simulator held in memory.
    platform::sim::AnalyticsOutbox reopened(
        {.database = platform::sim::AnalyticsSimCore::OutboxPath("firebase"),
         .service = "firebase",
         .collectorUrl = "http://127.0.0.1:9/batch"});
    EXPECT_EQ(reopened.Unsent(), 50u);
}

TEST_F(FirebaseAnalyticsSimTest, CallsFromManyThreadsAtOnceAreAllKept) {
    // Installed and not local, because the threads below reach the simulator through
    // Analytics::Get() and Crashlytics::Get().
    const auto sim = FirebaseAnalyticsSim::Install({.collectionEnabled = true});
    EXPECT_EQ(Analytics::Get(), sim);
    EXPECT_EQ(Crashlytics::Get(), sim);
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([t] {
            // Each thread makes 250 events and, at i = 0, 50, 100, 150 and 200, five crash lines.
            // That is 255 calls a thread and 4 * 255 = 1020 in all.
            for (int i = 0; i < 250; ++i) {
                const Parameter parameter{"n", std::int64_t(i)};
                Analytics::Get()->LogEvent("thread_" + std::to_string(t), {&parameter, 1});
                if (i % 50 == 0) Crashlytics::Get()->Log("line");
            }
        });
    // All threads must have finished before the Flush, or calls made after it could be missing
    // from the count.
    for (std::thread& thread : threads)
        thread.join();
    sim->Flush();
    EXPECT_EQ(sim->outbox().Committed(), 1020u);
    ASSERT_TRUE(Eventually([&] { return sim->outbox().Sent() == 1020; }));
    // Each thread's events stay in the order it made them.
    std::vector<int> next(4, 0);
    // The threads' events may be interleaved in any way, so each thread has its own next expected
    // number. Crash lines carry no thread and are passed over.
    for (const ordered_json& line : Exported("firebase")) {
        if (line["kind"] != "event") continue;
        // "thread_" is seven characters long, so what follows it is the thread's number.
        const int t = std::stoi(line["name"].get<std::string>().substr(7));
        // A lost, repeated or swapped event shows up as a number other than the expected one.
        EXPECT_EQ(line["params"]["n"], next[t]++);
    }
    // Events missing from the end of a thread's run would not break the sequence above; reaching
    // 250 for each thread rules that out.
    EXPECT_EQ(next, std::vector<int>(4, 250));
}

TEST_F(FirebaseAnalyticsSimTest, TheSettingsFileSetsCollectionTheDeviceAndTheCollector) {
    struct Case {
        const char* text;  // absent: no file
        FirebaseAnalyticsSimSettings settings;
        int problems = 0;
    };
    // A setting that cannot be used keeps its default and counts as a problem. An https collector
    // is one; "yes" for a boolean and the key "manual", which the file may not set, are two.
    const Case cases[] = {
        {nullptr, {}},
        {R"({"collectionEnabled": true, "deactivated": true, "collectorUrl": "http://127.0.0.1:8788/batch"})",
         {.collectionEnabled = true, .deactivated = true, .collectorUrl = "http://127.0.0.1:8788/batch"}},
        {R"({"collectorUrl": "https://collector.example/batch"})", {}, 1},
        {R"({"collectionEnabled": "yes", "manual": true})", {}, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text ? c.text : "no file");
        // The log and the file are reset for each case, so that neither the problems nor the
        // settings of one case carry over into the next.
        log_.Clear();
        std::filesystem::remove(SimFile("firebase_analytics.json"));
        if (c.text) WriteFile("firebase_analytics.json", c.text);
        const FirebaseAnalyticsSimSettings settings = FirebaseAnalyticsSimSettings::Load();
        EXPECT_EQ(settings.collectionEnabled, c.settings.collectionEnabled);
        EXPECT_EQ(settings.deactivated, c.settings.deactivated);
        EXPECT_EQ(settings.collectorUrl, c.settings.collectorUrl);
        EXPECT_EQ(Problems(), c.problems);
    }
}

}  // namespace
