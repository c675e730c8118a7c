#include "platform/vibrator/Vibrator.h"

#include <atomic>

namespace platform {
namespace {

class NoVibrator final : public Vibrator {
public:
    bool HasVibrator() const override { return false; }
    bool HasAmplitudeControl() const override { return false; }
    void OneShot(std::int64_t, int) override {}
    void VibrateDefault() override {}
};

std::shared_ptr<Vibrator> Default() {
    static const std::shared_ptr<Vibrator> fallback = std::make_shared<NoVibrator>();
    return fallback;
}

// Process-wide, as the device's vibrator service is.
std::atomic<std::shared_ptr<Vibrator>>& Installed() {
    static std::atomic<std::shared_ptr<Vibrator>> installed{Default()};
    return installed;
}

}  // namespace

std::shared_ptr<Vibrator> Vibrator::Get() {
    return Installed().load();
}

void Vibrator::Install(std::shared_ptr<Vibrator> implementation) {
    Installed().store(implementation ? std::move(implementation) : Default());
}

}  // namespace platform
