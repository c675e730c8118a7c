#pragma once
// The simulated ad networks of a run: Google Mobile Ads with its consent library and AppLovin MAX,
// each set from its settings file in the data folder (sim/gma.json, sim/ump.json, sim/max.json)
// and then from the command line. They hear when the application goes to the background. In a
// headless run their clocks follow the engine's virtual clock frame by frame, so that a scripted
// session gets the same answers at the same moments every time; in a window they run on real time.
// Main thread only.
#include <cstdint>
#include <memory>

#include "engine/core/Engine.h"
#include "engine/core/Signal.h"

namespace platform::sim {
class ConsentSim;
class MaxSdkSim;
class MobileAdsSim;
}  // namespace platform::sim

namespace tonkle_app {

struct AdSimulatorOptions {
    bool headless = false;
    double autoCloseSeconds = 0;  // > 0: full-screen test ads close by themselves after this long
    double fillRate = -1;         // 0 to 1: the share of loads that get an ad; else the settings'
    std::uint64_t seed = 0;       // > 0: the networks' decisions repeat from run to run
};

class AdSimulators {
public:
    // Installs the three simulators for the run of `engine`.
    AdSimulators(engine::Engine& engine, const AdSimulatorOptions& options);
    // Puts the devices without the SDKs back.
    ~AdSimulators();
    AdSimulators(const AdSimulators&) = delete;  // deleted on purpose: one set per run
    AdSimulators& operator=(const AdSimulators&) = delete;

private:
    void AdvanceClocks();

    std::shared_ptr<platform::sim::MobileAdsSim> gma_;
    std::shared_ptr<platform::sim::ConsentSim> consent_;
    std::shared_ptr<platform::sim::MaxSdkSim> max_;
    engine::Connection paused_;
    engine::Connection frames_;
};

}  // namespace tonkle_app
