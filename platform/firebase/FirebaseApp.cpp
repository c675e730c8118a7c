/*
 * Holds the process-wide App and gives each dependency status its vendor name. Get and Install
 * work on the same slot, so a Get after an Install returns the new implementation, while callers
 * still holding the old pointer keep it alive. With nothing installed, the slot holds a fallback
 * that drops the completion uncalled.
 */
#include "platform/firebase/FirebaseApp.h"

#include "platform/common/Installed.h"

namespace platform::firebase {
namespace {

// A device without Firebase: the check never answers.
class SilentApp final : public App {
public:
    void CheckAndFixDependenciesAsync(std::function<void(DependencyStatus)>) override {}
};

using Slot = Installed<App, SilentApp>;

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
    // Reached only by a value outside the enumerators, such as 8 cast to the enum; without a
    // default case, compilers can warn about an enumerator left out.
    return "kDependencyStatusUnavailableOther";
}

std::shared_ptr<App> App::Get() {
    return Slot::Get();
}

void App::Install(std::shared_ptr<App> implementation) {
    Slot::Install(std::move(implementation));
}

}  // namespace platform::firebase
