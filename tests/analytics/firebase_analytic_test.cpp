/*
 * Checks what the Firebase wrapper sends and logs, read from a double that keeps calls as texts
 * and events with their typed parameters. The tests create the wrapper first and then let Firebase
 * answer its dependency check, with frames to bring the answer to the main thread. Until then
 * calls wait; a good answer switches collection on and releases them in order, while a bad one
 * leaves them unsent. Once Firebase is ready, a call is in the record when it returns, without a
 * further frame.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <variant>
#include <vector>

#include "AnalyticsWorld.h"
#include "analytics/ParameterBuilder.h"
#include "analytics/VynFirebaseAnalytic.h"

using testing_support::AnalyticsWorld;
using vyn::api::analytics::ParameterBuilder;
using vyn::api::analytics::VynFirebaseAnalytic;
using Parameter = VynFirebaseAnalytic::Parameter;
using Calls = std::vector<std::string>;

namespace {

class FirebaseAnalytic : public AnalyticsWorld {
protected:
    VynFirebaseAnalytic& analytic() { return *VynFirebaseAnalytic::Instance(); }
    const Calls& calls() const { return sdks.firebase->calls; }
    // The wrapper is created and Firebase becomes ready.
    void MakeReady() {
        // Called only to create the wrapper, so that it is there when Firebase answers.
        analytic();
        MakeFirebaseReady();
    }
};

// Events, properties, Crashlytics lines and the user id are mixed, because they must keep one
// common order and not merely an order within each kind.
TEST_F(FirebaseAnalytic, CallsBeforeFirebaseIsReadyAreSentAfterItInOrderBehindTheCollectionSwitch) {
    const ParameterBuilder placement = ParameterBuilder::Create("placement", std::string("home"));
    analytic().LogEvent("first", &placement);
    analytic().SetUserProperty("level", "3");
    analytic().LogCrashlytic("boot");
    analytic().SetUserId("player-1");
    analytic().LogEvent("second", "errormsg", "none");
    analytic().LogAdImpression(placement);
    analytic().LogEvent("third", std::vector<Parameter>{});
    Step(10);
    EXPECT_TRUE(calls().empty()) << "Firebase has not answered";

    MakeFirebaseReady();
    // The number behind an event counts its parameters: 1 for the `placement` builder, 0 for the
    // empty vector.
    const Calls expected = {
        "SetAnalyticsCollectionEnabled true",  // the core
        "SetAnalyticsCollectionEnabled true",  // analytics
        "LogEvent first (1)",
        "SetUserProperty level=3",
        "Crashlytics boot",
        "SetUserId player-1",
        "LogEvent second (1)",
        "LogEvent ad_impression (1)",
        "LogEvent third (0)",
    };
    EXPECT_EQ(calls(), expected);

    analytic().LogEvent("later", nullptr);
    EXPECT_EQ(calls().back(), "LogEvent later (0)") << "once available, calls go at once";
    // Exactly one more than the list above, 10 after 9: the later call does not send the released
    // ones again.
    EXPECT_EQ(calls().size(), expected.size() + 1);
    EXPECT_EQ(log_.Count("[FIREBASE] OnFirebaseAvailable"), 1);
}

// Covers a call made before the bad answer and one made after it: neither the waiting nor the
// direct path may reach the SDK.
TEST_F(FirebaseAnalytic, WithUnresolvedDependenciesNothingIsEverSent) {
    analytic().LogEvent("queued", nullptr);
    MakeFirebaseReady(platform::firebase::DependencyStatus::UnavailableMissing);
    analytic().LogEvent("after", nullptr);
    Step(30);
    EXPECT_EQ(log_.Count("[FIREBASE] Could not resolve all Firebase dependencies: "
                         "kDependencyStatusUnavailableMissing"),
              1);
    EXPECT_TRUE(calls().empty());
    // Collection is switched on only after a good answer, so here it stays off.
    EXPECT_FALSE(sdks.firebase->collectionEnabled);
}

TEST_F(FirebaseAnalytic, TheBuildersValuesReachFirebaseAsIntegersDoublesOrTexts) {
    // One value for each kind of input, to show the three forms they end in. Integers become
    // signed 64-bit values, a float widens to a double, and booleans become the texts "True" and
    // "False".
    ParameterBuilder builder;
    builder.Add("level", std::int32_t{3})
        .Add("play_times", std::uint64_t{4})
        .Add("value", 0.5)
        .Add("durations", 1.5f)
        .Add("canshow", true)
        .Add("hard", false)
        .Add("placement", "home")
        .Add("timestamp", std::int64_t{-638'000'000'000'000'000})
        .Add("huge", std::uint64_t{18'446'744'073'709'551'615u});
    using Value = platform::firebase::analytics::Variant;
    // The largest signed 64-bit value is 9223372036854775807. The unsigned 4 fits and stays a
    // number, but 18446744073709551615 does not: it goes as text, where a plain cast would turn it
    // into -1.
    const std::vector<std::pair<std::string, Value>> expected = {
        {"level", std::int64_t{3}},
        {"play_times", std::int64_t{4}},
        {"value", 0.5},
        {"durations", 1.5},
        {"canshow", std::string("True")},
        {"hard", std::string("False")},
        {"placement", std::string("home")},
        {"timestamp", std::int64_t{-638'000'000'000'000'000}},
        {"huge", std::string("18446744073709551615")},  // beyond a 64-bit signed integer
    };

    MakeReady();
    analytic().LogEvent("level_start", &builder);
    ASSERT_EQ(sdks.firebase->events.size(), 1u);
    const auto& sent = sdks.firebase->events.front();
    EXPECT_EQ(sent.name, "level_start");
    // Stops the test on a wrong count, since the loop below indexes both lists. The parameters
    // must come in the order in which they were added.
    ASSERT_EQ(sent.parameters.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE(expected[i].first);
        EXPECT_EQ(sent.parameters[i].name, expected[i].first);
        EXPECT_EQ(sent.parameters[i].value, expected[i].second);
    }
}

// The overloads for a single parameter must not turn numbers into texts.
TEST_F(FirebaseAnalytic, OneParameterEventsKeepTheirType) {
    MakeReady();
    analytic().LogEvent("text", "placement", "home");
    analytic().LogEvent("narrow", "level", std::int32_t{7});
    // Larger than a 32-bit integer can hold (2147483647), so narrowing on the way would change the
    // value.
    analytic().LogEvent("wide", "timestamp", std::int64_t{5'000'000'000});
    analytic().LogEvent("real", "value", 0.25);
    using Value = platform::firebase::analytics::Variant;
    // The 32-bit 7 is expected as a 64-bit integer, the one integer form that the events carry.
    const Value expected[] = {std::string("home"), std::int64_t{7}, std::int64_t{5'000'000'000}, 0.25};
    const auto& events = sdks.firebase->events;
    ASSERT_EQ(events.size(), 4u);
    for (std::size_t i = 0; i < events.size(); ++i) {
        // Must hold before the first parameter is read below.
        ASSERT_EQ(events[i].parameters.size(), 1u) << events[i].name;
        EXPECT_EQ(events[i].parameters[0].value, expected[i]) << events[i].name;
    }
}

TEST_F(FirebaseAnalytic, AnExceptionGoesToCrashlyticsThenAsAnEvent) {
    MakeReady();
    analytic().LogException("Tracking", "LogAdImpression", "boom");
    // Only the last two entries are what `LogException` added. The record already holds the two
    // collection calls of the start-up, so going back two stays in range.
    const Calls tail(calls().end() - 2, calls().end());
    EXPECT_EQ(tail,
              (Calls{"Crashlytics [Tracking.LogAdImpression] exception: boom", "LogEvent exception (1)"}));
    const auto& event = sdks.firebase->events.back();
    // The event carries just the message; the class and method names are found only in the
    // Crashlytics line.
    EXPECT_EQ(event.parameters[0].name, "errormsg");
    EXPECT_EQ(event.parameters[0].value, platform::firebase::analytics::Variant(std::string("boom")));
}

// Firebase does not answer in this test, so the lines must be written when the call is made, not
// when it is sent.
TEST_F(FirebaseAnalytic, EveryCallWritesItsDebugLineOnlyWhileLoggingIsOn) {
    // `Add` is chained on a temporary builder, and the result is moved into `two` before that
    // temporary ends with the statement. `two` then has to outlive the cases, as the first one
    // captures it by reference.
    const ParameterBuilder two = std::move(ParameterBuilder().Add("placement", "home").Add("canshow", true));
    struct Case {
        std::function<void(VynFirebaseAnalytic&)> call;
        const char* line;
    };
    const Case cases[] = {
        {[&](VynFirebaseAnalytic& a) { a.LogEvent("ad_show", &two); },
         "[FIREBASE] Event: ad_show, para:(placement=home), (canshow=True)"},
        {[](VynFirebaseAnalytic& a) { a.LogEvent("open", nullptr); }, "[FIREBASE] Event: open, para:"},
        {[](VynFirebaseAnalytic& a) { a.LogEvent("tut", "step", "intro"); },
         "[FIREBASE] Event: tut [step:intro]"},
        {[](VynFirebaseAnalytic& a) { a.LogEvent("lv", "level", std::int32_t{3}); },
         "[FIREBASE] Event: lv [level:3]"},
        {[](VynFirebaseAnalytic& a) { a.LogEvent("ts", "at", std::int64_t{-5}); },
         "[FIREBASE] Event: ts [at:-5]"},
        {[](VynFirebaseAnalytic& a) { a.LogEvent("rev", "value", 0.0015); },
         "[FIREBASE] Event: rev [value:0.0015]"},
        {[](VynFirebaseAnalytic& a) { a.SetUserProperty("level_max", "4"); },
         "[FIREBASE] UserProperty: name=level_max, property=4"},
        {[](VynFirebaseAnalytic& a) { a.SetUserId("player-1"); }, "[FIREBASE] SetUserId: player-1"},
        {[](VynFirebaseAnalytic& a) { a.LogCrashlytic("boot"); }, "[FIREBASE] [Crashlytic] boot"},
    };
    for (const Case& c : cases) {
        c.call(analytic());
        EXPECT_EQ(log_.Count(c.line), 1) << c.line;
    }

    // Drops the lines of the first pass, so that whatever is found afterwards comes from the calls
    // made with logging off.
    log_.Clear();
    // The switch belongs to no fixture object and stays off after this test; the fixtures turn it
    // on again in their constructors.
    vyn::VynConfig::SetLogEnable(false);
    for (const Case& c : cases)
        c.call(analytic());
    EXPECT_FALSE(log_.Contains("[FIREBASE]"));
}

}  // namespace
