#pragma once
// A phone's vibrator that moves nothing: it checks every request as Android does and writes each
// pulse the device would make to sim/vibrator.jsonl, as
// {"time": ..., "effect": "oneShot", "milliseconds": 100, "amplitude": -1} or
// {"time": ..., "effect": "default"}. A device without a motor makes no pulse. Any thread.
#include <atomic>
#include <memory>
#include <string_view>

#include "platform/sim/SimFiles.h"
#include "platform/vibrator/Vibrator.h"

namespace platform::sim {

struct VibratorSimSettings {
    bool hasVibrator = true;
    bool hasAmplitudeControl = true;

    // From sim/vibrator.json: {"hasVibrator": true, "hasAmplitudeControl": false}.
    static VibratorSimSettings Load();
};

class VibratorSim final : public Vibrator {
public:
    static constexpr std::string_view kName = "vibrator";

    explicit VibratorSim(const VibratorSimSettings& settings);
    // Makes a simulator with `settings`, installs it as the device's vibrator and returns it.
    static std::shared_ptr<VibratorSim> Install(const VibratorSimSettings& settings);

    bool HasVibrator() const override;
    bool HasAmplitudeControl() const override;
    // A length of 0 or less or an amplitude out of range is logged and makes no pulse, where
    // Android would throw.
    void OneShot(std::int64_t milliseconds, int amplitude) override;
    void VibrateDefault() override;

    void SetHasVibrator(bool hasVibrator);
    void SetHasAmplitudeControl(bool hasAmplitudeControl);

private:
    std::atomic<bool> hasVibrator_;
    std::atomic<bool> hasAmplitudeControl_;
    SimJournal journal_;
};

}  // namespace platform::sim
