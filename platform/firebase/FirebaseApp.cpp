#include "platform/firebase/FirebaseApp.h"

#include <atomic>

namespace platform::firebase {
namespace {

// A device without Firebase: the check never answers.
class SilentApp final : public App {
public:
    void CheckAndFixDependenciesAsync(std::function<void(DependencyStatus)>) override {}
};

std::shared_ptr<App> Default() {
    static const std::shared_ptr<App> fallback = std::make_shared<SilentApp>();
    return fallback;
}

// Process-wide, as the device's SDK is.
std::atomic<std::shared_ptr<App>>& Installed() {
    static std::atomic<std::shared_ptr<App>> installed{Default()};
    return installed;
}

}  // namespace

std::string_view ToString(DependencyStatus status) {
    switch (status) {
        case DependencyStatus::Available:
            return "kDependencyStatusAvailable";
        case DependencyStatus::UnavailableDisabled:
            return "kDependencyStatusUnavailableDisabled";
        case DependencyStatus::UnavailableInvalid:
            return "kDependencyStatusUnavailableInvalid";
        case DependencyStatus::UnavailableMissing:
            return "kDependencyStatusUnavailableMissing";
        case DependencyStatus::UnavailablePermission:
            return "kDependencyStatusUnavailablePermission";
        case DependencyStatus::UnavailableUpdaterequired:
            return "kDependencyStatusUnavailableUpdaterequired";
        case DependencyStatus::UnavailableUpdating:
            return "kDependencyStatusUnavailableUpdating";
        case DependencyStatus::UnavailableOther:
            return "kDependencyStatusUnavailableOther";
    }
    return "kDependencyStatusUnavailableOther";
}

std::shared_ptr<App> App::Get() {
    return Installed().load();
}

void App::Install(std::shared_ptr<App> implementation) {
    Installed().store(implementation ? std::move(implementation) : Default());
}

}  // namespace platform::firebase
