#pragma once
// The simulated Firebase Cloud Messaging of a run, set from sim/messaging.json in the data folder,
// and its local control on 127.0.0.1, through which tools/push-send sends messages while the game
// runs (the program prints "push control: http://127.0.0.1:PORT" once it listens). In a headless
// run the simulator's clock follows the engine's virtual clock frame by frame; in a window it runs
// on real time. Scripts' push steps go through Push. In a browser, which cannot listen for
// connections, the build has no control and the simulator runs without it. Main thread only.
#include <chrono>
#include <memory>
#include <optional>
#include <string>

#include "FrameMilliseconds.h"
#include "engine/core/Engine.h"
#include "engine/core/Signal.h"

namespace platform::sim {
class MessagingControl;
class MessagingSim;
}  // namespace platform::sim

namespace tonkle_app {

struct MessagingSimulatorOptions {
    bool headless = false;
    // The control's port: 0 for a free one, -1 for no control; absent: the settings file's.
    std::optional<int> controlPort;
};

class MessagingSimulators {
public:
    // Installs the simulator for the run of `engine` and starts its control. A fixed port that is
    // taken is logged, and the control listens on a free one instead.
    MessagingSimulators(engine::Engine& engine, const MessagingSimulatorOptions& options);
    // Stops the control and puts the device without messaging back.
    ~MessagingSimulators();
    MessagingSimulators(const MessagingSimulators&) = delete;  // deleted on purpose: one per run
    MessagingSimulators& operator=(const MessagingSimulators&) = delete;

    // A message from the service, as a script's push step sends it: to `topic` when not empty.
    void Push(const std::string& topic, const std::string& title, const std::string& body) const;

private:
    void AdvanceClock();

    std::shared_ptr<platform::sim::MessagingSim> messaging_;
#if !defined(__EMSCRIPTEN__)
    void StartControl(int port);
    std::unique_ptr<platform::sim::MessagingControl> control_;
#endif
    FrameMilliseconds frameSteps_;
    engine::Connection frames_;
};

}  // namespace tonkle_app
