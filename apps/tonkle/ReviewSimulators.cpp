/*
 * Builds the review simulator's settings from the file, lays the command line's values over them
 * and installs the result. Headless, each frame's input phase then moves its clock by the frame's
 * unscaled time, so a paused game does not stop it.
 */
#include "ReviewSimulators.h"

#include <chrono>

#include "engine/core/Time.h"
#include "platform/review/ReviewManager.h"
#include "platform/review/sim/ReviewManagerSim.h"

namespace tonkle_app {

namespace {
// The code a name gives; absent for an empty or unknown name.
std::optional<platform::review::ReviewErrorCode> CodeNamed(const std::string& name) {
    // A name's position in the table is its code's value: the name at index 2 gives code 2.
    for (size_t i = 0; i < platform::review::kReviewErrorCodeNames.size(); ++i)
        if (platform::review::kReviewErrorCodeNames[i] == name)
            return static_cast<platform::review::ReviewErrorCode>(i);
    return std::nullopt;
}
}  // namespace

ReviewSimulators::ReviewSimulators(engine::Engine& engine, const ReviewSimulatorOptions& options,
                                   bool headless) {
    platform::sim::ReviewSimSettings settings = platform::sim::ReviewSimSettings::Load();
    if (headless) settings.manual = true;
    if (const auto code = CodeNamed(options.requestError)) settings.requestError = *code;
    if (const auto code = CodeNamed(options.launchError)) settings.launchError = *code;
    // 0 is a real limit that allows no sheets; a negative value keeps the settings' own.
    if (options.quotaSheets >= 0) settings.quotaSheets = options.quotaSheets;
    review_ = platform::sim::ReviewManagerSim::Install(settings);
    if (options.resetQuota) review_->ResetQuota();
    if (headless)
        frames_ = engine.phase(engine::FramePhase::Input).Subscribe([this] {
            review_->Advance(std::chrono::duration_cast<std::chrono::nanoseconds>(
                std::chrono::duration<double>(engine::Time::unscaledDeltaTime())));
        });
}

ReviewSimulators::~ReviewSimulators() {
    // The frame callback uses this object, so it goes first.
    frames_.Disconnect();
    platform::review::ReviewManager::Install(nullptr);
}

}  // namespace tonkle_app
