#pragma once
// The device's vibrator. On a phone it drives the motor; here it records every pulse it is asked
// for (tests and the log console read them) and moves nothing, as a desktop has no motor.
// Any thread.
#include <mutex>
#include <vector>

namespace platform {

struct VibrationPulse {
    int milliseconds = 0;  // 0: the device's default vibration
    bool defaultAmplitude = true;
};

class Vibrator {
public:
    // One shared vibrator service, as the platform has one.
    static Vibrator& Get();

    bool HasVibrator() const { return true; }
    bool HasAmplitudeControl() const { return true; }
    void OneShot(int milliseconds);
    void VibrateDefault();

    std::vector<VibrationPulse> Pulses() const;
    void Clear();

private:
    mutable std::mutex mutex_;
    std::vector<VibrationPulse> pulses_;
};

}  // namespace platform
