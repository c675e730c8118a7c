#include "platform/analytics/facebook/Facebook.h"

#include "platform/common/Installed.h"

namespace platform::facebook {
namespace {

// A device without Facebook: the SDK never starts, so the completion never runs and app events
// are dropped.
class SilentFB final : public FB {
public:
    void Init(std::function<void()>) override {}
    bool IsInitialized() const override { return false; }
    void ActivateApp() override {}
    void LogAppEvent(std::string_view, std::optional<float>, AppEventParameters) override {}
};

using Slot = Installed<FB, SilentFB>;

}  // namespace

std::shared_ptr<FB> FB::Get() {
    return Slot::Get();
}

void FB::Install(std::shared_ptr<FB> implementation) {
    Slot::Install(std::move(implementation));
}

}  // namespace platform::facebook
