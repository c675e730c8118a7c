/*
 * Checks that the ByteBrew wrapper holds calls back until the SDK is initialised, and what it then
 * sends and logs. The first access to the instance creates the wrapper, the next frame asks the
 * SDK to initialise, and a later frame notices the double's readiness flags and releases the
 * waiting calls in order. The flags are plain fields, so after setting one a test has to step a
 * frame before the wrapper counts as ready. Ad events also look at the SDK's own flag when they
 * are called.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "AnalyticsWorld.h"
#include "analytics/ParameterBuilder.h"
#include "analytics/VynByteBrewAnalytics.h"

using testing_support::AnalyticsWorld;
using vyn::api::analytics::ParameterBuilder;
using vyn::api::analytics::VynByteBrewAnalytics;
using Calls = std::vector<std::string>;

namespace {

class ByteBrewAnalytics : public AnalyticsWorld {
protected:
    VynByteBrewAnalytics& analytic() { return *VynByteBrewAnalytics::Instance(); }
    const Calls& calls() const { return sdks.byteBrew->calls; }
    // The wrapper is created, the engine starts it, and the SDK reports it has initialised.
    void MakeReady() {
        // Called only for its effect: the wrapper must exist before the frame that starts it.
        analytic();
        Step();
        sdks.byteBrew->sdkInitialized = true;
        // The wrapper notices the flag in this frame; without it, the next calls would still wait.
        Step();
    }
};

TEST_F(ByteBrewAnalytics, CallsBeforeTheSdkInitialisedRunInOrderAfterIt) {
    // Either report of the SDK ends the wait.
    const std::function<void(testing_support::FakeByteBrew&)> readiness[] = {
        [](testing_support::FakeByteBrew& sdk) { sdk.sdkInitialized = true; },
        [](testing_support::FakeByteBrew& sdk) { sdk.libraryInitialized = true; },
    };
    for (const auto& ready : readiness) {
        Restart();
        vyn::VynConfig::SetLogEnable(true);
        log_.Clear();
        sdks.byteBrew->calls.clear();
        // The doubles outlive the restart. With the first round's flag still set, the second round
        // would be ready from the start and would not show that `libraryInitialized` alone ends
        // the wait.
        sdks.byteBrew->sdkInitialized = sdks.byteBrew->libraryInitialized = false;

        VynByteBrewAnalytics& bytebrew = analytic();
        EXPECT_EQ(log_.Count("[BYTEBREW] Prepare Initialize.."), 1);
        // Different kinds of call are mixed on purpose, so that the expected list shows one common
        // order and not one order for each kind.
        bytebrew.SetUserProperty("level_max", "3");
        bytebrew.LogEvent("open_app");
        bytebrew.LogEvent("level_start", "level", "3");
        bytebrew.LogProgressStart("mode", "1", "");
        bytebrew.LogEvent("score", 2.5f);
        // The explicit `string_view` picks the overload that takes a text value.
        bytebrew.LogEvent("mode", std::string_view("scary"));
        // Frames alone must not end the wait; only a report of the SDK does.
        Step(10);
        EXPECT_EQ(calls(), Calls{"InitializeByteBrew"});
        EXPECT_FALSE(log_.Contains("[BYTEBREW] eventName")) << "a waiting call writes no line yet";

        ready(*sdks.byteBrew);
        Step();
        EXPECT_EQ(log_.Count("[BYTEBREW] Initialized"), 1);
        // Progress goes out with its status as a number, here 0 for a start, and the empty value
        // shows as `[]`.
        EXPECT_EQ(calls(), (Calls{"InitializeByteBrew", "SetCustomUserDataAttribute level_max=3",
                                  "NewCustomEvent open_app", "NewCustomEvent level_start {level=3}",
                                  "NewProgressionEvent 0 mode 1 []", "NewCustomEvent score float 2.5",
                                  "NewCustomEvent mode text scary"}));
        bytebrew.LogEvent("later");
        EXPECT_EQ(calls().back(), "NewCustomEvent later") << "once initialised, calls go at once";
    }
}

// An empty builder, a null builder and `Log` with no entries must all take the SDK's call without
// a map, so the record shows the name with no braces behind it.
TEST_F(ByteBrewAnalytics, AnEmptyMapIsSentAsAPlainEvent) {
    MakeReady();
    const ParameterBuilder empty;
    ParameterBuilder two;
    two.Add("level", std::int32_t{3}).Add("canshow", true);
    analytic().LogEvent("empty", &empty);
    analytic().LogEvent("none", nullptr);
    analytic().Log("direct", {});
    analytic().LogEvent("two", &two);
    EXPECT_EQ(calls(), (Calls{"InitializeByteBrew", "NewCustomEvent empty", "NewCustomEvent none",
                              "NewCustomEvent direct", "NewCustomEvent two {level=3,canshow=True}"}));
    EXPECT_EQ(log_.Count("[BYTEBREW] eventName=empty, paraCount=0"), 1);
    EXPECT_EQ(log_.Count("[BYTEBREW] eventName=two, paraCount=2"), 1);
}

// Two conditions are kept apart here: `libraryInitialized` is enough to make the wrapper ready,
// but an ad event is passed on only if `sdkInitialized` is set as well.
TEST_F(ByteBrewAnalytics, AdEventsGoOnlyWhileTheSdkItselfReportsItInitialised) {
    analytic();
    Step();
    sdks.byteBrew->libraryInitialized = true;  // the wrapper is ready, the SDK does not say so
    Step();
    // The line is written although the event is not sent, so the log alone does not prove that an
    // ad event went out.
    analytic().LogAdRevenue("Inter", "appLovin", "inter-unit", 0.5);
    EXPECT_EQ(log_.Count("[BYTEBREW] logAdRevenue, mediation=appLovin, adType=Inter, adUnit=inter-unit, "
                         "revenue=0.5"),
              1);
    EXPECT_EQ(calls(), Calls{"InitializeByteBrew"});

    sdks.byteBrew->sdkInitialized = true;
    // No frame passes after the flag is set: the ad call reads it directly.
    analytic().LogAdRevenue("Reward", "admob", "reward-unit", 0.25);
    EXPECT_EQ(calls().back(), "TrackAdEvent Reward admob reward-unit 0.25");
}

TEST_F(ByteBrewAnalytics, EveryOperationWritesItsLine) {
    // Needed first, because a call that still waits writes no line.
    MakeReady();
    struct Case {
        std::function<void(VynByteBrewAnalytics&)> call;
        const char* line;
        const char* sent;
    };
    // The three progress calls differ in the status, written as a word in the log and sent as a
    // number: Started is 0, Completed is 1 and Failed is 2.
    const Case cases[] = {
        {[](VynByteBrewAnalytics& b) { b.SetUserProperty("days_played", "2"); },
         "[BYTEBREW] SetUserProperty propertyName=days_played, propertyValue=2",
         "SetCustomUserDataAttribute days_played=2"},
        {[](VynByteBrewAnalytics& b) { b.LogEvent("score", 0.5f); },
         "[BYTEBREW] eventName=score, floatValue=0.5", "NewCustomEvent score float 0.5"},
        {[](VynByteBrewAnalytics& b) { b.LogEvent("mode", std::string_view("scary")); },
         "[BYTEBREW] eventName=mode, stringValue=scary", "NewCustomEvent mode text scary"},
        {[](VynByteBrewAnalytics& b) { b.LogProgressStart("Normal", "3", ""); },
         "[BYTEBREW] LogProgress, status=Started, enviroment=Normal, stage=3, value=",
         "NewProgressionEvent 0 Normal 3 []"},
        {[](VynByteBrewAnalytics& b) { b.LogProgressComplete("Normal", "3", "win"); },
         "[BYTEBREW] LogProgress, status=Completed, enviroment=Normal, stage=3, value=win",
         "NewProgressionEvent 1 Normal 3 [win]"},
        {[](VynByteBrewAnalytics& b) { b.LogProgressFail("Scary", "4", "lose"); },
         "[BYTEBREW] LogProgress, status=Failed, enviroment=Scary, stage=4, value=lose",
         "NewProgressionEvent 2 Scary 4 [lose]"},
    };
    for (const Case& c : cases) {
        c.call(analytic());
        EXPECT_EQ(log_.Count(c.line), 1) << c.line;
        // Checked straight after each call, so the last entry of the record belongs to this case.
        EXPECT_EQ(calls().back(), c.sent);
    }
}

}  // namespace
