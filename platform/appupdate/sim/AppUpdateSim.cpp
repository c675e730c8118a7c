/*
 * Plays the store's update service on a thread of its own. Each store call journals itself,
 * returns an operation or request and posts a job that decides the outcome. An update runs from
 * StartUpdate through Ask, AnswerDialog and Accept to repeated DownloadStep jobs; a flexible one
 * then waits as a finished download for CompleteUpdate, while an immediate one goes straight on to
 * InstallImmediate. The state is guarded by mutex_: jobs copy what they need under it and release
 * it before they use the screen or finish a request, whose pollers and callbacks may call back in.
 */
#include "platform/appupdate/sim/AppUpdateSim.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "platform/sim/SimScreen.h"

namespace platform::sim {

using appupdate::AppUpdateErrorCode;
using appupdate::AppUpdateInfo;
using appupdate::AppUpdateInfoOperation;
using appupdate::AppUpdateOptions;
using appupdate::AppUpdateRequest;
using appupdate::AppUpdateType;
using appupdate::CompleteUpdateOperation;
using appupdate::InstallStatus;
using appupdate::UpdateAvailability;

namespace {

constexpr std::string_view kUpdateAvailableKey = "updateAvailable";
constexpr std::string_view kAvailableVersionKey = "availableVersionCode";
constexpr std::string_view kInstalledVersionKey = "installedVersionCode";
constexpr std::string_view kStalenessKey = "stalenessDays";
constexpr std::string_view kPriorityKey = "updatePriority";
constexpr std::string_view kDownloadBytesKey = "downloadBytes";
constexpr std::string_view kBytesPerSecondKey = "bytesPerSecond";
constexpr std::string_view kLatencyKey = "latencySeconds";
constexpr std::string_view kInstallKey = "installSeconds";
constexpr std::string_view kInfoErrorKey = "infoError";
constexpr std::string_view kDeclineKey = "declineStart";
constexpr std::string_view kFailDownloadKey = "failDownload";
constexpr std::string_view kFailInstallKey = "failInstall";
constexpr std::string_view kFlexibleKey = "flexibleAllowed";
constexpr std::string_view kImmediateKey = "immediateAllowed";
constexpr std::string_view kNoError = "none";

// The limit is exact, since a double holds every 32-bit integer; it keeps version codes within
// what Whole can return.
constexpr double kMaxVersionCode = std::numeric_limits<std::int32_t>::max();
constexpr double kMaxSeconds = 3600;
constexpr double kMaxBytes = 1e12;
// How often a download moves on, in seconds of the simulator's clock.
constexpr double kDownloadStepSeconds = 0.1;

// Rounds to the nearest whole number, so 2.6 becomes 3. The value must fit 32 bits, which the
// limits given in Load are chosen for.
std::int32_t Whole(double value) {
    return static_cast<std::int32_t>(std::llround(value));
}

// Counts a megabyte as 1024 * 1024 bytes: 1572864 bytes read "1.5 MB".
std::string Megabytes(std::int64_t bytes) {
    return fmt::format("{:.1f} MB", static_cast<double>(bytes) / (1024.0 * 1024.0));
}

// Rounds down, so 2 of 3 bytes are 66 and 100 appears only when the download is complete.
// Multiplying first keeps the fraction; with at most 1e12 bytes the product still fits 64 bits. A
// total of 0 gives 0.
int Percent(std::int64_t done, std::int64_t total) {
    return total > 0 ? static_cast<int>(done * 100 / total) : 0;
}

// The button ids are the ones the press handler in Ask compares with, so both places must use the
// same constants.
Sheet DialogSheet(AppUpdateType type, std::int32_t versionCode, std::int64_t bytes) {
    std::vector<std::string> lines = {
        fmt::format("A new version of this app is available (version code {0}).", versionCode),
        fmt::format("Download size: {0}.", Megabytes(bytes)),
        type == AppUpdateType::Flexible ? "You can keep using the app while the update downloads."
                                        : "The app restarts once the update is installed."};
    return {.kind = SheetKind::Dialog,
            .name = std::string(AppUpdateSim::kDialogSheet),
            .title = "Update available",
            .lines = std::move(lines),
            .buttons = {{.id = std::string(AppUpdateSim::kUpdateButton), .label = "Update"},
                        {.id = std::string(AppUpdateSim::kNoThanksButton), .label = "No thanks"}}};
}

Sheet ProgressSheet(std::int64_t downloaded, std::int64_t total) {
    return {.kind = SheetKind::Toast,
            .name = std::string(AppUpdateSim::kProgressSheet),
            .title = fmt::format("Downloading update\u2026 {0}%", Percent(downloaded, total)),
            .lines = {fmt::format("{0} of {1}", Megabytes(downloaded), Megabytes(total))}};
}

Sheet InstallSheet(std::int32_t versionCode) {
    return {.kind = SheetKind::Toast,
            .name = std::string(AppUpdateSim::kInstallSheet),
            .title = "Installing update\u2026",
            .lines = {fmt::format("Version code {0}", versionCode)}};
}

// Does nothing for an absent id, so callers can pass on whatever they took out of the state
// without a check. They call it after releasing mutex_.
void RemoveSheet(std::optional<std::uint64_t> sheet) {
    if (sheet) SimScreen::Get().Remove(*sheet);
}

}  // namespace

// The fallback of each setting is the member's own default, so a key missing from the file leaves
// that default in place. The manual flag is not read here; only code can set it.
AppUpdateSimSettings AppUpdateSimSettings::Load() {
    const SimSettings file = SimSettings::Load(
        AppUpdateSim::kName,
        {kUpdateAvailableKey, kAvailableVersionKey, kInstalledVersionKey, kStalenessKey, kPriorityKey,
         kDownloadBytesKey, kBytesPerSecondKey, kLatencyKey, kInstallKey, kInfoErrorKey, kDeclineKey,
         kFailDownloadKey, kFailInstallKey, kFlexibleKey, kImmediateKey});
    AppUpdateSimSettings settings;
    settings.updateAvailable = file.Bool(kUpdateAvailableKey, settings.updateAvailable);
    settings.availableVersionCode =
        Whole(file.Number(kAvailableVersionKey, settings.availableVersionCode, 0, kMaxVersionCode));
    settings.installedVersionCode =
        Whole(file.Number(kInstalledVersionKey, settings.installedVersionCode, 0, kMaxVersionCode));
    settings.stalenessDays = Whole(file.Number(kStalenessKey, settings.stalenessDays, 0, 36500));
    settings.updatePriority = Whole(file.Number(kPriorityKey, settings.updatePriority, 0, 5));
    settings.downloadBytes = static_cast<std::int64_t>(std::llround(
        file.Number(kDownloadBytesKey, static_cast<double>(settings.downloadBytes), 1, kMaxBytes)));
    settings.bytesPerSecond = file.Number(kBytesPerSecondKey, settings.bytesPerSecond, 1, kMaxBytes);
    settings.latencySeconds = file.Number(kLatencyKey, settings.latencySeconds, 0, kMaxSeconds);
    settings.installSeconds = file.Number(kInstallKey, settings.installSeconds, 0, kMaxSeconds);
    // The choices are "none" and every error name but NoError. "none" is no error's name, so
    // parsing it gives an absent infoError, which means that requests for information succeed.
    std::vector<std::string_view> errors = {kNoError};
    for (AppUpdateErrorCode code : appupdate::AllAppUpdateErrorCodes())
        if (code != AppUpdateErrorCode::NoError) errors.push_back(appupdate::ToString(code));
    settings.infoError = appupdate::ParseAppUpdateErrorCode(file.Choice(kInfoErrorKey, kNoError, errors));
    settings.declineStart = file.Bool(kDeclineKey, settings.declineStart);
    settings.failDownload = file.Bool(kFailDownloadKey, settings.failDownload);
    settings.failInstall = file.Bool(kFailInstallKey, settings.failInstall);
    settings.flexibleAllowed = file.Bool(kFlexibleKey, settings.flexibleAllowed);
    settings.immediateAllowed = file.Bool(kImmediateKey, settings.immediateAllowed);
    return settings;
}

// The installed version starts as the settings' one; LoadState then replaces it when an earlier
// run recorded an install.
AppUpdateSim::AppUpdateSim(const AppUpdateSimSettings& settings)
    : settings_(settings),
      installed_(settings.installedVersionCode),
      link_(std::make_shared<Link>(this)),
      journal_(kName),
      thread_(std::make_unique<SimThread>(settings.manual)) {
    LoadState();
}

// Takes the simulator down in a fixed order: first the screen's way in, then the thread, and last
// the sheets still showing, whose ids nothing can change once the first two are gone.
AppUpdateSim::~AppUpdateSim() {
    {
        // A button press holds this mutex while it calls the simulator, so this waits for a press
        // in progress; later presses find a null pointer and do nothing.
        std::lock_guard lock(link_->mutex);
        link_->sim = nullptr;
    }
    // Done without holding mutex_, because a job that is still running may need it to finish. The
    // jobs capture a bare this, so they must be over before any member goes.
    thread_.reset();  // no job runs after this
    std::vector<std::optional<std::uint64_t>> sheets;
    {
        std::lock_guard lock(mutex_);
        if (flow_) sheets = {flow_->dialog, flow_->progress};
        sheets.push_back(installSheet_);
    }
    for (const auto& sheet : sheets)
        RemoveSheet(sheet);
}

std::shared_ptr<AppUpdateSim> AppUpdateSim::Install(const AppUpdateSimSettings& settings) {
    auto simulator = std::make_shared<AppUpdateSim>(settings);
    appupdate::AppUpdateManager::Install(simulator);
    return simulator;
}

std::filesystem::path AppUpdateSim::StatePath() {
    return SimFilePath(kName, ".state.json");
}

// Drops any part below a nanosecond; 0.1 becomes 100000000 ns.
std::chrono::nanoseconds AppUpdateSim::Seconds(double seconds) {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::duration<double>(seconds));
}

// Takes no lock itself: the caller must hold mutex_. A finished download comes first, then a
// running flow, then the settings. The first two never exist together, since StartUpdate refuses
// while a download waits and DownloadStep clears the flow as it records one.
AppUpdateInfo AppUpdateSim::CurrentInfo() const {
    AppUpdateInfo info;
    info.availableVersionCode = installed_;
    info.updateAvailability = UpdateAvailability::UpdateNotAvailable;
    if (downloaded_) {
        info.updateAvailability = UpdateAvailability::UpdateAvailable;
        info.availableVersionCode = *downloaded_;
        info.installStatus = InstallStatus::Downloaded;
        info.bytesDownloaded = info.totalBytesToDownload = settings_.downloadBytes;
    } else if (flow_) {
        info.updateAvailability = flow_->type == AppUpdateType::Immediate
                                      ? UpdateAvailability::DeveloperTriggeredUpdateInProgress
                                      : UpdateAvailability::UpdateAvailable;
        info.availableVersionCode = flow_->versionCode;
        info.installStatus = flow_->request->Status();
        info.bytesDownloaded = flow_->downloaded;
        info.totalBytesToDownload = flow_->total;
    } else if (settings_.updateAvailable && settings_.availableVersionCode > installed_) {
        info.updateAvailability = UpdateAvailability::UpdateAvailable;
        info.availableVersionCode = settings_.availableVersionCode;
        info.totalBytesToDownload = settings_.downloadBytes;
    }
    // Returning here leaves the staleness absent and both update types disallowed, so only an info
    // with an update carries them.
    if (info.updateAvailability == UpdateAvailability::UpdateNotAvailable) return info;
    info.clientVersionStalenessDays = settings_.stalenessDays;
    info.updatePriority = settings_.updatePriority;
    info.flexibleAllowed = settings_.flexibleAllowed;
    info.immediateAllowed = settings_.immediateAllowed;
    return info;
}

// The delay is fixed at the call, but the information is read when the job runs, so the answer
// shows the state at the end of the delay. The job holds the operation, which therefore completes
// even if the app has dropped its own pointer.
std::shared_ptr<AppUpdateInfoOperation> AppUpdateSim::GetAppUpdateInfo() {
    auto operation = std::make_shared<AppUpdateInfoOperation>();
    double latency = 0;
    {
        std::lock_guard lock(mutex_);
        latency = settings_.latencySeconds;
    }
    journal_.Append({{"event", "requestInfo"}, {"delaySeconds", latency}});
    thread_->Post(Seconds(latency), [this, operation] {
        std::optional<AppUpdateErrorCode> error;
        AppUpdateInfo info;
        std::int32_t installed = 0;
        {
            std::lock_guard lock(mutex_);
            error = settings_.infoError;
            info = CurrentInfo();
            installed = installed_;
        }
        if (error) {
            journal_.Append({{"event", "infoError"}, {"error", appupdate::ToString(*error)}});
            operation->Fail(*error);
            return;
        }
        journal_.Append({{"event", "info"},
                         {"updateAvailability", appupdate::ToString(info.updateAvailability)},
                         {"availableVersionCode", info.availableVersionCode},
                         {"installedVersionCode", installed},
                         {"installStatus", appupdate::ToString(info.installStatus)},
                         {"totalBytesToDownload", info.totalBytesToDownload}});
        // Runs the app's OnCompleted callbacks on this thread. mutex_ is free by now, so a
        // callback may call straight back into the simulator.
        operation->Succeed(info);
    });
    return operation;
}

// The caller gets its request at once, and a refusal arrives through it later. The checks run as a
// job, in turn with the jobs that change the flow, on copies of the info and the options.
std::shared_ptr<AppUpdateRequest> AppUpdateSim::StartUpdate(const AppUpdateInfo& info,
                                                            const AppUpdateOptions& options) {
    auto request = std::make_shared<AppUpdateRequest>();
    journal_.Append({{"event", "startUpdate"},
                     {"type", appupdate::ToString(options.type)},
                     {"allowAssetPackDeletion", options.allowAssetPackDeletion},
                     {"availableVersionCode", info.availableVersionCode}});
    thread_->Post(std::chrono::nanoseconds::zero(), [this, request, info, options] {
        AppUpdateErrorCode refusal = AppUpdateErrorCode::NoError;
        double latency = 0;
        bool decline = false;
        {
            std::lock_guard lock(mutex_);
            const AppUpdateInfo current = CurrentInfo();
            // Must come first: during a flexible flow, and while its download waits, CurrentInfo
            // still says UpdateAvailable, so the checks below would let a second update through.
            if (flow_ || downloaded_ || installing_)
                refusal = AppUpdateErrorCode::ErrorUpdateInProgress;
            else if (info.updateAvailability != UpdateAvailability::UpdateAvailable ||
                     current.updateAvailability != UpdateAvailability::UpdateAvailable)
                refusal = AppUpdateErrorCode::ErrorUpdateUnavailable;
            else if (!info.IsUpdateTypeAllowed(options) || !current.IsUpdateTypeAllowed(options))
                refusal = AppUpdateErrorCode::ErrorUpdateNotAllowed;
            if (refusal == AppUpdateErrorCode::NoError) {
                // Stored under the same lock as the checks, so a second start is refused even
                // before the dialog is up. The version and the size are copied, and later settings
                // do not change them for this flow.
                flow_ = Flow{.request = request,
                             .type = options.type,
                             .versionCode = current.availableVersionCode,
                             .total = current.totalBytesToDownload,
                             .asking = true};
                latency = settings_.latencySeconds;
                // Read now and carried into the next job, so settings changed during the delay do
                // not change how this start goes on.
                decline = settings_.declineStart;
            }
        }
        if (refusal != AppUpdateErrorCode::NoError) return Refuse(request, refusal);
        request->Update({.status = InstallStatus::Pending});
        // The store's dialog takes as long to come up as an answer of the store.
        thread_->Post(Seconds(latency), [this, decline] { decline ? Decline("settings") : Ask(); });
    });
    return request;
}

// Leaves flow_ alone, because a flow that is present here belongs to the earlier update that
// caused the refusal.
void AppUpdateSim::Refuse(const std::shared_ptr<AppUpdateRequest>& request, AppUpdateErrorCode error) {
    journal_.Append({{"event", "startRefused"}, {"error", appupdate::ToString(error)}});
    request->Finish(InstallStatus::Failed, error);
}

void AppUpdateSim::Ask() {
    Sheet sheet;
    {
        std::lock_guard lock(mutex_);
        if (!flow_ || !flow_->asking) return;
        sheet = DialogSheet(flow_->type, flow_->versionCode, flow_->total);
    }
    journal_.Append({{"event", "dialogShown"}});
    // The screen is called without the lock: a press answers through the link, which takes it.
    const SimScreen::SheetId id = SimScreen::Get().Show(
        std::move(sheet), [link = std::weak_ptr<Link>(link_)](const std::string& button) {
            // The handler may outlive the simulator, so it holds only a weak pointer to the link
            // and gives up when the link or its target is gone.
            const std::shared_ptr<Link> target = link.lock();
            if (!target) return;
            // Kept locked during the answer, so the destructor cannot get past clearing the
            // pointer while the simulator is in use. AnswerDialog takes mutex_ inside it, so no
            // code may take the two in the opposite order.
            std::lock_guard lock(target->mutex);
            if (!target->sim) return;
            if (button == kUpdateButton) target->sim->AnswerDialog(true);
            if (button == kNoThanksButton) target->sim->AnswerDialog(false);
        });
    {
        // The lock was free while the sheet was shown, so the flow is checked again before it
        // takes the id. Without a flow to own it, the sheet would stay on the screen.
        std::lock_guard lock(mutex_);
        if (flow_ && flow_->asking && !flow_->dialog) {
            flow_->dialog = id;
            return;
        }
    }
    SimScreen::Get().Remove(id);  // answered meanwhile
}

// Answers the dialog for the player and returns false when none is up. The first answer clears
// both asking and the dialog's id under the lock, so a second one finds nothing to answer.
// Accepting or declining is posted, which keeps it on the simulator's thread whoever calls this.
bool AppUpdateSim::AnswerDialog(bool update) {
    std::optional<std::uint64_t> sheet;
    {
        std::lock_guard lock(mutex_);
        if (!flow_ || !flow_->asking || !flow_->dialog) return false;
        flow_->asking = false;
        sheet = std::exchange(flow_->dialog, std::nullopt);
    }
    RemoveSheet(sheet);
    thread_->Post(std::chrono::nanoseconds::zero(),
                  [this, update] { update ? Accept() : Decline("player"); });
    return true;
}

bool AppUpdateSim::DialogUp() const {
    std::lock_guard lock(mutex_);
    return flow_ && flow_->dialog.has_value();
}

// Clears the flow before it finishes the request, so an app that sees the request done can start
// another update without being told that one is in progress.
void AppUpdateSim::Decline(std::string_view by) {
    std::shared_ptr<AppUpdateRequest> request;
    {
        std::lock_guard lock(mutex_);
        if (!flow_) return;
        request = flow_->request;
        flow_.reset();
    }
    journal_.Append({{"event", "declined"}, {"by", by}});
    request->Finish(InstallStatus::Canceled, AppUpdateErrorCode::ErrorUserCanceled);
}

// Starts the download of an accepted flow. The request learns its total size here; until now it
// was Pending with a total of 0, and its progress read 0.
void AppUpdateSim::Accept() {
    std::int64_t total = 0;
    std::shared_ptr<AppUpdateRequest> request;
    {
        std::lock_guard lock(mutex_);
        if (!flow_) return;
        total = flow_->total;
        request = flow_->request;
        // Matches the 0% sheet shown below, so the first redraw waits for a whole percent.
        flow_->shownPercent = 0;
    }
    journal_.Append({{"event", "accepted"}});
    journal_.Append({{"event", "downloadStarted"}, {"totalBytesToDownload", total}});
    request->Update(
        {.status = InstallStatus::Downloading, .bytesDownloaded = 0, .totalBytesToDownload = total});
    const SimScreen::SheetId id = SimScreen::Get().Show(ProgressSheet(0, total), {});
    bool kept = false;
    {
        std::lock_guard lock(mutex_);
        if (flow_ && !flow_->progress) {
            flow_->progress = id;
            kept = true;
        }
    }
    if (!kept) SimScreen::Get().Remove(id);
    // Each step posts the next one, so a single DownloadStep is pending at a time for a flow.
    thread_->Post(Seconds(kDownloadStepSeconds), [this] { DownloadStep(); });
}

// Moves the download on by one step and picks what follows under the lock, then acts on it without
// the lock. The values used after the lock are copied first, since resetting flow_ destroys what
// the flow reference points to.
void AppUpdateSim::DownloadStep() {
    enum class Next { Continue, Failed, Downloaded, Install };
    Next next = Next::Continue;
    std::shared_ptr<AppUpdateRequest> request;
    std::optional<std::uint64_t> sheet;
    std::optional<Sheet> redraw;
    std::int64_t downloaded = 0;
    std::int64_t total = 0;
    std::int32_t versionCode = 0;
    {
        std::lock_guard lock(mutex_);
        if (!flow_) return;
        Flow& flow = *flow_;
        // A tenth of a second's bytes, cut to whole bytes: 3000 a second give 300 a step. Below 10
        // a second the result would be 0 and the download would never end, hence the minimum of 1.
        const auto step =
            static_cast<std::int64_t>(std::max(1.0, settings_.bytesPerSecond * kDownloadStepSeconds));
        flow.downloaded = std::min(flow.total, flow.downloaded + step);
        request = flow.request;
        sheet = flow.progress;
        downloaded = flow.downloaded;
        total = flow.total;
        versionCode = flow.versionCode;
        // Fails on the first step that reaches half: with 1000 bytes and steps of 300 that is at
        // 600. Tested before completion, so a download that fits in one step fails as well.
        if (settings_.failDownload && flow.downloaded * 2 >= flow.total) {
            next = Next::Failed;
            flow_.reset();
        } else if (flow.downloaded >= flow.total) {
            next = flow.type == AppUpdateType::Flexible ? Next::Downloaded : Next::Install;
            if (next == Next::Downloaded) {
                // The flow gives way to a waiting download, which CurrentInfo reports as
                // Downloaded and CompleteUpdate installs. Until then StartUpdate keeps refusing.
                downloaded_ = flow.versionCode;
                flow_.reset();
            } else {
                // Only the sheet's id is dropped, as the copy above removes the sheet. The flow
                // itself stays until the install is over, so further starts are refused meanwhile.
                flow.progress.reset();
            }
        } else if (Percent(flow.downloaded, flow.total) != flow.shownPercent) {
            // The sheet is redrawn only when its whole percent changes, while the request gets
            // every step. At half a percent a step, that is every second step.
            flow.shownPercent = Percent(flow.downloaded, flow.total);
            redraw = ProgressSheet(flow.downloaded, flow.total);
        }
    }
    switch (next) {
        case Next::Continue:
            request->Update({.status = InstallStatus::Downloading,
                             .bytesDownloaded = downloaded,
                             .totalBytesToDownload = total});
            if (redraw && sheet) SimScreen::Get().Update(*sheet, std::move(*redraw));
            thread_->Post(Seconds(kDownloadStepSeconds), [this] { DownloadStep(); });
            return;
        case Next::Failed:
            RemoveSheet(sheet);
            journal_.Append({{"event", "downloadFailed"},
                             {"bytesDownloaded", downloaded},
                             {"error", appupdate::ToString(AppUpdateErrorCode::ErrorUpdateFailed)}});
            // Comes before Finish, which sets no byte counts and after which updates are ignored;
            // without it the request would keep the counts of the step before.
            request->Update({.status = InstallStatus::Failed,
                             .bytesDownloaded = downloaded,
                             .totalBytesToDownload = total});
            request->Finish(InstallStatus::Failed, AppUpdateErrorCode::ErrorUpdateFailed);
            return;
        case Next::Downloaded:
            RemoveSheet(sheet);
            journal_.Append(
                {{"event", "downloaded"}, {"versionCode", versionCode}, {"bytesDownloaded", downloaded}});
            request->Update({.status = InstallStatus::Downloaded,
                             .bytesDownloaded = downloaded,
                             .totalBytesToDownload = total});
            request->Finish(InstallStatus::Downloaded, AppUpdateErrorCode::NoError);
            return;
        case Next::Install:
            RemoveSheet(sheet);
            journal_.Append(
                {{"event", "downloaded"}, {"versionCode", versionCode}, {"bytesDownloaded", downloaded}});
            request->Update({.status = InstallStatus::Installing,
                             .bytesDownloaded = downloaded,
                             .totalBytesToDownload = total});
            InstallImmediate();
            return;
    }
}

// Shows the install sheet and ends the immediate flow after the install time. The flow is cleared
// whether the install works or fails, so after a failure the app has to start and download again.
void AppUpdateSim::InstallImmediate() {
    double seconds = 0;
    std::int32_t versionCode = 0;
    {
        std::lock_guard lock(mutex_);
        if (!flow_) return;
        seconds = settings_.installSeconds;
        versionCode = flow_->versionCode;
    }
    const SimScreen::SheetId sheet = SimScreen::Get().Show(InstallSheet(versionCode), {});
    {
        std::lock_guard lock(mutex_);
        installSheet_ = sheet;
    }
    journal_.Append({{"event", "installing"}, {"versionCode", versionCode}});
    thread_->Post(Seconds(seconds), [this] {
        std::shared_ptr<AppUpdateRequest> request;
        std::int32_t code = 0;
        bool fail = false;
        std::optional<std::uint64_t> sheet;
        {
            std::lock_guard lock(mutex_);
            if (!flow_) return;
            request = flow_->request;
            code = flow_->versionCode;
            fail = settings_.failInstall;
            flow_.reset();
            sheet = std::exchange(installSheet_, std::nullopt);
        }
        RemoveSheet(sheet);
        if (fail) {
            journal_.Append({{"event", "installFailed"},
                             {"versionCode", code},
                             {"error", appupdate::ToString(AppUpdateErrorCode::ErrorUpdateFailed)}});
            request->Finish(InstallStatus::Failed, AppUpdateErrorCode::ErrorUpdateFailed);
            return;
        }
        // Recorded before the restart, because the handler may not come back; the next run then
        // reads the new version from the state file.
        RecordInstall(code);
        if (Restart(code)) return;  // the app is gone: the request never ends
        request->Finish(InstallStatus::Installed, AppUpdateErrorCode::NoError);
    });
}

// Claims the waiting download and installs it after the install time. With nothing downloaded, or
// an install already under way, the operation fails with ErrorDownloadNotPresent.
std::shared_ptr<CompleteUpdateOperation> AppUpdateSim::CompleteUpdate() {
    auto operation = std::make_shared<CompleteUpdateOperation>();
    journal_.Append({{"event", "completeUpdate"}});
    thread_->Post(std::chrono::nanoseconds::zero(), [this, operation] {
        std::optional<std::int32_t> versionCode;
        double seconds = 0;
        {
            std::lock_guard lock(mutex_);
            // Testing and setting the flag under one lock lets one completion in at a time. The
            // download stays recorded meanwhile, so the information keeps saying Downloaded.
            if (downloaded_ && !installing_) {
                versionCode = downloaded_;
                installing_ = true;
                seconds = settings_.installSeconds;
            }
        }
        if (!versionCode) {
            journal_.Append({{"event", "completeRefused"},
                             {"error", appupdate::ToString(AppUpdateErrorCode::ErrorDownloadNotPresent)}});
            operation->Fail(AppUpdateErrorCode::ErrorDownloadNotPresent);
            return;
        }
        const SimScreen::SheetId sheet = SimScreen::Get().Show(InstallSheet(*versionCode), {});
        {
            std::lock_guard lock(mutex_);
            installSheet_ = sheet;
        }
        journal_.Append({{"event", "installing"}, {"versionCode", *versionCode}});
        thread_->Post(Seconds(seconds), [this, operation] { Install(operation); });
    });
    return operation;
}

// Ends an install that CompleteUpdate began. The flag is cleared either way, so the app can
// complete again after a failure; the download is forgotten only on success, which also lets
// StartUpdate work again.
void AppUpdateSim::Install(const std::shared_ptr<CompleteUpdateOperation>& operation) {
    std::int32_t versionCode = 0;
    bool fail = false;
    std::optional<std::uint64_t> sheet;
    {
        std::lock_guard lock(mutex_);
        versionCode = downloaded_.value_or(0);
        fail = settings_.failInstall;
        installing_ = false;
        if (!fail) downloaded_.reset();
        sheet = std::exchange(installSheet_, std::nullopt);
    }
    RemoveSheet(sheet);
    if (fail) {
        // The download stays: a later completion tries again.
        journal_.Append({{"event", "installFailed"},
                         {"versionCode", versionCode},
                         {"error", appupdate::ToString(AppUpdateErrorCode::ErrorInternalError)}});
        operation->Fail(AppUpdateErrorCode::ErrorInternalError);
        return;
    }
    RecordInstall(versionCode);
    if (Restart(versionCode)) return;  // the app is gone: the operation never ends
    operation->Succeed({});
}

// Raises the installed version in memory first, so the update is no longer offered even if the
// file cannot be written: with 5 available and 5 now installed, CurrentInfo answers
// UpdateNotAvailable. LoadState reads the same key back in the next run.
void AppUpdateSim::RecordInstall(std::int32_t versionCode) {
    {
        std::lock_guard lock(mutex_);
        installed_ = versionCode;
    }
    journal_.Append({{"event", "installed"}, {"versionCode", versionCode}});
    const std::filesystem::path path = StatePath();
    // Without a path there is nowhere to keep the version, and it lasts for this run only.
    if (path.empty()) return;
    const nlohmann::json state = {{kInstalledVersionKey, versionCode}};
    if (WriteStateFile(path, state.dump(2) + "\n")) return;
    engine::Log::Error(
        fmt::format("[Sim] App update: {} cannot be written ({}); the installed version is "
                    "kept for this run only",
                    path.string(), std::strerror(errno)));
}

// Returns whether a handler was called. On true the callers leave their request or operation
// unfinished; on false they finish it as a success in the running app.
bool AppUpdateSim::Restart(std::int32_t versionCode) {
    RestartHandler handler;
    {
        std::lock_guard lock(mutex_);
        // Copied so that it can be called without the lock, which leaves it free to call the
        // simulator, even to set another handler.
        handler = restart_;
    }
    journal_.Append({{"event", handler ? "restart" : "notRestarted"}, {"versionCode", versionCode}});
    if (!handler) return false;
    handler(versionCode);
    return true;
}

// Runs from the constructor. A recorded version wins over the settings' one: with 1 in the
// settings and 5 in the file, 5 is installed. When nothing can be read, the settings' version
// stays.
void AppUpdateSim::LoadState() {
    const std::filesystem::path path = StatePath();
    const std::optional<nlohmann::json> read = ReadStateFile(path);
    if (!read) return;
    const nlohmann::json& state = *read;
    const auto found = state.is_object() ? state.find(kInstalledVersionKey) : state.end();
    // The order matters: the value is looked at only once it is known to exist and to be an
    // integer. The upper bound turns 2147483648 away, which would not fit the 32-bit version code.
    if (!state.is_object() || found == state.end() || !found->is_number_integer() || *found < 0 ||
        *found > std::numeric_limits<std::int32_t>::max()) {
        engine::Log::Warning(fmt::format(
            "[Sim] App update: {}: must be {{\"installedVersionCode\": <0 or more>}}; the settings' version "
            "stands",
            path.string()));
        return;
    }
    std::lock_guard lock(mutex_);
    installed_ = found->get<std::int32_t>();
}

// An empty handler takes the restart away again, and installs then finish in the running app.
void AppUpdateSim::SetRestartHandler(RestartHandler handler) {
    std::lock_guard lock(mutex_);
    restart_ = std::move(handler);
}

std::int32_t AppUpdateSim::InstalledVersionCode() const {
    std::lock_guard lock(mutex_);
    return installed_;
}

// Called without mutex_, which the posted jobs take for themselves.
void AppUpdateSim::Advance(std::chrono::nanoseconds step) {
    thread_->Advance(step);
}

// Takes effect at the next read of a setting, so a new speed applies from the next download step.
// The installed version does not change, since its setting is read only at construction. The
// manual flag is kept because the thread was created with it.
void AppUpdateSim::SetSettings(const AppUpdateSimSettings& settings) {
    std::lock_guard lock(mutex_);
    const bool manual = settings_.manual;
    settings_ = settings;
    settings_.manual = manual;
}

}  // namespace platform::sim
