/*
 * Checks what the AppsFlyer wrapper hands to its SDK and what it logs, read from the recording
 * double, which keeps the calls as texts and the event values and revenue reports as data. The
 * first access to the wrapper's instance creates it and runs the SDK's start-up, so settings have
 * to be in place before that access. Nothing waits in a queue here: a call is in the record when
 * it returns, and the tests step no frames.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <stdexcept>
#include <string>
#include <vector>

#include "AnalyticsWorld.h"
#include "analytics/AppsFlyerSettings.h"
#include "analytics/ParameterBuilder.h"
#include "analytics/VynAppsFlyerAnalytic.h"
#include "engine/resources/Resources.h"

using testing_support::AnalyticsWorld;
using testing_support::TempDir;
using vyn::api::analytics::AppsFlyerSettings;
using vyn::api::analytics::ParameterBuilder;
using vyn::api::analytics::VynAppsFlyerAnalytic;
using Calls = std::vector<std::string>;
using Values = VynAppsFlyerAnalytic::EventValues;

namespace {

class AppsFlyerAnalytic : public AnalyticsWorld {
protected:
    VynAppsFlyerAnalytic& analytic() { return *VynAppsFlyerAnalytic::Instance(); }
};

// The shipped settings asset holds the placeholder key "sim-dev-key"; the start-up settings decide
// the debug mode.
TEST_F(AppsFlyerAnalytic, StartsTheSdkWithTheAssetsKeyInDebugModeUnlessAnAppBundleAndNeverLogsTheKey) {
    struct Case {
        nlohmann::json bootstrap;
        const char* debugCall;
        const char* line;
    };
    // The last case leaves `IsAAB` out altogether: an absent value must give the same debug mode
    // as `false`.
    const Case cases[] = {
        {{{"IsAAB", false}},
         "SetIsDebug true",
         "<color=green>[APPSFLYER] Initialized: SDK Version=6.15.0 debug=True</color>"},
        {{{"IsAAB", true}},
         "SetIsDebug false",
         "<color=green>[APPSFLYER] Initialized: SDK Version=6.15.0 debug=False</color>"},
        {nlohmann::json::object(), "SetIsDebug true",
         "<color=green>[APPSFLYER] Initialized: SDK Version=6.15.0 debug=True</color>"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bootstrap.dump());
        // The wrapper reads the start-up settings when it is created, so each case needs a new
        // run, with its settings registered before `analytic()` is first called.
        Restart();
        vyn::VynConfig::SetLogEnable(true);
        // The first and third case expect the same line; without this clear, the third could count
        // 2 instead of 1.
        log_.Clear();
        // The double belongs to the fixture and keeps its record over a restart.
        sdks.appsFlyer->calls.clear();
        engine::Resources::RegisterData("BootstrapConfig/BootstrapConfig", c.bootstrap);
        analytic().LogEvent("af_open");

        // Comparing the whole list fixes the order too: debug mode before the init, init before
        // the start, and the start before the first event. The number in brackets counts the
        // event's values.
        EXPECT_EQ(sdks.appsFlyer->calls,
                  (Calls{c.debugCall, "InitSDK sim-dev-key []", "StartSDK", "SendEvent af_open (0)"}));
        EXPECT_EQ(log_.Count(c.line), 1);
        EXPECT_FALSE(log_.Contains("sim-dev-key")) << "the developer key is a credential";
    }
}

// Held in a base class of its own because bases are built before members: the folder must exist
// when `AnalyticsWorld` is given its path.
struct EmptyContent {
    TempDir content;
};

// The order of the bases matters: `EmptyContent` comes first, so it is built before the engine's
// fixture and destroyed after it.
class AppsFlyerWithoutSettings : protected EmptyContent, public AnalyticsWorld {
protected:
    AppsFlyerWithoutSettings() : AnalyticsWorld(content.str()) {}
};

TEST_F(AppsFlyerWithoutSettings, WritesTheErrorLineAndStillSendsEveryCallToTheSdk) {
    VynAppsFlyerAnalytic& analytic = *VynAppsFlyerAnalytic::Instance();
    EXPECT_EQ(log_.Count(
                  "[APPSFLYER] Cannot load setting from resources path: AppsFlyerSettings/AppsFlyerSettings"),
              1);
    EXPECT_FALSE(log_.Contains("[APPSFLYER] Initialized"));
    analytic.LogEvent("af_level_start", "af_level_param_id", "3");
    analytic.LogAdRevenue(1, "admob", 0.5, "USD", ParameterBuilder());
    EXPECT_EQ(sdks.appsFlyer->calls, (Calls{"SendEvent af_level_start (1)", "LogAdRevenue admob"}))
        << "the SDK was never started, and nothing else";
}

TEST_F(AppsFlyerAnalytic, EventsCarryTheirValuesAsTexts) {
    ParameterBuilder builder;
    builder.Add("level", std::int32_t{3}).Add("canshow", true).Add("value", 0.5);
    analytic().LogEvent("af_aoa_displayed");
    analytic().LogEvent("af_level_start", "af_level_param_id", "3");
    analytic().LogEvent("af_level_achieved", &builder);
    analytic().LogEvent("af_inters_ad_eligible", nullptr);

    // The events stand in the order of the calls, so index 2 is the one sent with the builder. A
    // null builder, at index 3, gives an empty map just as the call with a name alone does.
    const auto& events = sdks.appsFlyer->events;
    ASSERT_EQ(events.size(), 4u);
    EXPECT_EQ(events[0].values, Values{});
    EXPECT_EQ(events[1].values, (Values{{"af_level_param_id", "3"}}));
    EXPECT_EQ(events[2].values, (Values{{"level", "3"}, {"canshow", "True"}, {"value", "0.5"}}));
    EXPECT_EQ(events[3].values, Values{});
    EXPECT_EQ(log_.Count("[APPSFLYER] eventName=af_aoa_displayed, paraCount=0"), 1);
    EXPECT_EQ(log_.Count("[APPSFLYER] eventName=af_level_start, paraCount=1"), 1);
    EXPECT_EQ(log_.Count("[APPSFLYER] eventName=af_level_achieved, paraCount=3"), 1);
}

TEST_F(AppsFlyerAnalytic, AdRevenueNamesTheNetworkAndCarriesTheBuildersTexts) {
    ParameterBuilder builder;
    builder.Add("placement", "home").Add("value", 0.0015);
    analytic().LogAdRevenue(3, "applovin", 0.0015, "USD", builder);

    ASSERT_EQ(sdks.appsFlyer->revenues.size(), 1u);
    // The revenue travels twice: as a number in the report itself and, because the builder has a
    // `value` entry, as the text "0.0015" among the additional values.
    const auto& report = sdks.appsFlyer->revenues.front();
    EXPECT_EQ(report.data.monetizationNetwork, "applovin");
    EXPECT_EQ(report.data.mediationNetwork, 3);
    EXPECT_EQ(report.data.currencyIso4217Code, "USD");
    EXPECT_DOUBLE_EQ(report.data.eventRevenue, 0.0015);
    EXPECT_EQ(report.additional, (Values{{"placement", "home"}, {"value", "0.0015"}}));
    EXPECT_EQ(log_.Count("[APPSFLYER] logAdRevenue, mediation=3, network=applovin, revenue=0.0015USD"), 1);
}

TEST_F(AppsFlyerAnalytic, AReportTheSdkRefusesWritesTheErrorLineAndReachesTheCaller) {
    struct Case {
        int mediation;
        const char* network;
        const char* line;
    };
    // The first two cases fail on the mediation number. The third has number 1, which is accepted
    // elsewhere with a network name, and fails on the empty name; its line still speaks of the
    // mediation.
    const Case cases[] = {
        {7, "applovin", "[APPSFLYER] logAdRevenue INVALID MEDIATION = 7!"},
        {0, "admob", "[APPSFLYER] logAdRevenue INVALID MEDIATION = 0!"},
        {1, "", "[APPSFLYER] logAdRevenue INVALID MEDIATION = 1!"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        // Writing the line must not swallow the exception: callers rely on it to learn that the
        // report was refused.
        EXPECT_THROW(analytic().LogAdRevenue(c.mediation, c.network, 0.5, "USD", ParameterBuilder()),
                     std::invalid_argument);
        EXPECT_EQ(log_.Count(c.line), 1);
    }
    EXPECT_TRUE(sdks.appsFlyer->revenues.empty());
}

}  // namespace
