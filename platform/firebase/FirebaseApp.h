#pragma once
// The Firebase application core, shaped like the vendor's C++ SDK (firebase::App): before any
// Firebase service is used, the app checks (and on a device fixes) the dependencies the SDK needs
// and reports a status. The answer arrives on an SDK thread, as on a device.
// Any thread.
#include <functional>
#include <memory>
#include <string_view>

namespace platform::firebase {

enum class DependencyStatus {
    Available,
    UnavailableDisabled,
    UnavailableInvalid,
    UnavailableMissing,
    UnavailablePermission,
    UnavailableUpdaterequired,
    UnavailableUpdating,
    UnavailableOther,
};

// The vendor's name of the status ("kDependencyStatusAvailable", ...).
std::string_view ToString(DependencyStatus status);

class App {
public:
    virtual ~App() = default;

    // Checks the SDK's dependencies; `completion` runs once, on an SDK thread, with the status.
    // It may never run (a device that never answers).
    virtual void CheckAndFixDependenciesAsync(std::function<void(DependencyStatus)> completion) = 0;

    // The installed implementation; without one, an app whose check never answers (no Firebase on
    // this device). Never null.
    static std::shared_ptr<App> Get();
    // Every later Get answers `implementation`; nullptr puts the default back.
    static void Install(std::shared_ptr<App> implementation);
};

}  // namespace platform::firebase
