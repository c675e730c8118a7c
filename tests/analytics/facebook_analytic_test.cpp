/*
 * Checks the Facebook event wrapper and the core it relies on: work handed over before the SDK has
 * started is kept and run in order after the start, and later work runs at once. The double
 * completes its start only when a test tells it to, and some frames must then pass before the
 * result reaches the main thread. The app is activated once at the start and again at each resume
 * after it.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "AnalyticsWorld.h"
#include "analytics/ParameterBuilder.h"
#include "analytics/VynFacebookAnalytic.h"
#include "analytics/VynFacebookCore.h"

using testing_support::AnalyticsWorld;
using vyn::api::analytics::ParameterBuilder;
using vyn::api::analytics::VynFacebookAnalytic;
using vyn::api::facebooks::VynFacebookCore;
using Parameters = VynFacebookAnalytic::AppEventParameters;

namespace {

class FacebookAnalytic : public AnalyticsWorld {
protected:
    VynFacebookAnalytic& analytic() { return *VynFacebookAnalytic::Instance(); }
    // The SDK's start completes (on its own thread) and the frames that hand it over pass.
    void CompleteStart(int times = 1) {
        ASSERT_TRUE(sdks.facebook->CompleteInit(times));
        Step(3);
    }
    // A resume is a pause and its end, each with a frame of its own so that the engine handles
    // both changes.
    void Resume() {
        host().Pause(true);
        Step();
        host().Pause(false);
        Step();
    }
};

TEST_F(FacebookAnalytic, EventsWaitForTheSdksStartAndEveryResumeActivatesTheApp) {
    ParameterBuilder two;
    two.Add("placement", "home").Add("level", std::int32_t{3});
    analytic().LogEvent("first", "placement", "home");
    analytic().LogEvent("second", 2.5f, &two);
    EXPECT_EQ(log_.Count("[FACEBOOK] Not available yet! Push to callback: [first] value=null, paraCount=1"),
              1);
    EXPECT_EQ(log_.Count("[FACEBOOK] Not available yet! Push to callback: [second] value=2.5, paraCount=2"),
              1);
    Resume();
    EXPECT_EQ(sdks.facebook->inits, 1) << "a start under way is not asked for again";
    EXPECT_EQ(sdks.facebook->activations, 0);
    EXPECT_TRUE(sdks.facebook->events.empty());

    // The second report must change nothing: one activation, and each waiting event sent once.
    CompleteStart(2);  // a faulty SDK reports its start twice
    EXPECT_EQ(log_.Count("[FACEBOOK] Initialized"), 1);
    EXPECT_EQ(sdks.facebook->activations, 1);
    // A reference to the double's record, not a copy, so it also shows the third event further
    // down.
    const auto& events = sdks.facebook->events;
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0].name, "first");
    EXPECT_EQ(events[0].value, std::nullopt);
    EXPECT_EQ(events[0].parameters, (Parameters{{"placement", std::string("home")}}));
    EXPECT_EQ(events[1].name, "second");
    EXPECT_EQ(events[1].value, 2.5f);
    EXPECT_EQ(events[1].parameters, two.BuildDictObject()) << "typed values go as they are";

    analytic().LogEvent("third", nullptr);
    EXPECT_EQ(log_.Count("[FACEBOOK] [third] value=null, paraCount=0"), 1);
    EXPECT_EQ(events.size(), 3u) << "once started, events go at once";

    Resume();
    Resume();
    // One activation from the start and one from each of the two resumes after it; the resume
    // before the start added none.
    EXPECT_EQ(sdks.facebook->activations, 3);
    EXPECT_EQ(sdks.facebook->inits, 1);
}

TEST_F(FacebookAnalytic, AnEventWithoutParametersSendsNothing) {
    analytic();
    CompleteStart();
    // The start writes lines with the same tag, which would make the last check fail.
    log_.Clear();
    // A name alone is dropped without a line, unlike a name with a null builder, which is sent
    // with paraCount=0.
    analytic().LogEvent("open_app");
    EXPECT_TRUE(sdks.facebook->events.empty());
    EXPECT_FALSE(log_.Contains("[FACEBOOK]"));
}

TEST_F(FacebookAnalytic, ModulesHandedToTheCoreRunOnceItStarted) {
    std::vector<int> ran;
    VynFacebookCore& core = *VynFacebookCore::Instance();
    core.InitModule([&] { ran.push_back(1); });
    // A null module is accepted and skipped; the modules around it still run in order.
    core.InitModule(nullptr);
    core.InitModule([&] { ran.push_back(2); });
    Step(5);
    EXPECT_TRUE(ran.empty());
    CompleteStart();
    EXPECT_EQ(ran, (std::vector<int>{1, 2}));
    core.InitModule([&] { ran.push_back(3); });
    // No frame is stepped before this check, so the third module ran inside `InitModule` itself.
    EXPECT_EQ(ran, (std::vector<int>{1, 2, 3})) << "later modules run at once";
}

// An SDK already started when the core is created (an earlier run of the process started it)
// counts as started: what waits for it runs, and the app is activated.
TEST_F(FacebookAnalytic, AnSdkStartedBeforeTheCoreLetsTheWaitingEventsGo) {
    // Has to be set before the first access to the wrapper, so that the SDK is found started
    // without any `CompleteInit`.
    sdks.facebook->initialized = true;
    // Taken beforehand, so that the check is on the one activation this start adds.
    const int activations = sdks.facebook->activations;
    analytic().LogEvent("after_restart", "placement", "home");
    Step(3);
    EXPECT_EQ(sdks.facebook->activations, activations + 1);
    ASSERT_FALSE(sdks.facebook->events.empty());
    EXPECT_EQ(sdks.facebook->events.back().name, "after_restart");
}

}  // namespace
