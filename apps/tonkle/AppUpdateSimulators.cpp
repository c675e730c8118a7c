/*
 * Installs one simulated store and watches it from the engine's input phase. An installed update
 * arrives through the restart handler, which only leaves the version in an atomic; the next frame
 * takes it, logs and prints it and asks the host to quit. That is why the frame subscription
 * exists in a window too, where OnFrame does nothing else.
 */
#include "AppUpdateSimulators.h"

#include <cstdio>
#include <string_view>

#include <fmt/format.h>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "platform/appupdate/sim/AppUpdateSim.h"

namespace tonkle_app {

namespace {
// A named fault replaces those of the settings file, so all four are cleared first. "none" matches
// no test below and thus leaves them all off.
void ApplyFault(std::string_view fault, platform::sim::AppUpdateSimSettings& settings) {
    if (fault.empty()) return;
    settings.infoError.reset();
    settings.declineStart = settings.failDownload = settings.failInstall = false;
    if (fault == "info") settings.infoError = platform::appupdate::AppUpdateErrorCode::ErrorInternalError;
    if (fault == "decline") settings.declineStart = true;
    if (fault == "download") settings.failDownload = true;
    if (fault == "install") settings.failInstall = true;
}
}  // namespace

AppUpdateSimulators::AppUpdateSimulators(engine::Host& host, const AppUpdateSimulatorOptions& options)
    : host_(host), headless_(options.headless) {
    platform::sim::AppUpdateSimSettings settings = platform::sim::AppUpdateSimSettings::Load();
    if (options.versionCode > 0) {
        settings.updateAvailable = true;
        settings.availableVersionCode = options.versionCode;
    }
    ApplyFault(options.fault, settings);
    settings.manual = settings.manual || options.headless;
    store_ = platform::sim::AppUpdateSim::Install(settings);
    store_->SetRestartHandler([this](std::int32_t versionCode) { restartedFor_.store(versionCode); });
    frames_ = host.engine().phase(engine::FramePhase::Input).Subscribe([this] { OnFrame(); });
}

AppUpdateSimulators::~AppUpdateSimulators() {
    // The handler captures this, so it is taken away first, while the atomic it writes to still
    // exists.
    store_->SetRestartHandler({});
    frames_.Disconnect();
    platform::appupdate::AppUpdateManager::Install(nullptr);
}

void AppUpdateSimulators::OnFrame() {
    // exchange takes the version and resets it to 0 in one step, so a restart is reported once.
    if (const std::int32_t versionCode = restartedFor_.exchange(0); versionCode > 0) {
        const std::string line =
            fmt::format("Update installed (version code {0}); start the game again", versionCode);
        engine::Log::Info("[Sim] App update: " + line);
        std::printf("%s\n", line.c_str());
        std::fflush(stdout);
        host_.Quit();
        return;
    }
    if (!headless_) return;
    store_->Advance(frameSteps_.Next());  // the simulator counts whole milliseconds
}

}  // namespace tonkle_app
