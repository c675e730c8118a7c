#pragma once
// The device's vibrator service, shaped like Android's Vibrator: whether the device has a motor
// and amplitude control, a one-shot pulse and the device's default vibration. Any thread.
#include <cstdint>
#include <memory>

namespace platform {

class Vibrator {
public:
    // Android's VibrationEffect.DEFAULT_AMPLITUDE; other amplitudes run from 1 to 255.
    static constexpr int kDefaultAmplitude = -1;

    virtual ~Vibrator() = default;

    virtual bool HasVibrator() const = 0;
    virtual bool HasAmplitudeControl() const = 0;
    // Vibrates once for `milliseconds` (more than 0) at `amplitude` (kDefaultAmplitude or 1 to
    // 255). Without amplitude control the device's default amplitude is used.
    virtual void OneShot(std::int64_t milliseconds, int amplitude) = 0;
    // The device's own default vibration.
    virtual void VibrateDefault() = 0;

    // The installed implementation; without one, a device without a vibrator, on which every
    // vibration does nothing. Never null.
    static std::shared_ptr<Vibrator> Get();
    // Every later Get answers `implementation`; nullptr puts the default back.
    static void Install(std::shared_ptr<Vibrator> implementation);
};

}  // namespace platform
