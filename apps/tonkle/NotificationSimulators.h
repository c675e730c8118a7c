#pragma once
// The simulated notification service of a run, set from sim/notifications.json in the data folder
// and then from the command line. It keeps its schedule in the data folder across runs. In a
// headless run the device's clock follows the engine's virtual clock frame by frame (also while
// the application is in the background) and the permission is granted unless the settings say
// otherwise; in a window it runs on real time and asks the person. It hears when the application
// goes to the background. Main thread only.
#include <chrono>
#include <memory>
#include <string>

#include "engine/core/Engine.h"
#include "engine/core/Signal.h"

namespace platform::sim {
class NotificationCenterSim;
}  // namespace platform::sim

namespace tonkle_app {

struct NotificationSimulatorOptions {
    bool headless = false;
    // Where the device's clock starts, as "2027-01-01T09:00:00Z"; empty: the settings file's, else now.
    std::string deviceClock;
};

class NotificationSimulators {
public:
    // Installs the simulator for the run of `engine`.
    NotificationSimulators(engine::Engine& engine, const NotificationSimulatorOptions& options);
    // Puts the device without notifications back; the schedule stays in the data folder.
    ~NotificationSimulators();
    NotificationSimulators(const NotificationSimulators&) = delete;  // deleted on purpose: one per run
    NotificationSimulators& operator=(const NotificationSimulators&) = delete;

private:
    void AdvanceClock();

    std::shared_ptr<platform::sim::NotificationCenterSim> center_;
    engine::Connection paused_;
    engine::Connection frames_;
};

}  // namespace tonkle_app
