#pragma once
// The simulated analytics services of a run: Firebase Analytics with Crashlytics, AppsFlyer,
// ByteBrew and Facebook, each set from its settings file in the data folder
// (sim/firebase_analytics.json, sim/appsflyer.json, sim/bytebrew.json, sim/facebook.json) and
// then from the command line. Each keeps what it would send in its outbox in the data folder and
// uploads it to the collector when one is named, else exports it as JSON lines. In a headless run
// their start-up clocks follow the engine's virtual clock frame by frame; in a window they run on
// real time. Main thread only.
#include <chrono>
#include <memory>
#include <string>

#include "FrameMilliseconds.h"
#include "engine/core/Engine.h"
#include "engine/core/Signal.h"

namespace platform::sim {
class AppsFlyerSim;
class ByteBrewSim;
class FacebookSim;
class FirebaseAnalyticsSim;
}  // namespace platform::sim

namespace tonkle_app {

struct AnalyticsSimulatorOptions {
    bool headless = false;
    std::string collectorUrl;  // where the outboxes upload; empty: their settings files'
};

class AnalyticsSimulators {
public:
    // Installs the four simulators for the run of `engine`.
    AnalyticsSimulators(engine::Engine& engine, const AnalyticsSimulatorOptions& options);
    // Puts the devices without the SDKs back; what is not yet sent stays in the outboxes.
    ~AnalyticsSimulators();
    AnalyticsSimulators(const AnalyticsSimulators&) = delete;  // deleted on purpose: one set per run
    AnalyticsSimulators& operator=(const AnalyticsSimulators&) = delete;

private:
    void AdvanceClocks();

    std::shared_ptr<platform::sim::FirebaseAnalyticsSim> firebase_;
    std::shared_ptr<platform::sim::AppsFlyerSim> appsFlyer_;
    std::shared_ptr<platform::sim::ByteBrewSim> byteBrew_;
    std::shared_ptr<platform::sim::FacebookSim> facebook_;
    FrameMilliseconds frameSteps_;  // the simulators count whole milliseconds
    engine::Connection frames_;
};

}  // namespace tonkle_app
