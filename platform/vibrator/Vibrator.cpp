/*
 * Forwards Get and Install to one Installed slot, which is given NoVibrator as its fallback type:
 * a vibrator that reports no motor and no amplitude control and ignores each request.
 */
#include "platform/vibrator/Vibrator.h"

#include "platform/common/Installed.h"

namespace platform {
namespace {

class NoVibrator final : public Vibrator {
public:
    bool HasVibrator() const override { return false; }
    bool HasAmplitudeControl() const override { return false; }
    void OneShot(std::int64_t, int) override {}
    void VibrateDefault() override {}
};

using Slot = Installed<Vibrator, NoVibrator>;

}  // namespace

std::shared_ptr<Vibrator> Vibrator::Get() {
    return Slot::Get();
}

void Vibrator::Install(std::shared_ptr<Vibrator> implementation) {
    Slot::Install(std::move(implementation));
}

}  // namespace platform
