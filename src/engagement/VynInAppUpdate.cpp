/*
 * Drives the store's update calls through coroutines that poll each operation once a frame, so the
 * game keeps running while they wait. The component's start launches the check, which awaits the
 * flexible update and passes on the same manager. A check that fails or finds nothing newer ends
 * silently; only an update that was actually requested can lead to the notice and the report.
 */
#include "engagement/VynInAppUpdate.h"

#include <cstdint>
#include <optional>
#include <string>

#include "analytics/Tracking.h"
#include "core/BuildVersion.h"
#include "overlay/NoticeText.h"

namespace vyn {

namespace {
using platform::appupdate::AppUpdateErrorCode;
using platform::appupdate::AppUpdateOptions;
using platform::appupdate::UpdateAvailability;

constexpr const char* kNotice = "Somethings wrong! Try again.";
}  // namespace

void VynInAppUpdate::Start() {
    StartRoutine(CheckForUpdate(AppUpdateManager::Get()));
}

// The manager is taken by value, so the coroutine frame keeps its own share of it across every
// suspension.
engine::Routine VynInAppUpdate::CheckForUpdate(std::shared_ptr<AppUpdateManager> appUpdateManager) {
    const auto appUpdateInfoOperation = appUpdateManager->GetAppUpdateInfo();
    while (!appUpdateInfoOperation->IsDone())
        co_await engine::NextFrame{};
    if (!appUpdateInfoOperation->IsSuccessful()) co_return;
    const std::optional<AppUpdateInfo> appUpdateInfo = appUpdateInfoOperation->GetResult();
    if (!appUpdateInfo) co_return;
    if (appUpdateInfo->updateAvailability != UpdateAvailability::UpdateAvailable) co_return;
    const std::optional<std::int32_t> versionCode = BuildVersionCode();
    // Only a strictly higher code goes on: for build 42, an offered 42 stops here and 43
    // continues. When the build's own code is unknown there is nothing to compare with, so no
    // update is offered.
    if (!versionCode || appUpdateInfo->availableVersionCode <= *versionCode) co_return;
    co_await StartFlexibleUpdate(appUpdateManager, *appUpdateInfo);
}

engine::Routine VynInAppUpdate::StartFlexibleUpdate(std::shared_ptr<AppUpdateManager> appUpdateManager,
                                                    AppUpdateInfo appUpdateInfo) {
    const auto startUpdateRequest =
        appUpdateManager->StartUpdate(appUpdateInfo, AppUpdateOptions::FlexibleAppUpdateOptions(false));
    while (!startUpdateRequest->IsDone())
        co_await engine::NextFrame{};
    // Installs the download and restarts the game; a declined or failed request ends here too.
    const auto result = appUpdateManager->CompleteUpdate();
    while (!result->IsDone())
        co_await engine::NextFrame{};
    ReportReturned("StartFlexibleUpdate", startUpdateRequest->Error());
}

engine::Routine VynInAppUpdate::StartImmediateUpdate(std::shared_ptr<AppUpdateManager> appUpdateManager,
                                                     AppUpdateInfo appUpdateInfo) {
    const auto startUpdateRequest =
        appUpdateManager->StartUpdate(appUpdateInfo, AppUpdateOptions::ImmediateAppUpdateOptions(false));
    while (!startUpdateRequest->IsDone())
        co_await engine::NextFrame{};
    ReportReturned("StartImmediateUpdate", startUpdateRequest->Error());
}

// The notice depends on a live NoticeText, while the exception is reported either way.
void VynInAppUpdate::ReportReturned(const char* methodName, AppUpdateErrorCode error) {
    if (NoticeText* notice = NoticeText::Instance()) notice->ShowNotice(kNotice, false);
    api::analytics::Tracking::LogException("VynInAppUpdate", methodName,
                                           std::string(platform::appupdate::ToString(error)));
}

}  // namespace vyn
