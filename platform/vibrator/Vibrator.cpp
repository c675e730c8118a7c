#include "platform/vibrator/Vibrator.h"

namespace platform {

Vibrator& Vibrator::Get() {
    static Vibrator vibrator;
    return vibrator;
}

void Vibrator::OneShot(int milliseconds) {
    std::lock_guard lock(mutex_);
    pulses_.push_back({milliseconds, true});
}

void Vibrator::VibrateDefault() {
    std::lock_guard lock(mutex_);
    pulses_.push_back({0, true});
}

std::vector<VibrationPulse> Vibrator::Pulses() const {
    std::lock_guard lock(mutex_);
    return pulses_;
}

void Vibrator::Clear() {
    std::lock_guard lock(mutex_);
    pulses_.clear();
}

}  // namespace platform
