/*
 * Sets up three simulators by the same steps: load the stored settings, lay the options over them,
 * install the result and keep the returned pointer. Two engine subscriptions then drive them:
 * pause changes go to the two ad networks, and a headless run's frames advance all three clocks.
 * Both callbacks use the stored pointers, so they are connected after the installs and cut before
 * the devices are replaced.
 */
#include "AdSimulators.h"

#include <chrono>

#include "engine/core/Time.h"
#include "platform/ads/gma/ConsentInformation.h"
#include "platform/ads/gma/MobileAds.h"
#include "platform/ads/gma/sim/ConsentSim.h"
#include "platform/ads/gma/sim/MobileAdsSim.h"
#include "platform/ads/max/MaxSdk.h"
#include "platform/ads/max/sim/MaxSdkSim.h"

namespace tonkle_app {

namespace {
// Options at their defaults leave the loaded settings alone. The fill rate is tested with >=
// because 0 is a real choice, while its default of -1 means no choice.
void Apply(const AdSimulatorOptions& options, platform::sim::AdSimSettings& ads) {
    if (options.headless) ads.manual = true;
    if (options.autoCloseSeconds > 0) ads.autoCloseSeconds = options.autoCloseSeconds;
    if (options.fillRate >= 0) ads.fillRate = options.fillRate;
    if (options.seed > 0) ads.seed = options.seed;
}
}  // namespace

AdSimulators::AdSimulators(engine::Engine& engine, const AdSimulatorOptions& options) {
    platform::sim::MobileAdsSimSettings gma = platform::sim::MobileAdsSimSettings::Load();
    Apply(options, gma.ads);
    gma_ = platform::sim::MobileAdsSim::Install(gma);

    platform::sim::ConsentSimSettings consent = platform::sim::ConsentSimSettings::Load();
    if (options.headless) consent.manual = true;
    consent_ = platform::sim::ConsentSim::Install(consent);

    platform::sim::MaxSdkSimSettings max = platform::sim::MaxSdkSimSettings::Load();
    Apply(options, max.ads);
    max_ = platform::sim::MaxSdkSim::Install(max);

    paused_ = engine.paused().Subscribe([this](bool paused) {
        gma_->SetAppPaused(paused);
        max_->SetAppPaused(paused);
    });
    if (options.headless)
        frames_ = engine.phase(engine::FramePhase::Input).Subscribe([this] { AdvanceClocks(); });
}

AdSimulators::~AdSimulators() {
    frames_.Disconnect();
    paused_.Disconnect();
    platform::gma::MobileAds::Install(nullptr);
    platform::gma::ump::ConsentInformation::Install(nullptr);
    platform::max::MaxSdk::Install(nullptr);
}

void AdSimulators::AdvanceClocks() {
    // The cast to nanoseconds loses less than one per frame, so no remainder is carried over.
    const auto step = std::chrono::duration_cast<std::chrono::nanoseconds>(
        std::chrono::duration<double>(engine::Time::unscaledDeltaTime()));
    gma_->Advance(step);
    consent_->Advance(step);
    max_->Advance(step);
}

}  // namespace tonkle_app
