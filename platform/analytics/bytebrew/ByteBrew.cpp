/*
 * Keeps the ByteBrew implementation the app talks to, with Get and Install both going through one
 * Slot that falls back to SilentByteBrew, whose methods have empty bodies or answer false.
 */
#include "platform/analytics/bytebrew/ByteBrew.h"

#include "platform/common/Installed.h"

namespace platform::bytebrew {
namespace {

// A device without ByteBrew: the SDK never initialises, so every call is dropped.
class SilentByteBrew final : public ByteBrew {
public:
    void InitializeByteBrew() override {}
    // Stays false for good, so a caller that polls until it turns true needs its own limit on the
    // wait.
    bool IsByteBrewInitialized() const override { return false; }
    bool IsInitilized() const override { return false; }
    void NewCustomEvent(std::string_view) override {}
    void NewCustomEvent(std::string_view, EventParameters) override {}
    void NewCustomEvent(std::string_view, float) override {}
    void NewCustomEvent(std::string_view, std::string_view) override {}
    void SetCustomUserDataAttribute(std::string_view, std::string_view) override {}
    void TrackAdEvent(std::string_view, std::string_view, std::string_view, double) override {}
    void NewProgressionEvent(ByteBrewProgressionTypes, std::string_view, std::string_view,
                             std::string_view) override {}
};

using Slot = Installed<ByteBrew, SilentByteBrew>;

}  // namespace

std::shared_ptr<ByteBrew> ByteBrew::Get() {
    return Slot::Get();
}

void ByteBrew::Install(std::shared_ptr<ByteBrew> implementation) {
    // Moving hands over the caller's reference instead of adding another one.
    Slot::Install(std::move(implementation));
}

}  // namespace platform::bytebrew
