#pragma once
// The store's in-app update service of a desktop or test run. It knows the version installed on
// the device (the settings', or the one an earlier run installed, kept in sim/appupdate.state.json)
// and the version its settings publish; every answer comes on the simulator's thread.
//   - The update information answers after a latency: an update is available when one is published
//     with a higher version code; or the error the settings ask for.
//   - Starting an update shows the store's dialog, an "AppUpdateDialog" sheet with the buttons
//     "Update" and "NoThanks"; declining cancels the request with ErrorUserCanceled. Accepting
//     downloads at the settings' speed under an "AppUpdateProgress" toast; a flexible request is
//     done once the download is, an immediate one goes on to install.
//   - Completing a flexible update installs it (an "AppUpdateInstall" toast meanwhile), keeps the
//     new version in the state file and restarts the app through the restart handler the program
//     set; without a handler the operation ends, as when the app was not restarted.
// Every step is written to sim/appupdate.jsonl; settings come from sim/appupdate.json.
// Any thread; Advance not on the simulator's thread.
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string_view>

#include "platform/appupdate/AppUpdate.h"
#include "platform/sim/SimFiles.h"
#include "platform/sim/SimThread.h"

namespace platform::sim {

struct AppUpdateSimSettings {
    bool manual = false;  // the test moves the clock (Advance); nothing answers before
    bool updateAvailable = false;
    std::int32_t availableVersionCode = 2;
    // The version on the device until a simulated install replaces it.
    std::int32_t installedVersionCode = 1;
    std::int32_t stalenessDays = 0;
    std::int32_t updatePriority = 0;
    std::int64_t downloadBytes = 24 * 1024 * 1024;
    double bytesPerSecond = 8 * 1024 * 1024;
    double latencySeconds = 0.3;  // before the update information answers, and the dialog shows
    double installSeconds = 1.5;
    // The error every update-information request fails with; absent: they succeed.
    std::optional<appupdate::AppUpdateErrorCode> infoError;
    bool declineStart = false;  // the player declines every update (no dialog is shown)
    bool failDownload = false;  // downloads fail halfway
    bool failInstall = false;   // installs fail
    bool flexibleAllowed = true;
    bool immediateAllowed = true;

    // From sim/appupdate.json: {"updateAvailable": true, "availableVersionCode": 2,
    // "installedVersionCode": 1, "stalenessDays": 3, "updatePriority": 0, "downloadBytes": 25165824,
    // "bytesPerSecond": 8388608, "latencySeconds": 0.3, "installSeconds": 1.5,
    // "infoError": "none" | an error code's name ("ErrorInternalError"), "declineStart": false,
    // "failDownload": false, "failInstall": false, "flexibleAllowed": true, "immediateAllowed": true}.
    static AppUpdateSimSettings Load();
};

class AppUpdateSim final : public appupdate::AppUpdateManager {
public:
    static constexpr std::string_view kName = "appupdate";
    static constexpr std::string_view kDialogSheet = "AppUpdateDialog";
    static constexpr std::string_view kUpdateButton = "Update";
    static constexpr std::string_view kNoThanksButton = "NoThanks";
    static constexpr std::string_view kProgressSheet = "AppUpdateProgress";
    static constexpr std::string_view kInstallSheet = "AppUpdateInstall";

    // Runs on the simulator's thread with the installed version code, in place of the app's
    // restart.
    using RestartHandler = std::function<void(std::int32_t versionCode)>;

    // Reads the version an earlier run installed.
    explicit AppUpdateSim(const AppUpdateSimSettings& settings);
    // Drops the answers not yet given and takes its sheets off the screen.
    ~AppUpdateSim() override;
    AppUpdateSim(const AppUpdateSim&) = delete;  // deleted on purpose: owns a thread and sheets
    AppUpdateSim& operator=(const AppUpdateSim&) = delete;

    // Makes a simulator with `settings`, installs it as the store's update service and returns it.
    static std::shared_ptr<AppUpdateSim> Install(const AppUpdateSimSettings& settings);

    std::shared_ptr<appupdate::AppUpdateInfoOperation> GetAppUpdateInfo() override;
    std::shared_ptr<appupdate::AppUpdateRequest> StartUpdate(
        const appupdate::AppUpdateInfo& info, const appupdate::AppUpdateOptions& options) override;
    std::shared_ptr<appupdate::CompleteUpdateOperation> CompleteUpdate() override;

    // Answers the dialog on screen as the player would; false when none is up.
    bool AnswerDialog(bool update);
    bool DialogUp() const;
    void SetRestartHandler(RestartHandler handler);
    std::int32_t InstalledVersionCode() const;
    // Manual mode: moves the clock on by `step`; the answers due by then have been given.
    void Advance(std::chrono::nanoseconds step = std::chrono::nanoseconds::zero());
    // Later requests follow `settings` (the installed version and the clock's mode stay).
    void SetSettings(const AppUpdateSimSettings& settings);
    // sim/appupdate.state.json in the data folder.
    static std::filesystem::path StatePath();

private:
    // The update being started, downloaded or (immediate) installed.
    struct Flow {
        std::shared_ptr<appupdate::AppUpdateRequest> request;
        appupdate::AppUpdateType type = appupdate::AppUpdateType::Flexible;
        std::int32_t versionCode = 0;
        std::int64_t total = 0;
        std::int64_t downloaded = 0;
        bool asking = false;  // the dialog waits for the player
        std::optional<std::uint64_t> dialog;
        std::optional<std::uint64_t> progress;
        int shownPercent = -1;
    };
    // What a press on a sheet reaches; null once the simulator is going away.
    struct Link {
        explicit Link(AppUpdateSim* owner) : sim(owner) {}
        std::mutex mutex;
        AppUpdateSim* sim;
    };

    appupdate::AppUpdateInfo CurrentInfo() const;  // under mutex_
    void Refuse(const std::shared_ptr<appupdate::AppUpdateRequest>& request,
                appupdate::AppUpdateErrorCode error);
    void Ask();
    void Decline(std::string_view by);
    void Accept();
    void DownloadStep();
    void InstallImmediate();
    void Install(const std::shared_ptr<appupdate::CompleteUpdateOperation>& operation);
    // Keeps the new version for this run and the next ones.
    void RecordInstall(std::int32_t versionCode);
    // Calls the restart handler; false when there is none.
    bool Restart(std::int32_t versionCode);
    void LoadState();
    static std::chrono::nanoseconds Seconds(double seconds);

    mutable std::mutex mutex_;
    AppUpdateSimSettings settings_;
    std::int32_t installed_;
    std::optional<Flow> flow_;
    std::optional<std::int32_t> downloaded_;  // a flexible update waiting to be installed
    std::optional<std::uint64_t> installSheet_;
    bool installing_ = false;
    RestartHandler restart_;

    std::shared_ptr<Link> link_;
    SimJournal journal_;
    std::unique_ptr<SimThread> thread_;  // stopped first when the simulator goes away
};

}  // namespace platform::sim
