#pragma once
// The simulated store update service of a run, set from sim/appupdate.json in the data folder and
// then from the command line. When the store installs an update it restarts the app: here the run
// ends instead, with a line that says which version was installed, and the next run starts on it.
// In a headless run the simulator's clock follows the engine's virtual clock frame by frame; in a
// window it runs on real time. Main thread only.
#include <atomic>
#include <chrono>
#include <cstdint>
#include <memory>
#include <string>

#include "FrameMilliseconds.h"
#include "engine/core/Signal.h"
#include "engine/host/Host.h"

namespace platform::sim {
class AppUpdateSim;
}  // namespace platform::sim

namespace tonkle_app {

// What --update-fault may ask the simulated store for.
inline constexpr const char* kUpdateFaults[] = {"none", "info", "decline", "download", "install"};

struct AppUpdateSimulatorOptions {
    bool headless = false;
    std::int32_t versionCode = 0;  // > 0: the store publishes this version; else the settings file's
    std::string fault;             // one of kUpdateFaults; empty: the settings file's
};

class AppUpdateSimulators {
public:
    // Installs the simulator for the run of `host`.
    AppUpdateSimulators(engine::Host& host, const AppUpdateSimulatorOptions& options);
    // Puts the device without the store's update service back.
    ~AppUpdateSimulators();
    AppUpdateSimulators(const AppUpdateSimulators&) = delete;  // deleted on purpose: one per run
    AppUpdateSimulators& operator=(const AppUpdateSimulators&) = delete;

private:
    void OnFrame();

    engine::Host& host_;
    bool headless_;
    std::shared_ptr<platform::sim::AppUpdateSim> store_;
    // The version the store installed and restarted the app for (set on the store's thread); 0: none.
    std::atomic<std::int32_t> restartedFor_{0};
    FrameMilliseconds frameSteps_;
    engine::Connection frames_;
};

}  // namespace tonkle_app
