#pragma once
// The store's in-app update service, shaped like Google Play's in-app updates (Play Core's
// AppUpdateManager): ask for the app-update information, start a flexible or an immediate update,
// and complete a flexible update once it is downloaded (which installs it and restarts the app).
// Every answer is an operation or a request object that the store's thread completes and the app
// polls from its own thread. Any thread.
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

namespace platform::appupdate {

enum class UpdateAvailability {
    Unknown,
    UpdateNotAvailable,
    UpdateAvailable,
    DeveloperTriggeredUpdateInProgress
};

enum class InstallStatus {
    Unknown,
    Pending,
    Downloading,
    Downloaded,
    Installing,
    Installed,
    Failed,
    Canceled
};

// The vendor's values.
enum class AppUpdateErrorCode : std::int32_t {
    NoError = 0,
    NoErrorPartiallyAllowed = 1,
    ErrorUnknown = -2,
    ErrorApiNotAvailable = -3,
    ErrorInvalidRequest = -4,
    ErrorUpdateUnavailable = -5,
    ErrorUpdateNotAllowed = -6,
    ErrorDownloadNotPresent = -7,
    ErrorUpdateInProgress = -8,
    ErrorInternalError = -100,
    ErrorUserCanceled = -101,
    ErrorUpdateFailed = -102,
    ErrorPlayStoreNotFound = -103,
    ErrorAppNotOwned = -104,
};

enum class AppUpdateType { Flexible, Immediate };

// The enumerators' names ("UpdateAvailable", "Downloaded", "ErrorUserCanceled").
std::string_view ToString(UpdateAvailability availability);
std::string_view ToString(InstallStatus status);
std::string_view ToString(AppUpdateErrorCode code);
std::string_view ToString(AppUpdateType type);
// Every error code, in the enumeration's order.
const std::vector<AppUpdateErrorCode>& AllAppUpdateErrorCodes();
// Absent for a text that names no error code.
std::optional<AppUpdateErrorCode> ParseAppUpdateErrorCode(std::string_view name);

struct AppUpdateOptions {
    AppUpdateType type = AppUpdateType::Flexible;
    // Whether the store may delete asset packs to make room for the update.
    bool allowAssetPackDeletion = false;

    static AppUpdateOptions FlexibleAppUpdateOptions(bool allowAssetPackDeletion = false) {
        return {AppUpdateType::Flexible, allowAssetPackDeletion};
    }
    static AppUpdateOptions ImmediateAppUpdateOptions(bool allowAssetPackDeletion = false) {
        return {AppUpdateType::Immediate, allowAssetPackDeletion};
    }
};

struct AppUpdateInfo {
    UpdateAvailability updateAvailability = UpdateAvailability::Unknown;
    std::int32_t availableVersionCode = 0;
    InstallStatus installStatus = InstallStatus::Unknown;
    std::int64_t bytesDownloaded = 0;
    std::int64_t totalBytesToDownload = 0;
    // Days since the store first knew of the update; absent when there is none.
    std::optional<std::int32_t> clientVersionStalenessDays;
    std::int32_t updatePriority = 0;  // 0 to 5, as the developer set it
    bool flexibleAllowed = false;
    bool immediateAllowed = false;

    bool IsUpdateTypeAllowed(const AppUpdateOptions& options) const {
        return options.type == AppUpdateType::Flexible ? flexibleAllowed : immediateAllowed;
    }
};

// The result of an operation that answers nothing but success.
struct VoidResult {};

// An asynchronous operation of the store: done once, with a result or an error code. The store
// completes it on its thread; the app polls IsDone or is called back. Any thread.
template <class Result>
class PlayAsyncOperation {
public:
    bool IsDone() const {
        std::lock_guard lock(mutex_);
        return done_;
    }
    bool IsSuccessful() const {
        std::lock_guard lock(mutex_);
        return done_ && error_ == AppUpdateErrorCode::NoError;
    }
    // Absent until it is done, and after a failure.
    std::optional<Result> GetResult() const {
        std::lock_guard lock(mutex_);
        return result_;
    }
    // NoError until it is done.
    AppUpdateErrorCode Error() const {
        std::lock_guard lock(mutex_);
        return error_;
    }
    // Runs `completed` once when the operation is done: on the completing thread, or at once on
    // the calling one when it is done already.
    void OnCompleted(std::function<void(const PlayAsyncOperation&)> completed) {
        {
            std::lock_guard lock(mutex_);
            if (!done_) {
                completed_.push_back(std::move(completed));
                return;
            }
        }
        if (completed) completed(*this);
    }

    // The store's side: the first of these ends the operation; later ones are ignored.
    void Succeed(Result result) { Finish(std::move(result), AppUpdateErrorCode::NoError); }
    void Fail(AppUpdateErrorCode error) { Finish(std::nullopt, error); }

private:
    void Finish(std::optional<Result> result, AppUpdateErrorCode error) {
        std::vector<std::function<void(const PlayAsyncOperation&)>> completed;
        {
            std::lock_guard lock(mutex_);
            if (done_) return;
            done_ = true;
            result_ = std::move(result);
            error_ = error;
            completed.swap(completed_);
        }
        for (const auto& callback : completed)
            if (callback) callback(*this);
    }

    mutable std::mutex mutex_;
    bool done_ = false;
    std::optional<Result> result_;
    AppUpdateErrorCode error_ = AppUpdateErrorCode::NoError;
    std::vector<std::function<void(const PlayAsyncOperation&)>> completed_;
};

using AppUpdateInfoOperation = PlayAsyncOperation<AppUpdateInfo>;
using CompleteUpdateOperation = PlayAsyncOperation<VoidResult>;

// A started update: its install status and download progress as the store moves it on, done once
// the update is downloaded (flexible), installed (immediate, when the app was not restarted),
// declined, refused or failed. Any thread.
class AppUpdateRequest {
public:
    struct Progress {
        InstallStatus status = InstallStatus::Pending;
        std::int64_t bytesDownloaded = 0;
        std::int64_t totalBytesToDownload = 0;
    };

    bool IsDone() const;
    InstallStatus Status() const;
    std::int64_t BytesDownloaded() const;
    std::int64_t TotalBytesToDownload() const;
    // 0 to 1; 0 while the size is not known.
    float DownloadProgress() const;
    // NoError until it ends with an error.
    AppUpdateErrorCode Error() const;

    // The store's side. Update is ignored once the request is done; the first Finish ends it.
    void Update(const Progress& progress);
    void Finish(InstallStatus status, AppUpdateErrorCode error);

private:
    mutable std::mutex mutex_;
    Progress progress_;
    bool done_ = false;
    AppUpdateErrorCode error_ = AppUpdateErrorCode::NoError;
};

class AppUpdateManager {
public:
    virtual ~AppUpdateManager() = default;

    // The update information of this app as the store knows it.
    virtual std::shared_ptr<AppUpdateInfoOperation> GetAppUpdateInfo() = 0;
    // Starts an update that `info` (from GetAppUpdateInfo) allows with `options`. A flexible
    // update asks the player first and then downloads while the app runs; an immediate one takes
    // the screen until it is installed.
    virtual std::shared_ptr<AppUpdateRequest> StartUpdate(const AppUpdateInfo& info,
                                                          const AppUpdateOptions& options) = 0;
    // Installs a downloaded flexible update and restarts the app; the operation ends only when the
    // app was not restarted (or there was nothing to install).
    virtual std::shared_ptr<CompleteUpdateOperation> CompleteUpdate() = 0;

    // The installed implementation; without one, a device without the store's update service,
    // on which every operation fails at once with ErrorApiNotAvailable. Never null.
    static std::shared_ptr<AppUpdateManager> Get();
    // Every later Get answers `implementation`; nullptr puts the default back.
    static void Install(std::shared_ptr<AppUpdateManager> implementation);
};

}  // namespace platform::appupdate
