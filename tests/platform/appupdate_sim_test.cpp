// The simulated store update service: its settings, what the update information says, the
// flexible and immediate flows through the store's dialog, the download and the install with and
// without a restart, the faults it is asked for, and the device without the service.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <fstream>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "SimTest.h"
#include "platform/appupdate/AppUpdate.h"
#include "platform/appupdate/sim/AppUpdateSim.h"
#include "platform/sim/SimFiles.h"
#include "platform/sim/SimScreen.h"

using platform::appupdate::AppUpdateErrorCode;
using platform::appupdate::AppUpdateInfo;
using platform::appupdate::AppUpdateManager;
using platform::appupdate::AppUpdateOptions;
using platform::appupdate::AppUpdateRequest;
using platform::appupdate::InstallStatus;
using platform::appupdate::UpdateAvailability;
using platform::sim::AppUpdateSim;
using platform::sim::AppUpdateSimSettings;
using platform::sim::Sheet;
using platform::sim::SimScreen;

namespace {

using namespace std::chrono_literals;

// Each simulated store in these tests is built from Published(), and nothing here waits for real
// time: a test calls Advance with the time that should pass and then checks the result. The
// helpers below carry the repeated steps and pass exactly the latency set in Published().
class AppUpdateSimTest : public sim_test::SimTest {
protected:
    // The installed manager is shared by the whole process, so a test that installed a store would
    // hand it on to the next one. Clearing it in the destructor also covers a test that an ASSERT
    // ended early.
    ~AppUpdateSimTest() override { AppUpdateManager::Install(nullptr); }

    // Published version 2 over an installed 1: 1000 bytes at 100 bytes a second.
    static AppUpdateSimSettings Published() {
        // The waits in the tests follow from these numbers: 1000 bytes at 100 a second make the 10
        // s download, 0.5 s is the 500 ms before an answer or a dialog, and 2 s is the install.
        // Changing a value means changing the matching Advance calls. Designated initialisers must
        // also stay in the order in which the fields are declared.
        return {.manual = true,
                .updateAvailable = true,
                .availableVersionCode = 2,
                .installedVersionCode = 1,
                .stalenessDays = 3,
                .downloadBytes = 1000,
                .bytesPerSecond = 100,
                .latencySeconds = 0.5,
                .installSeconds = 2};
    }

    // Asks the store and passes its latency, so the operation is finished when it is returned.
    // This holds only while latencySeconds stays at 0.5; with a longer latency the expectation
    // here would fail. The call also moves the store's clock by 500 ms for whatever else is
    // running.
    static std::shared_ptr<platform::appupdate::AppUpdateInfoOperation> Info(AppUpdateSim& store) {
        auto operation = store.GetAppUpdateInfo();
        store.Advance(500ms);
        EXPECT_TRUE(operation->IsDone());
        return operation;
    }
    // Starts a flexible update with what the store says now, up to its dialog on screen.
    static std::shared_ptr<AppUpdateRequest> StartToDialog(
        AppUpdateSim& store, AppUpdateOptions options = AppUpdateOptions::FlexibleAppUpdateOptions()) {
        // A missing result is reported by the expectation, and value_or then lets the helper go on
        // with an empty AppUpdateInfo, since an EXPECT does not stop the function.
        const auto info = Info(store)->GetResult();
        EXPECT_TRUE(info.has_value());
        auto request = store.StartUpdate(info.value_or(AppUpdateInfo{}), options);
        // The bare Advance lets the store take up the start without using any time. The 500 ms
        // after it is the latency before the dialog, so the two calls stay separate and in this
        // order.
        store.Advance();
        store.Advance(500ms);
        return request;
    }
    // Returns a copy, so the caller keeps the sheet as it was at this moment even when the screen
    // changes afterwards. The result is empty when no sheet has the name, and the last match wins
    // if there were several.
    static std::optional<Sheet> Shown(std::string_view name) {
        std::optional<Sheet> found;
        for (const auto& [id, sheet] : SimScreen::Get().Snapshot())
            if (sheet.name == name) found = sheet;
        return found;
    }
    // Lists the event names in journal order, so a test can compare the whole sequence and notice
    // an extra, missing or misplaced step. A record without the key gives an empty string, which
    // then shows up in the comparison.
    static std::vector<std::string> JournalEvents() {
        std::vector<std::string> events;
        for (const nlohmann::json& record : platform::sim::ReadJournal(AppUpdateSim::kName))
            events.push_back(record.value("event", ""));
        return events;
    }
    // A file that does not exist gives an empty string here. Passing that to json::parse would
    // throw, so a state file that was never written still fails the test that parses it.
    static std::string StateFile() {
        std::ifstream in(AppUpdateSim::StatePath());
        std::ostringstream text;
        text << in.rdbuf();
        return text.str();
    }
};

TEST_F(AppUpdateSimTest, SettingsComeFromTheFileAndWrongValuesKeepTheDefaults) {
    EXPECT_FALSE(AppUpdateSimSettings::Load().updateAvailable) << "without a file nothing is published";
    WriteFile("appupdate.json",
              R"({"updateAvailable": true, "availableVersionCode": 9, "installedVersionCode": 4,
        "stalenessDays": 12, "downloadBytes": 5000, "bytesPerSecond": 250, "latencySeconds": 0.1,
        "installSeconds": 0.5, "infoError": "ErrorPlayStoreNotFound", "declineStart": true,
        "failDownload": true, "failInstall": true, "flexibleAllowed": false, "immediateAllowed": false})");
    const AppUpdateSimSettings read = AppUpdateSimSettings::Load();
    EXPECT_TRUE(read.updateAvailable);
    EXPECT_EQ(read.availableVersionCode, 9);
    EXPECT_EQ(read.installedVersionCode, 4);
    EXPECT_EQ(read.stalenessDays, 12);
    EXPECT_EQ(read.downloadBytes, 5000);
    EXPECT_EQ(read.bytesPerSecond, 250);
    // 0.1 has no exact binary form, but the JSON parser and the compiler round it to the same
    // double, so plain equality is enough.
    EXPECT_EQ(read.latencySeconds, 0.1);
    EXPECT_EQ(read.installSeconds, 0.5);
    EXPECT_EQ(read.infoError, AppUpdateErrorCode::ErrorPlayStoreNotFound);
    EXPECT_TRUE(read.declineStart && read.failDownload && read.failInstall);
    EXPECT_FALSE(read.flexibleAllowed || read.immediateAllowed);
    EXPECT_EQ(Problems(), 0);

    // The previous file gave no problems, so the five counted below belong to this one: a version
    // code of -1, NoError as the failure, zero bytes, text in place of a boolean, and the key
    // storeName. One bad value does not stop the others from being looked at.
    WriteFile("appupdate.json", R"({"availableVersionCode": -1, "infoError": "NoError", "downloadBytes": 0,
        "failInstall": "yes", "storeName": "x"})");
    const AppUpdateSimSettings wrong = AppUpdateSimSettings::Load();
    const AppUpdateSimSettings defaults;
    EXPECT_EQ(wrong.availableVersionCode, defaults.availableVersionCode);
    EXPECT_EQ(wrong.infoError, std::nullopt) << "NoError is no failure";
    EXPECT_EQ(wrong.downloadBytes, defaults.downloadBytes);
    EXPECT_FALSE(wrong.failInstall);
    EXPECT_EQ(Problems(), 5) << "each wrong value and the unknown key";
}

TEST_F(AppUpdateSimTest, TheInformationComparesThePublishedVersionWithTheInstalledOne) {
    struct Case {
        const char* name;
        bool published;
        std::int32_t available;
        std::int32_t installed;
        const char* state;  // the state file an earlier run left; none when null
        UpdateAvailability availability;
        // The version expected in the information is the published one when there is an update and
        // the installed one otherwise. With 2 published over an installed 3 it is therefore 3, and
        // with nothing published over 1 it is 1.
        std::int32_t versionCode;
    };
    // Only a strictly higher published version counts as an update. A readable state file outranks
    // the installed version in the settings: with 5 in the file and 5 published there is nothing
    // to offer, although the settings say 1. The text [5] is valid JSON but not an object, so the
    // 1 from the settings stands and 5 is offered.
    const Case cases[] = {
        {"nothing published", false, 2, 1, nullptr, UpdateAvailability::UpdateNotAvailable, 1},
        {"a higher version", true, 2, 1, nullptr, UpdateAvailability::UpdateAvailable, 2},
        {"the same version", true, 2, 2, nullptr, UpdateAvailability::UpdateNotAvailable, 2},
        {"a lower version", true, 2, 3, nullptr, UpdateAvailability::UpdateNotAvailable, 3},
        {"installed by an earlier run", true, 5, 1, R"({"installedVersionCode": 5})",
         UpdateAvailability::UpdateNotAvailable, 5},
        {"a broken state file", true, 5, 1, "[5]", UpdateAvailability::UpdateAvailable, 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share one directory, and a state file left by an earlier case would replace
        // the installed version this one sets. Removing a file that is not there is no error.
        std::filesystem::remove(AppUpdateSim::StatePath());
        if (c.state) WriteFile("appupdate.state.json", c.state);
        AppUpdateSimSettings settings = Published();
        settings.updateAvailable = c.published;
        settings.availableVersionCode = c.available;
        settings.installedVersionCode = c.installed;
        AppUpdateSim store(settings);
        const auto operation = store.GetAppUpdateInfo();
        // 499 ms and then 1 ms meet the latency of 0.5 s exactly, so an answer that comes too
        // early fails the test just as one that comes too late.
        store.Advance(499ms);
        EXPECT_FALSE(operation->IsDone()) << "the store answers after its latency";
        store.Advance(1ms);
        ASSERT_TRUE(operation->IsSuccessful());
        const AppUpdateInfo info = operation->GetResult().value();
        EXPECT_EQ(info.updateAvailability, c.availability);
        EXPECT_EQ(info.availableVersionCode, c.versionCode);
        const bool available = c.availability == UpdateAvailability::UpdateAvailable;
        EXPECT_EQ(info.flexibleAllowed, available);
        EXPECT_EQ(info.totalBytesToDownload, available ? 1000 : 0);
        // Without an update the staleness is absent rather than 0, while the download size is a
        // plain 0. A caller must therefore check for a value before reading the staleness.
        EXPECT_EQ(info.clientVersionStalenessDays, available ? std::optional<std::int32_t>(3) : std::nullopt);
    }
}

TEST_F(AppUpdateSimTest, AnInformationErrorFailsTheRequestOnTheStoresThread) {
    AppUpdateSimSettings settings = Published();
    settings.infoError = AppUpdateErrorCode::ErrorInternalError;
    AppUpdateSim store(settings);
    // The callback writes this on another thread while the test reads it on its own, hence the
    // atomic.
    std::atomic<bool> offMain = false;
    const auto operation = store.GetAppUpdateInfo();
    // The main thread's id is taken by value when the callback is registered, and the callback
    // compares it with the thread it runs on. It is registered before the clock moves, so the
    // completion comes from the store. The check below follows directly on Advance and so relies
    // on the callback having run by the time Advance returns.
    operation->OnCompleted([&, main = std::this_thread::get_id()](const auto&) {
        offMain = std::this_thread::get_id() != main;
    });
    store.Advance(500ms);
    ASSERT_TRUE(operation->IsDone());
    EXPECT_FALSE(operation->IsSuccessful());
    EXPECT_EQ(operation->Error(), AppUpdateErrorCode::ErrorInternalError);
    EXPECT_EQ(operation->GetResult(), std::nullopt);
    EXPECT_TRUE(offMain);
    // A failed request is journalled as infoError in place of info, not in addition to it.
    EXPECT_EQ(JournalEvents(), (std::vector<std::string>{"requestInfo", "infoError"}));
}

TEST_F(AppUpdateSimTest, WithoutTheStoreEveryOperationFailsAtOnce) {
    // With nothing installed, Get still returns a manager that can be called without a null check.
    // Its operations are already done when they are returned, so this test has no clock to
    // advance.
    const std::shared_ptr<AppUpdateManager> device = AppUpdateManager::Get();
    const auto info = device->GetAppUpdateInfo();
    EXPECT_TRUE(info->IsDone());
    EXPECT_EQ(info->Error(), AppUpdateErrorCode::ErrorApiNotAvailable);
    const auto request = device->StartUpdate({}, AppUpdateOptions::FlexibleAppUpdateOptions());
    EXPECT_TRUE(request->IsDone());
    EXPECT_EQ(request->Error(), AppUpdateErrorCode::ErrorApiNotAvailable);
    const auto complete = device->CompleteUpdate();
    EXPECT_TRUE(complete->IsDone());
    EXPECT_EQ(complete->Error(), AppUpdateErrorCode::ErrorApiNotAvailable);
}

// Accepted in the dialog, the download runs under its toast; completing it installs the version,
// keeps it for the next run and restarts the app through the handler.
TEST_F(AppUpdateSimTest, AFlexibleUpdateDownloadsInstallsAndRestartsOnTheStoresThread) {
    auto store = AppUpdateSim::Install(Published());
    const auto request = StartToDialog(*store);
    const std::optional<Sheet> dialog = Shown(AppUpdateSim::kDialogSheet);
    ASSERT_TRUE(dialog.has_value());
    EXPECT_EQ(dialog->kind, platform::sim::SheetKind::Dialog);
    EXPECT_EQ(dialog->title, "Update available");
    ASSERT_FALSE(dialog->lines.empty());
    // Only the version code is looked for in the first line, which leaves the wording around it
    // free to change.
    EXPECT_NE(dialog->lines.front().find("version code 2"), std::string::npos) << dialog->lines.front();
    ASSERT_EQ(dialog->buttons.size(), 2u);
    EXPECT_EQ(dialog->buttons[0].label, "Update");
    EXPECT_EQ(dialog->buttons[1].label, "No thanks");
    EXPECT_EQ(request->Status(), InstallStatus::Pending);
    EXPECT_FALSE(request->IsDone());

    // The press goes through the screen, as a player's would. The bare Advance lets the store
    // handle it without using time, so that the download gets the whole 4.2 s that follow.
    ASSERT_TRUE(SimScreen::Get().Press(AppUpdateSim::kDialogSheet, AppUpdateSim::kUpdateButton));
    store->Advance();
    EXPECT_FALSE(store->DialogUp());
    // 4.2 s at 100 bytes a second are 420 of the 1000 bytes, which gives the progress of 0.42 and
    // the 42% in the title. The 5.8 s further down complete the 10 s.
    store->Advance(4200ms);
    EXPECT_EQ(request->Status(), InstallStatus::Downloading);
    EXPECT_EQ(request->BytesDownloaded(), 420);
    EXPECT_FLOAT_EQ(request->DownloadProgress(), 0.42f);
    const std::optional<Sheet> progress = Shown(AppUpdateSim::kProgressSheet);
    ASSERT_TRUE(progress.has_value());
    EXPECT_EQ(progress->title, "Downloading update\u2026 42%");
    store->Advance(5800ms);
    ASSERT_TRUE(request->IsDone());
    EXPECT_EQ(request->Status(), InstallStatus::Downloaded);
    EXPECT_EQ(request->Error(), AppUpdateErrorCode::NoError);
    EXPECT_FALSE(Shown(AppUpdateSim::kProgressSheet).has_value());
    // A new information request also reports the finished download, so the app can learn of it
    // without holding on to the original request.
    EXPECT_EQ(Info(*store)->GetResult()->installStatus, InstallStatus::Downloaded);

    std::atomic<std::int32_t> restartedFor = 0;
    std::atomic<bool> offMain = false;
    // The handler is set before the completion is asked for, so it is in place when the install
    // ends. It records the version and the thread, and both are atomic because the handler runs
    // away from the main thread.
    store->SetRestartHandler([&, main = std::this_thread::get_id()](std::int32_t versionCode) {
        restartedFor = versionCode;
        offMain = std::this_thread::get_id() != main;
    });
    // The bare Advance starts the install and puts up its sheet, and the 2 s are the install time.
    // Checking the sheet between the two calls is what shows that it is up during the install.
    const auto complete = store->CompleteUpdate();
    store->Advance();
    EXPECT_TRUE(Shown(AppUpdateSim::kInstallSheet).has_value());
    store->Advance(2s);
    EXPECT_EQ(restartedFor, 2);
    EXPECT_TRUE(offMain);
    EXPECT_FALSE(complete->IsDone()) << "the app was restarted: the completion never returns";
    EXPECT_FALSE(Shown(AppUpdateSim::kInstallSheet).has_value());
    EXPECT_EQ(store->InstalledVersionCode(), 2);
    // Comparing parsed JSON ignores spacing but still requires that the file holds this one key
    // and nothing else. The library reads the nested braces as an object, here
    // {"installedVersionCode": 2}.
    EXPECT_EQ(nlohmann::json::parse(StateFile()), (nlohmann::json{{"installedVersionCode", 2}}));
    // The second requestInfo and info pair comes from the Info call made after the download.
    // Adding or moving a call to the store above changes this list.
    EXPECT_EQ(JournalEvents(),
              (std::vector<std::string>{"requestInfo", "info", "startUpdate", "dialogShown", "accepted",
                                        "downloadStarted", "downloaded", "requestInfo", "info",
                                        "completeUpdate", "installing", "installed", "restart"}));

    // The test's pointer and the installed manager are both released, so that the first run is
    // over before the next store is built. The settings again say that version 1 is installed, so
    // the 2 expected below can come only from the state file.
    store.reset();
    AppUpdateManager::Install(nullptr);
    AppUpdateSim next(Published());
    const auto info = Info(next)->GetResult();
    EXPECT_EQ(next.InstalledVersionCode(), 2) << "the next run starts on the installed version";
    EXPECT_EQ(info->updateAvailability, UpdateAvailability::UpdateNotAvailable);
}

TEST_F(AppUpdateSimTest, WithoutARestartHandlerTheCompletionReturnsAfterTheInstall) {
    AppUpdateSim store(Published());
    const auto request = StartToDialog(store);
    // AnswerDialog gives the answer to the store directly instead of pressing a button on the
    // screen. It reports whether the answer was taken, which is asserted because the rest of the
    // test depends on it.
    ASSERT_TRUE(store.AnswerDialog(true));
    store.Advance();
    store.Advance(10s);
    ASSERT_EQ(request->Status(), InstallStatus::Downloaded);
    const auto complete = store.CompleteUpdate();
    store.Advance();
    store.Advance(2s);
    ASSERT_TRUE(complete->IsDone());
    EXPECT_TRUE(complete->IsSuccessful());
    EXPECT_EQ(store.InstalledVersionCode(), 2);
    // The install itself runs as it does with a handler. The journal ends with notRestarted, and
    // because the app lives on, the completion has a caller to return to.
    EXPECT_EQ(JournalEvents().back(), "notRestarted");
    EXPECT_EQ(Info(store)->GetResult()->updateAvailability, UpdateAvailability::UpdateNotAvailable);
}

TEST_F(AppUpdateSimTest, DecliningCancelsTheRequest) {
    struct Case {
        const char* name;
        bool byTheSettings;  // else "No thanks" in the dialog
    };
    for (const Case c : {Case{"in the dialog", false}, Case{"by the settings", true}}) {
        SCOPED_TRACE(c.name);
        AppUpdateSimSettings settings = Published();
        settings.declineStart = c.byTheSettings;
        AppUpdateSim store(settings);
        // Both cases pass the same time here. When the settings decline, the request has already
        // ended by then and no dialog is on screen; otherwise the dialog is up and waits for the
        // button.
        const auto request = StartToDialog(store);
        EXPECT_EQ(Shown(AppUpdateSim::kDialogSheet).has_value(), !c.byTheSettings);
        if (!c.byTheSettings) {
            ASSERT_TRUE(SimScreen::Get().Press(AppUpdateSim::kDialogSheet, AppUpdateSim::kNoThanksButton));
            store.Advance();
        }
        ASSERT_TRUE(request->IsDone());
        EXPECT_EQ(request->Status(), InstallStatus::Canceled);
        EXPECT_EQ(request->Error(), AppUpdateErrorCode::ErrorUserCanceled);
        EXPECT_FALSE(Shown(AppUpdateSim::kDialogSheet).has_value());
        // A cancelled start leaves no download behind, so completing is refused after a bare
        // Advance, with no install time passing.
        const auto complete = store.CompleteUpdate();
        store.Advance();
        EXPECT_EQ(complete->Error(), AppUpdateErrorCode::ErrorDownloadNotPresent) << "nothing to install";
        EXPECT_EQ(Info(store)->GetResult()->updateAvailability, UpdateAvailability::UpdateAvailable)
            << "offered again";
    }
}

TEST_F(AppUpdateSimTest, AFailedDownloadOrInstallLeavesTheInstalledVersion) {
    {
        // Each half has its own scope, so the first store and its sheets are gone before the
        // second is built.
        AppUpdateSimSettings settings = Published();
        settings.failDownload = true;
        AppUpdateSim store(settings);
        const auto request = StartToDialog(store);
        store.AnswerDialog(true);
        store.Advance();
        store.Advance(10s);
        ASSERT_TRUE(request->IsDone());
        EXPECT_EQ(request->Status(), InstallStatus::Failed);
        EXPECT_EQ(request->Error(), AppUpdateErrorCode::ErrorUpdateFailed);
        // The time passed would be enough for all 1000 bytes. The test asks only that the download
        // stopped short of them, not where it stopped.
        EXPECT_LT(request->BytesDownloaded(), 1000);
        EXPECT_FALSE(Shown(AppUpdateSim::kProgressSheet).has_value());
        const auto complete = store.CompleteUpdate();
        store.Advance();
        EXPECT_EQ(complete->Error(), AppUpdateErrorCode::ErrorDownloadNotPresent);
    }
    {
        AppUpdateSimSettings settings = Published();
        settings.failInstall = true;
        AppUpdateSim store(settings);
        bool restarted = false;
        store.SetRestartHandler([&](std::int32_t) { restarted = true; });
        const auto request = StartToDialog(store);
        store.AnswerDialog(true);
        store.Advance();
        store.Advance(10s);
        const auto complete = store.CompleteUpdate();
        store.Advance();
        store.Advance(2s);
        ASSERT_TRUE(complete->IsDone());
        EXPECT_EQ(complete->Error(), AppUpdateErrorCode::ErrorInternalError);
        EXPECT_FALSE(restarted);
        EXPECT_EQ(store.InstalledVersionCode(), 1);
        // A version is kept for the next run only once its install has succeeded. A file written
        // here would make the next run start on a version that never went in.
        EXPECT_FALSE(std::filesystem::exists(AppUpdateSim::StatePath()));
        EXPECT_EQ(Info(store)->GetResult()->installStatus, InstallStatus::Downloaded) << "ready to try again";
    }
}

TEST_F(AppUpdateSimTest, AStartTheStoreCannotServeIsRefused) {
    struct Case {
        const char* name;
        bool published;
        bool immediateAllowed;
        AppUpdateOptions options;
        bool secondStart;  // while the first is at its dialog
        AppUpdateErrorCode error;
    };
    // The three refusals have different grounds: nothing is published, the kind of update asked
    // for is switched off, or another update is already under way. In each case the request ends
    // as Failed, and only the error tells them apart.
    const Case cases[] = {
        {"no update", false, true, AppUpdateOptions::FlexibleAppUpdateOptions(), false,
         AppUpdateErrorCode::ErrorUpdateUnavailable},
        {"type not allowed", true, false, AppUpdateOptions::ImmediateAppUpdateOptions(), false,
         AppUpdateErrorCode::ErrorUpdateNotAllowed},
        {"already updating", true, true, AppUpdateOptions::FlexibleAppUpdateOptions(), true,
         AppUpdateErrorCode::ErrorUpdateInProgress},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AppUpdateSimSettings settings = Published();
        settings.updateAvailable = c.published;
        settings.immediateAllowed = c.immediateAllowed;
        AppUpdateSim store(settings);
        const AppUpdateInfo info = Info(store)->GetResult().value();
        auto request = store.StartUpdate(info, c.options);
        // The bare Advance lets the store take up the first start before the second is made. The
        // variable then holds the second request, so the checks below look at the refused one and
        // not at the one in progress.
        if (c.secondStart) {
            store.Advance();
            request = store.StartUpdate(info, c.options);
        }
        // A refusal needs no latency: the request is done after an Advance that passes no time.
        store.Advance();
        ASSERT_TRUE(request->IsDone());
        EXPECT_EQ(request->Status(), InstallStatus::Failed);
        EXPECT_EQ(request->Error(), c.error);
    }
}

TEST_F(AppUpdateSimTest, AnImmediateUpdateInstallsWithoutACompletion) {
    for (const bool handler : {true, false}) {
        SCOPED_TRACE(handler ? "restarted" : "not restarted");
        // The first pass leaves version 2 in the state file. With it still there, the second pass
        // would find nothing to update and would never reach the dialog.
        std::filesystem::remove(AppUpdateSim::StatePath());
        AppUpdateSim store(Published());
        std::int32_t restartedFor = 0;
        if (handler) store.SetRestartHandler([&](std::int32_t versionCode) { restartedFor = versionCode; });
        const auto request = StartToDialog(store, AppUpdateOptions::ImmediateAppUpdateOptions());
        ASSERT_TRUE(store.AnswerDialog(true));
        store.Advance();
        store.Advance(10s);
        // After the 10 s download an immediate update goes straight on to the install. A flexible
        // one would stop at Downloaded here and wait for CompleteUpdate.
        EXPECT_EQ(request->Status(), InstallStatus::Installing);
        EXPECT_TRUE(Shown(AppUpdateSim::kInstallSheet).has_value());
        store.Advance(2s);
        EXPECT_EQ(store.InstalledVersionCode(), 2);
        EXPECT_EQ(restartedFor, handler ? 2 : 0);
        // With a handler the app counts as restarted, so the request stays open at Installing for
        // good, although the version is in. Without one the request ends as Installed.
        EXPECT_EQ(request->IsDone(), !handler);
        EXPECT_EQ(request->Status(), handler ? InstallStatus::Installing : InstallStatus::Installed);
    }
}

TEST_F(AppUpdateSimTest, ItsSheetsLeaveTheScreenWithIt) {
    {
        // The inner scope destroys the store while its dialog is still up, which is the moment
        // under test. The press afterwards must find no sheet and return false instead of reaching
        // a store that no longer exists.
        AppUpdateSim store(Published());
        StartToDialog(store);
        ASSERT_TRUE(Shown(AppUpdateSim::kDialogSheet).has_value());
    }
    EXPECT_FALSE(Shown(AppUpdateSim::kDialogSheet).has_value());
    EXPECT_FALSE(SimScreen::Get().Press(AppUpdateSim::kDialogSheet, AppUpdateSim::kUpdateButton));
}

TEST(AppUpdateNames, ErrorCodesReadBackFromTheirNames) {
    // Going through the full list means that a code added to it is checked here without a change
    // to the test.
    for (const AppUpdateErrorCode code : platform::appupdate::AllAppUpdateErrorCodes())
        EXPECT_EQ(platform::appupdate::ParseAppUpdateErrorCode(platform::appupdate::ToString(code)), code);
    EXPECT_EQ(platform::appupdate::ToString(AppUpdateErrorCode::ErrorUserCanceled), "ErrorUserCanceled");
    // Names are matched by exact case, and an unknown one gives an empty result, not some default
    // code.
    EXPECT_EQ(platform::appupdate::ParseAppUpdateErrorCode("errorusercanceled"), std::nullopt);
}

}  // namespace
