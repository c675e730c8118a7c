#pragma once
// The simulated store review service of a run (Google Play's in-app review), set from
// sim/review.json in the data folder and then from the command line. Its sheet is drawn over the
// game by the simulators' overlay. In a headless run its clock follows the engine's virtual clock
// frame by frame; in a window it runs on real time. Main thread only.
#include <memory>
#include <optional>
#include <string>

#include "engine/core/Engine.h"
#include "engine/core/Signal.h"

namespace platform::sim {
class ReviewManagerSim;
}  // namespace platform::sim

namespace tonkle_app {

struct ReviewSimulatorOptions {
    std::string requestError;  // an error code's name every request answers with; empty: the settings'
    std::string launchError;   // the same for launches
    int quotaSheets = -1;      // >= 0: review sheets at most per period; else the settings'
    bool resetQuota = false;   // forget the sheets earlier runs showed
};

class ReviewSimulators {
public:
    // Installs the simulator for the run of `engine`; `headless`: on the engine's virtual clock.
    ReviewSimulators(engine::Engine& engine, const ReviewSimulatorOptions& options, bool headless);
    // Puts the device without the store back.
    ~ReviewSimulators();
    ReviewSimulators(const ReviewSimulators&) = delete;  // deleted on purpose: one per run
    ReviewSimulators& operator=(const ReviewSimulators&) = delete;

private:
    std::shared_ptr<platform::sim::ReviewManagerSim> review_;
    engine::Connection frames_;
};

}  // namespace tonkle_app
