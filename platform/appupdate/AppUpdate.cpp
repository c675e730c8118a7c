/*
 * Turns the update enumerations into text and back, holds the locked state of a running update,
 * and hands out the process's update manager. The error names, the list of all codes and the
 * parser read one table, so they cannot disagree. A request moves one way: the store's side calls
 * Update while it runs and Finish to end it, and the app polls the same fields under the same
 * mutex. Until a manager is installed, Get answers a fallback whose operations have already failed
 * when the caller receives them.
 */
#include "platform/appupdate/AppUpdate.h"

#include <array>

#include "platform/common/Installed.h"

namespace platform::appupdate {
namespace {

// Indexed by the enumerator's value, so the order must follow UpdateAvailability: UpdateAvailable
// is 2 and finds the third name.
constexpr std::array<std::string_view, 4> kAvailabilityNames = {
    "Unknown", "UpdateNotAvailable", "UpdateAvailable", "DeveloperTriggeredUpdateInProgress"};
// Indexed in the same way: a new InstallStatus needs its name at the same position, and a value
// past the end makes at() throw.
constexpr std::array<std::string_view, 8> kStatusNames = {
    "Unknown", "Pending", "Downloading", "Downloaded", "Installing", "Installed", "Failed", "Canceled"};

struct NamedError {
    AppUpdateErrorCode code;
    std::string_view name;
};
// Pairs rather than an indexed table, because the codes are negative and have gaps (-8 is followed
// by -100). A code left out here is missing from the list of all codes, cannot be parsed and
// prints as ErrorUnknown.
constexpr std::array<NamedError, 14> kErrors = {{
    {AppUpdateErrorCode::NoError, "NoError"},
    {AppUpdateErrorCode::NoErrorPartiallyAllowed, "NoErrorPartiallyAllowed"},
    {AppUpdateErrorCode::ErrorUnknown, "ErrorUnknown"},
    {AppUpdateErrorCode::ErrorApiNotAvailable, "ErrorApiNotAvailable"},
    {AppUpdateErrorCode::ErrorInvalidRequest, "ErrorInvalidRequest"},
    {AppUpdateErrorCode::ErrorUpdateUnavailable, "ErrorUpdateUnavailable"},
    {AppUpdateErrorCode::ErrorUpdateNotAllowed, "ErrorUpdateNotAllowed"},
    {AppUpdateErrorCode::ErrorDownloadNotPresent, "ErrorDownloadNotPresent"},
    {AppUpdateErrorCode::ErrorUpdateInProgress, "ErrorUpdateInProgress"},
    {AppUpdateErrorCode::ErrorInternalError, "ErrorInternalError"},
    {AppUpdateErrorCode::ErrorUserCanceled, "ErrorUserCanceled"},
    {AppUpdateErrorCode::ErrorUpdateFailed, "ErrorUpdateFailed"},
    {AppUpdateErrorCode::ErrorPlayStoreNotFound, "ErrorPlayStoreNotFound"},
    {AppUpdateErrorCode::ErrorAppNotOwned, "ErrorAppNotOwned"},
}};

// A device without the store's update service: every operation fails as it is made.
class NoStore final : public AppUpdateManager {
public:
    std::shared_ptr<AppUpdateInfoOperation> GetAppUpdateInfo() override {
        auto operation = std::make_shared<AppUpdateInfoOperation>();
        operation->Fail(AppUpdateErrorCode::ErrorApiNotAvailable);
        return operation;
    }
    std::shared_ptr<AppUpdateRequest> StartUpdate(const AppUpdateInfo& info,
                                                  const AppUpdateOptions& options) override {
        (void)info;
        (void)options;
        auto request = std::make_shared<AppUpdateRequest>();
        // Finished before it is returned, so the caller's first IsDone already answers true.
        request->Finish(InstallStatus::Failed, AppUpdateErrorCode::ErrorApiNotAvailable);
        return request;
    }
    std::shared_ptr<CompleteUpdateOperation> CompleteUpdate() override {
        auto operation = std::make_shared<CompleteUpdateOperation>();
        operation->Fail(AppUpdateErrorCode::ErrorApiNotAvailable);
        return operation;
    }
};

using Slot = Installed<AppUpdateManager, NoStore>;

}  // namespace

std::string_view ToString(UpdateAvailability availability) {
    return kAvailabilityNames.at(static_cast<size_t>(availability));
}

std::string_view ToString(InstallStatus status) {
    return kStatusNames.at(static_cast<size_t>(status));
}

std::string_view ToString(AppUpdateErrorCode code) {
    for (const NamedError& error : kErrors)
        if (error.code == code) return error.name;
    return "ErrorUnknown";
}

std::string_view ToString(AppUpdateType type) {
    return type == AppUpdateType::Flexible ? "Flexible" : "Immediate";
}

const std::vector<AppUpdateErrorCode>& AllAppUpdateErrorCodes() {
    // Built on the first call and kept, so the returned reference stays valid; C++ makes this
    // initialisation thread-safe.
    static const std::vector<AppUpdateErrorCode> codes = [] {
        std::vector<AppUpdateErrorCode> all;
        for (const NamedError& error : kErrors)
            all.push_back(error.code);
        return all;
    }();
    return codes;
}

std::optional<AppUpdateErrorCode> ParseAppUpdateErrorCode(std::string_view name) {
    for (const NamedError& error : kErrors)
        if (error.name == name) return error.code;
    return std::nullopt;
}

bool AppUpdateRequest::IsDone() const {
    std::lock_guard lock(mutex_);
    return done_;
}

InstallStatus AppUpdateRequest::Status() const {
    std::lock_guard lock(mutex_);
    return progress_.status;
}

std::int64_t AppUpdateRequest::BytesDownloaded() const {
    std::lock_guard lock(mutex_);
    return progress_.bytesDownloaded;
}

std::int64_t AppUpdateRequest::TotalBytesToDownload() const {
    std::lock_guard lock(mutex_);
    return progress_.totalBytesToDownload;
}

// Both counts are read under one lock, so they belong to the same Update. 50 of 200 bytes give
// 0.25; a total of 0 answers 0 before the division.
float AppUpdateRequest::DownloadProgress() const {
    std::lock_guard lock(mutex_);
    if (progress_.totalBytesToDownload <= 0) return 0;
    return static_cast<float>(static_cast<double>(progress_.bytesDownloaded) /
                              static_cast<double>(progress_.totalBytesToDownload));
}

AppUpdateErrorCode AppUpdateRequest::Error() const {
    std::lock_guard lock(mutex_);
    return error_;
}

void AppUpdateRequest::Update(const Progress& progress) {
    std::lock_guard lock(mutex_);
    if (!done_) progress_ = progress;
}

// The first call wins. It sets only the status and the error: the byte counts stay those of the
// last Update, which must therefore come before it.
void AppUpdateRequest::Finish(InstallStatus status, AppUpdateErrorCode error) {
    std::lock_guard lock(mutex_);
    if (done_) return;
    done_ = true;
    progress_.status = status;
    error_ = error;
}

std::shared_ptr<AppUpdateManager> AppUpdateManager::Get() {
    return Slot::Get();
}

void AppUpdateManager::Install(std::shared_ptr<AppUpdateManager> implementation) {
    Slot::Install(std::move(implementation));
}

}  // namespace platform::appupdate
