// Inside the editor the wrappers write their lines and send nothing to the SDKs, except the
// Firebase user id and ad impressions, which wait for Firebase and then go.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "AnalyticsWorld.h"
#include "analytics/ParameterBuilder.h"
#include "analytics/VynAppsFlyerAnalytic.h"
#include "analytics/VynByteBrewAnalytics.h"
#include "analytics/VynFacebookAnalytic.h"
#include "analytics/VynFirebaseAnalytic.h"

using testing_support::EditorWorld;
using vyn::api::analytics::ParameterBuilder;
using vyn::api::analytics::VynAppsFlyerAnalytic;
using vyn::api::analytics::VynByteBrewAnalytics;
using vyn::api::analytics::VynFacebookAnalytic;
using vyn::api::analytics::VynFirebaseAnalytic;
using Calls = std::vector<std::string>;

namespace {

using InTheEditor = EditorWorld;

// Runs the same batch before and after the SDKs become ready and then compares each SDK's whole
// record, so an event sent at once and one released later from a queue would both show up.
TEST_F(InTheEditor, EventsAreDroppedBeforeAndAfterTheSdksAreReady) {
    const ParameterBuilder builder = ParameterBuilder::Create("placement", std::string("home"));
    auto& analytics = *VynFirebaseAnalytic::Instance();
    auto& appsFlyer = *VynAppsFlyerAnalytic::Instance();
    auto& byteBrew = *VynByteBrewAnalytics::Instance();
    auto& facebook = *VynFacebookAnalytic::Instance();
    const auto logEverything = [&] {
        analytics.LogEvent("level_start", &builder);
        analytics.SetUserProperty("level", "3");
        analytics.LogCrashlytic("boot");
        appsFlyer.LogEvent("af_level_start", &builder);
        // Outside the editor mediation 7 ends in `std::invalid_argument`; here the call has to
        // return, or the rest of the batch would not run.
        appsFlyer.LogAdRevenue(7, "applovin", 0.5, "USD", builder);  // no SDK to refuse it
        byteBrew.LogEvent("level_start", &builder);
        byteBrew.LogAdRevenue("Inter", "appLovin", "unit", 0.5);
        facebook.LogEvent("level_start", &builder);
    };
    logEverything();
    // These two stay out of the batch because they do reach Firebase, each of them once.
    analytics.SetUserId("player-1");
    analytics.LogAdImpression(builder);

    // Each SDK becomes ready in its own way, and the frames below let the wrappers take notice.
    ASSERT_TRUE(firebase.app->Answer(platform::firebase::DependencyStatus::Available));
    sdks.byteBrew->sdkInitialized = true;
    sdks.facebook->CompleteInit();
    Step(5);
    logEverything();

    EXPECT_EQ(sdks.firebase->calls,
              (Calls{"SetAnalyticsCollectionEnabled true", "SetAnalyticsCollectionEnabled true",
                     "SetUserId player-1", "LogEvent ad_impression (1)"}));
    EXPECT_EQ(sdks.appsFlyer->calls,
              (Calls{"SetIsDebug true", "InitSDK sim-dev-key []", "StartSDK"}))  // start-up only
        << "the SDK is started, nothing is sent";
    EXPECT_EQ(sdks.byteBrew->calls, Calls{"InitializeByteBrew"});
    EXPECT_TRUE(sdks.facebook->events.empty());
    // Activating the app belongs to the start, so it happens in the editor too.
    EXPECT_EQ(sdks.facebook->activations, 1);

    EXPECT_EQ(log_.Count("[FIREBASE] Event: level_start, para:(placement=home)"), 2);
    EXPECT_EQ(log_.Count("[APPSFLYER] eventName=af_level_start, paraCount=1"), 2);
    EXPECT_EQ(log_.Count("[BYTEBREW] eventName=level_start, paraCount=1"), 2);
    // One line for two calls: an event logged before the start is announced by the "Not available
    // yet!" line, which has other text before the name.
    EXPECT_EQ(log_.Count("[FACEBOOK] [level_start] value=null, paraCount=1"), 1);
}

}  // namespace
