/*
 * Loads the settings of four simulators, overrides them from the options, installs them and, in a
 * headless run, advances three of them in each frame's input phase. Firebase's simulator gets no
 * manual flag and no clock steps here. The frame callback reads the stored pointers, so it is
 * connected last and cut first.
 */
#include "AnalyticsSimulators.h"

#include "engine/core/Time.h"
#include "platform/analytics/appsflyer/sim/AppsFlyerSim.h"
#include "platform/analytics/bytebrew/sim/ByteBrewSim.h"
#include "platform/analytics/facebook/sim/FacebookSim.h"
#include "platform/analytics/firebase/sim/FirebaseAnalyticsSim.h"

namespace tonkle_app {

AnalyticsSimulators::AnalyticsSimulators(engine::Engine& engine, const AnalyticsSimulatorOptions& options) {
    platform::sim::FirebaseAnalyticsSimSettings firebase =
        platform::sim::FirebaseAnalyticsSimSettings::Load();
    platform::sim::AppsFlyerSimSettings appsFlyer = platform::sim::AppsFlyerSimSettings::Load();
    platform::sim::ByteBrewSimSettings byteBrew = platform::sim::ByteBrewSimSettings::Load();
    platform::sim::FacebookSimSettings facebook = platform::sim::FacebookSimSettings::Load();
    // One URL replaces the collector of all four; an empty one leaves each service its own.
    if (!options.collectorUrl.empty()) {
        firebase.collectorUrl = options.collectorUrl;
        appsFlyer.collectorUrl = options.collectorUrl;
        byteBrew.collectorUrl = options.collectorUrl;
        facebook.collectorUrl = options.collectorUrl;
    }
    // Or-ing can only switch the manual clock on; a settings file's own choice of it stands.
    appsFlyer.manual = appsFlyer.manual || options.headless;
    byteBrew.manual = byteBrew.manual || options.headless;
    facebook.manual = facebook.manual || options.headless;
    firebase_ = platform::sim::FirebaseAnalyticsSim::Install(firebase);
    appsFlyer_ = platform::sim::AppsFlyerSim::Install(appsFlyer);
    byteBrew_ = platform::sim::ByteBrewSim::Install(byteBrew);
    facebook_ = platform::sim::FacebookSim::Install(facebook);
    if (options.headless)
        frames_ = engine.phase(engine::FramePhase::Input).Subscribe([this] { AdvanceClocks(); });
}

AnalyticsSimulators::~AnalyticsSimulators() {
    frames_.Disconnect();
    platform::facebook::FB::Install(nullptr);
    platform::bytebrew::ByteBrew::Install(nullptr);
    platform::appsflyer::AppsFlyer::Install(nullptr);
    platform::firebase::crashlytics::Crashlytics::Install(nullptr);
    platform::firebase::analytics::Analytics::Install(nullptr);
}

void AnalyticsSimulators::AdvanceClocks() {
    // Next() is called once per frame and its result shared, so that the three clocks stay
    // together: frames of 62.5 ms give 62, then 63.
    const std::chrono::milliseconds step = frameSteps_.Next();
    appsFlyer_->Advance(step);
    byteBrew_->Advance(step);
    facebook_->Advance(step);
}

}  // namespace tonkle_app
