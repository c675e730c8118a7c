/*
 * Installs the simulated notification service for one run and passes it two things from the
 * engine: whether the application is in the foreground and, when headless, the time each frame
 * took. The destructor drops both subscriptions before it uninstalls the service.
 */
#include "NotificationSimulators.h"

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "platform/notifications/sim/NotificationCenterSim.h"

namespace tonkle_app {

NotificationSimulators::NotificationSimulators(engine::Engine& engine,
                                               const NotificationSimulatorOptions& options) {
    using platform::sim::NotificationPermissionAnswer;
    platform::sim::NotificationSimSettings settings = platform::sim::NotificationSimSettings::Load(
        options.headless ? NotificationPermissionAnswer::Granted : NotificationPermissionAnswer::Ask);
    if (!options.deviceClock.empty()) {
        // A time that cannot be parsed leaves the settings' clock as it was.
        if (const auto clock = platform::sim::ParseUtcTime(options.deviceClock))
            settings.deviceClock = clock;
        else
            engine::Log::Warning("The device clock " + options.deviceClock + " is not a UTC time; ignored");
    }
    settings.manual = settings.manual || options.headless;
    center_ = platform::sim::NotificationCenterSim::Install(settings);
    // The two flags are opposites: paused means not in the foreground.
    paused_ = engine.paused().Subscribe([this](bool paused) { center_->SetAppInForeground(!paused); });
    if (options.headless)
        frames_ = engine.phase(engine::FramePhase::Input).Subscribe([this] { AdvanceClock(); });
}

NotificationSimulators::~NotificationSimulators() {
    frames_.Disconnect();
    paused_.Disconnect();
    platform::notifications::NotificationCenter::Install(nullptr);
}

void NotificationSimulators::AdvanceClock() {
    // Unscaled time keeps the device's clock going while the game's time scale is 0; a 0.25 s
    // frame adds 250,000,000 ns.
    center_->Advance(std::chrono::duration_cast<std::chrono::nanoseconds>(
        std::chrono::duration<double>(engine::Time::unscaledDeltaTime())));
}

}  // namespace tonkle_app
