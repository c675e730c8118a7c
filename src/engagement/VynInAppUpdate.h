#pragma once
// The in-app update: when the store publishes a version of the game with a higher version code
// than the build's (`VersionCode` of the start-up settings "BootstrapConfig/BootstrapConfig"), it
// offers the store's flexible update as soon as it is created: the player agrees in the store's
// dialog, the new version downloads while the game goes on, and the store installs it and
// restarts the game. When the store's completion returns instead (the game was not restarted), it
// shows "Somethings wrong! Try again." and reports the start request's error code as an exception.
// One check per run; the start-up code creates it early. Main thread only.
#include <memory>

#include "core/SingletonBehaviour.h"
#include "engine/world/Routine.h"
#include "platform/appupdate/AppUpdate.h"

namespace vyn {

class VynInAppUpdate : public SingletonBehaviourDontDestroy<VynInAppUpdate> {
public:
    using AppUpdateManager = platform::appupdate::AppUpdateManager;
    using AppUpdateInfo = platform::appupdate::AppUpdateInfo;

    // The alternative to the flexible update, which the check does not use: the store's immediate
    // update, followed by the notice and the report when its request returns.
    engine::Routine StartImmediateUpdate(std::shared_ptr<AppUpdateManager> appUpdateManager,
                                         AppUpdateInfo appUpdateInfo);

protected:
    void OnAwake() override {}
    // The check starts as the component's first frame begins (routines start once it is live).
    void Start() override;

private:
    engine::Routine CheckForUpdate(std::shared_ptr<AppUpdateManager> appUpdateManager);
    engine::Routine StartFlexibleUpdate(std::shared_ptr<AppUpdateManager> appUpdateManager,
                                        AppUpdateInfo appUpdateInfo);
    // The notice and the exception report of an update that returned to the game.
    static void ReportReturned(const char* methodName, platform::appupdate::AppUpdateErrorCode error);
};

}  // namespace vyn
