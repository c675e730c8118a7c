/*
 * Stands in for a phone's vibrator by checking each request and appending the accepted ones to a
 * journal. Load reads the settings, Install builds a simulator from them and makes it the current
 * Vibrator, and OneShot and VibrateDefault then read the two atomic switches at each call, so a
 * change made by a setter applies from the next pulse on.
 */
#include "platform/vibrator/sim/VibratorSim.h"

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "engine/core/Log.h"

namespace platform::sim {
namespace {
constexpr std::string_view kHasVibratorKey = "hasVibrator";
constexpr std::string_view kHasAmplitudeControlKey = "hasAmplitudeControl";
}  // namespace

VibratorSimSettings VibratorSimSettings::Load() {
    const SimSettings file =
        SimSettings::Load(VibratorSim::kName, {kHasVibratorKey, kHasAmplitudeControlKey});
    // The struct's own initial values, both true, are handed in as the second argument of each
    // lookup.
    VibratorSimSettings settings;
    settings.hasVibrator = file.Bool(kHasVibratorKey, settings.hasVibrator);
    settings.hasAmplitudeControl = file.Bool(kHasAmplitudeControlKey, settings.hasAmplitudeControl);
    return settings;
}

VibratorSim::VibratorSim(const VibratorSimSettings& settings)
    : hasVibrator_(settings.hasVibrator),
      hasAmplitudeControl_(settings.hasAmplitudeControl),
      journal_(kName) {}

std::shared_ptr<VibratorSim> VibratorSim::Install(const VibratorSimSettings& settings) {
    auto simulator = std::make_shared<VibratorSim>(settings);
    Vibrator::Install(simulator);
    return simulator;
}

bool VibratorSim::HasVibrator() const {
    return hasVibrator_.load();
}

bool VibratorSim::HasAmplitudeControl() const {
    return hasAmplitudeControl_.load();
}

// The arguments are checked before the motor, so a bad request is logged even on a device without
// one. An amplitude of 0 is refused, while -1, 1 and 255 pass.
void VibratorSim::OneShot(std::int64_t milliseconds, int amplitude) {
    if (milliseconds <= 0) {
        engine::Log::Error(
            fmt::format("[Sim] Vibrator: a one-shot must last more than 0 ms, not {}", milliseconds));
        return;
    }
    if (amplitude != kDefaultAmplitude && (amplitude < 1 || amplitude > 255)) {
        engine::Log::Error(fmt::format(
            "[Sim] Vibrator: the amplitude must be 1 to 255 or the default (-1), not {}", amplitude));
        return;
    }
    if (!HasVibrator()) return;
    // With amplitude control off, a request for 200 is journaled as -1, the default.
    const int used = HasAmplitudeControl() ? amplitude : kDefaultAmplitude;
    journal_.Append({{"effect", "oneShot"}, {"milliseconds", milliseconds}, {"amplitude", used}});
}

void VibratorSim::VibrateDefault() {
    if (!HasVibrator()) return;
    journal_.Append({{"effect", "default"}});
}

void VibratorSim::SetHasVibrator(bool hasVibrator) {
    hasVibrator_.store(hasVibrator);
}

void VibratorSim::SetHasAmplitudeControl(bool hasAmplitudeControl) {
    hasAmplitudeControl_.store(hasAmplitudeControl);
}

}  // namespace platform::sim
