// The start of both SDKs: which lines go to the engine log (always) and which to the framework
// log (only with full logging), and the test devices each SDK is given.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "MediationWorld.h"
#include "engine/core/Time.h"

namespace {

using namespace mediation_test;
using engine::LogType;
using vyn::api::ads::AdmobMediation;
using vyn::api::ads::MaxMediation;

using SdkStart = MediationWorld;

// One row pairs a log switch and a device text with what each SDK must receive. The two lists are
// separate because the AdMob one also starts with "SIMULATOR", which the MAX one lacks.
struct StartCase {
    bool fullLog;
    // Split at the comma, with only the ends of the whole text trimmed: " dev-a, dev-b " gives
    // "dev-a" and " dev-b", the inner space kept. An empty text adds no entry, not an empty one.
    const char* testDevices;  // the AdMob settings' text
    std::vector<std::string> admobDevices;
    std::vector<std::string> maxDevices;
};

TEST_F(SdkStart, BothSdksStartWithTheirLinesInTheirLogsAndTheTestDevicesOfTheAdmobSettings) {
    const std::vector<StartCase> cases = {
        {false, "", {"SIMULATOR"}, {}},
        {true, " dev-a, dev-b ", {"SIMULATOR", "dev-a", " dev-b"}, {"dev-a", " dev-b"}},
    };
    for (const StartCase& c : cases) {
        SCOPED_TRACE(c.testDevices);
        NextRun();
        // Set before either Instance() call, since the "Start Initializing" lines are already
        // checked right after those calls, before a frame is pumped.
        vyn::VynConfig::SetLogEnable(c.fullLog);
        platform::sim::MobileAdsSimSettings gma = gma_->settings();
        // An adapter that is not ready produces the error line expected further down; the other
        // settings keep their values.
        gma.mediationAdapterReady = false;
        gma_->SetSettings(gma);
        nlohmann::json admobAsset = AdmobAsset();
        UseAdmobInter(admobAsset);
        admobAsset["TestDevice_android"] = c.testDevices;
        nlohmann::json maxAsset = MaxAsset();
        maxAsset["interstitialID_android"] = kMaxInter;
        UseAssets(admobAsset, maxAsset);
        // How often each framework line must appear: once with full logging, and not at all
        // without it, so the first case also proves their absence.
        const int framework = c.fullLog ? 1 : 0;

        AdmobMediation* admob = AdmobMediation::Instance();
        EXPECT_EQ(engine::Time::timeScale(), 1) << "no consent flow without EnableUMP";
        EXPECT_TRUE(Journal("ump", "consentInfoUpdate").empty());
        EXPECT_EQ(Logged("[Ads.Admob] SDK Initializing useTest=false", LogType::Log), 1);
        EXPECT_EQ(Logged("[Ads.Admob] Start Initializing: appID = ca-app-pub-3940256099942544~3347511713, "
                         "useAOA=false, useNative=false, useBanner=false, useInterstitial=true, "
                         "useRewardVideo=false",
                         LogType::Log),
                  framework);
        EXPECT_EQ(gma_->GetRequestConfiguration().test_device_ids, c.admobDevices);

        MaxMediation* max = MaxMediation::Instance();
        // log=true is expected in both cases, so it does not follow fullLog; the verboseLogging
        // check below agrees.
        EXPECT_EQ(Logged("[Ads.Max] SDK Initializing version=12.6.1-sim log=true", LogType::Log), 1);
        EXPECT_EQ(
            Logged(fmt::format("[Ads.Max] Start Initializing: appID = {0}, aoa=, banner=, inter={1}, rw=",
                               kMaxKey, kMaxInter),
                   LogType::Log),
            framework);

        Pump(1);
        ASSERT_TRUE(admob->SdkInitCompleted());
        ASSERT_TRUE(max->SdkInitCompleted());
        EXPECT_EQ(Logged("[Ads.Admob] SDK Initialized.", LogType::Log), framework);
        EXPECT_EQ(Logged("[Ads.Admob] Adapter: GADMobileAds initialized.", LogType::Log), framework);
        // Expected once even with full logging off: the switch silences the framework's ordinary
        // lines, not this error.
        EXPECT_EQ(
            Logged("[Ads.Admob] Adapter: com.google.ads.mediation.applovin.AppLovinMediationAdapter not "
                   "ready.",
                   LogType::Error),
            1);
        EXPECT_EQ(Logged("[Ads.Max] MAX SDK Initialized", LogType::Log), framework);

        const std::vector<nlohmann::json> started = Journal("max", "initialize");
        // Exactly one start, asserted because the checks below index started[0].
        ASSERT_EQ(started.size(), 1u);
        EXPECT_EQ(started[0]["testDeviceAdvertisingIdentifiers"].get<std::vector<std::string>>(),
                  c.maxDevices);
        EXPECT_EQ(started[0]["verboseLogging"], true);
        EXPECT_NE(started[0]["sdkKey"], "") << "the key is set before the start";
    }
}

}  // namespace
