// The in-app update against the simulated store in manual mode: when it offers the flexible update
// and when it stays silent, what the player's answer and the store's completion lead to, and the
// immediate update it provides.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "SentEvents.h"
#include "World.h"
#include "engagement/VynInAppUpdate.h"
#include "engine/resources/Resources.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/world/Template.h"
#include "overlay/NoticeText.h"
#include "platform/appupdate/AppUpdate.h"
#include "platform/appupdate/sim/AppUpdateSim.h"
#include "platform/sim/SimFiles.h"
#include "platform/sim/SimScreen.h"

using platform::appupdate::AppUpdateErrorCode;
using platform::appupdate::AppUpdateManager;
using platform::sim::AppUpdateSim;
using platform::sim::AppUpdateSimSettings;
using platform::sim::SimScreen;
using vyn::VynInAppUpdate;

namespace {

constexpr std::int32_t kBuildVersion = 5;
constexpr const char* kNotice = "Somethings wrong! Try again.";

class InAppUpdate : public testing_support::World {
protected:
    InAppUpdate() { Register(); }
    ~InAppUpdate() override { AppUpdateManager::Install(nullptr); }

    // The build's version and the notice's template, for this run.
    static void Register() {
        engine::Resources::RegisterData("BootstrapConfig/BootstrapConfig", {{"VersionCode", kBuildVersion}});
        engine::Resources::RegisterTemplate(
            "NoticeText/NoticeText",
            std::make_shared<engine::Template>(
                "NoticeText", [](engine::GameObject& root) { root.AddComponent<NoticeText>(); },
                engine::RectTransform::Make));
    }
    // A new run on the same data folder, without a store and without what a store wrote.
    void NewRun() {
        store_.reset();
        AppUpdateManager::Install(nullptr);
        Restart();
        Register();
        std::filesystem::remove(AppUpdateSim::StatePath());
        std::filesystem::remove(platform::sim::SimFilePath(AppUpdateSim::kName, ".jsonl"));
    }

    // The store publishes `versionCode` over the version it knows on the device (the build's unless
    // given): 1000 bytes at 1000 a second.
    std::shared_ptr<AppUpdateSim> Store(std::int32_t versionCode, bool published = true,
                                        std::int32_t installed = kBuildVersion) {
        AppUpdateSimSettings settings{.manual = true,
                                      .updateAvailable = published,
                                      .availableVersionCode = versionCode,
                                      .installedVersionCode = installed,
                                      .downloadBytes = 1000,
                                      .bytesPerSecond = 1000,
                                      .latencySeconds = 0.3,
                                      .installSeconds = 0.5};
        store_ = AppUpdateSim::Install(settings);
        return store_;
    }
    // Frames for `seconds`, the store's clock moving with the game's.
    void Play(double seconds) {
        const int frames = static_cast<int>(seconds * 60 + 0.5);
        for (int i = 0; i < frames; ++i) {
            if (store_) store_->Advance(std::chrono::nanoseconds(16'666'667));
            Step();
        }
    }
    static bool DialogShown() {
        for (const auto& [id, sheet] : SimScreen::Get().Snapshot())
            if (sheet.name == AppUpdateSim::kDialogSheet) return true;
        return false;
    }
    static std::vector<std::string> StoreEvents() {
        std::vector<std::string> events;
        for (const nlohmann::json& record : platform::sim::ReadJournal(AppUpdateSim::kName))
            events.push_back(record.value("event", ""));
        return events;
    }
    static int Count(const std::vector<std::string>& events, const std::string& event) {
        return static_cast<int>(std::count(events.begin(), events.end(), event));
    }
    // The notice on screen; empty when none was ever shown.
    static std::string NoticeShown() {
        if (!NoticeText::Instance() || !NoticeText::Instance()->noticeText) return {};
        return NoticeText::Instance()->noticeText->text();
    }
    int ExceptionReports(const std::string& method, const std::string& error) const {
        return log_.Count("[Tracking][VynInAppUpdate." + method + "] Exception: " + error);
    }
    void ExpectReported(const std::string& method, const std::string& error) const {
        EXPECT_EQ(ExceptionReports(method, error), 1);
        EXPECT_EQ(testing_support::SentCount(
                      "exception", {{"class", "VynInAppUpdate"}, {"method", method}, {"errormsg", error}}),
                  1);
        EXPECT_EQ(NoticeShown(), kNotice);
    }

    std::shared_ptr<AppUpdateSim> store_;
};

// Nothing is offered, shown or reported: an update the store offers whose version code is the
// build's or lower (the store knows an older version on the device), no update, an information
// error and a device without the store.
TEST_F(InAppUpdate, NoNewerVersionOffersNothingAndLogsNothing) {
    struct Case {
        const char* name;
        bool store;
        bool published;
        std::int32_t versionCode;
        bool infoError;
    };
    const Case cases[] = {
        {"the same version code", true, true, kBuildVersion, false},
        {"a lower version code", true, true, kBuildVersion - 1, false},
        {"no update available", true, false, kBuildVersion + 1, false},
        {"an information error", true, true, kBuildVersion + 1, true},
        {"no store on the device", false, false, 0, false},
    };
    constexpr std::int32_t kKnownOnDevice = kBuildVersion - 2;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        NewRun();
        if (c.store) {
            Store(c.versionCode, c.published, kKnownOnDevice);
            if (c.infoError) {
                AppUpdateSimSettings settings{.manual = true,
                                              .updateAvailable = true,
                                              .availableVersionCode = c.versionCode,
                                              .installedVersionCode = kKnownOnDevice};
                settings.infoError = AppUpdateErrorCode::ErrorInternalError;
                store_->SetSettings(settings);
            }
        }
        ASSERT_NE(VynInAppUpdate::Instance(), nullptr);
        Play(3);
        EXPECT_FALSE(DialogShown());
        const std::vector<std::string> events = StoreEvents();
        EXPECT_EQ(Count(events, "requestInfo"), c.store ? 1 : 0);
        EXPECT_EQ(Count(events, "info"), c.store && !c.infoError ? 1 : 0) << "the store answered";
        EXPECT_EQ(Count(events, "startUpdate"), 0);
        EXPECT_EQ(Count(events, "completeUpdate"), 0);
        EXPECT_EQ(log_.CountOfType(engine::LogType::Error), 0);
        EXPECT_EQ(testing_support::SentCount("exception"), 0);
        EXPECT_EQ(NoticeShown(), "");
    }
}

// The dialog, the download and the completion; the store installs and restarts the game, so the
// completion never returns and nothing is reported.
TEST_F(InAppUpdate, AHigherVersionIsDownloadedAndInstalled) {
    Store(kBuildVersion + 1);
    std::int32_t restartedFor = 0;
    store_->SetRestartHandler([&](std::int32_t versionCode) { restartedFor = versionCode; });
    VynInAppUpdate::Instance();
    Play(0.2);
    EXPECT_FALSE(DialogShown()) << "the store has not answered yet";
    Play(1);
    ASSERT_TRUE(DialogShown());
    ASSERT_TRUE(SimScreen::Get().Press(AppUpdateSim::kDialogSheet, AppUpdateSim::kUpdateButton));
    Play(3);
    EXPECT_EQ(restartedFor, kBuildVersion + 1);
    EXPECT_EQ(store_->InstalledVersionCode(), kBuildVersion + 1);
    EXPECT_EQ(StoreEvents(),
              (std::vector<std::string>{"requestInfo", "info", "startUpdate", "dialogShown", "accepted",
                                        "downloadStarted", "downloaded", "completeUpdate", "installing",
                                        "installed", "restart"}));
    Play(2);
    EXPECT_EQ(ExceptionReports("StartFlexibleUpdate", "NoError"), 0);
    EXPECT_EQ(NoticeShown(), "");
    EXPECT_EQ(Count(StoreEvents(), "requestInfo"), 1) << "one check per run";
}

// When the game is not restarted after the install, the completion returns: the notice and the
// report with the start request's error code.
TEST_F(InAppUpdate, ACompletionThatReturnsShowsTheNoticeAndReportsTheRequestsError) {
    Store(kBuildVersion + 2);
    VynInAppUpdate::Instance();
    Play(1);
    ASSERT_TRUE(store_->AnswerDialog(true));
    Play(3);
    EXPECT_EQ(store_->InstalledVersionCode(), kBuildVersion + 2);
    EXPECT_EQ(StoreEvents().back(), "notRestarted");
    ExpectReported("StartFlexibleUpdate", "NoError");
}

// A declined start still goes to the completion, which has nothing to install and returns.
TEST_F(InAppUpdate, ADeclinedStartStillCompletesAndReportsTheCancel) {
    Store(kBuildVersion + 1);
    VynInAppUpdate::Instance();
    Play(1);
    ASSERT_TRUE(SimScreen::Get().Press(AppUpdateSim::kDialogSheet, AppUpdateSim::kNoThanksButton));
    Play(1);
    const std::vector<std::string> events = StoreEvents();
    ASSERT_GE(events.size(), 2u);
    EXPECT_EQ(std::vector<std::string>(events.end() - 3, events.end()),
              (std::vector<std::string>{"declined", "completeUpdate", "completeRefused"}));
    EXPECT_EQ(store_->InstalledVersionCode(), kBuildVersion);
    ExpectReported("StartFlexibleUpdate", "ErrorUserCanceled");
}

TEST_F(InAppUpdate, AFailedDownloadIsReportedWithItsErrorCode) {
    Store(kBuildVersion + 1);
    AppUpdateSimSettings settings{.manual = true,
                                  .updateAvailable = true,
                                  .availableVersionCode = kBuildVersion + 1,
                                  .installedVersionCode = kBuildVersion,
                                  .downloadBytes = 1000,
                                  .bytesPerSecond = 1000,
                                  .latencySeconds = 0.3,
                                  .failDownload = true};
    store_->SetSettings(settings);
    VynInAppUpdate::Instance();
    Play(1);
    ASSERT_TRUE(store_->AnswerDialog(true));
    Play(2);
    ExpectReported("StartFlexibleUpdate", "ErrorUpdateFailed");
}

// The immediate update is not used by the check; run by hand, it reports when its request returns.
TEST_F(InAppUpdate, TheImmediateUpdateReportsWhenItsRequestReturns) {
    struct Case {
        const char* name;
        bool immediateAllowed;
        const char* error;
    };
    for (const Case c : {Case{"installed without a restart", true, "NoError"},
                         Case{"not allowed", false, "ErrorUpdateNotAllowed"}}) {
        SCOPED_TRACE(c.name);
        NewRun();
        store_ = AppUpdateSim::Install({.manual = true,
                                        .updateAvailable = true,
                                        .availableVersionCode = kBuildVersion + 1,
                                        .installedVersionCode = kBuildVersion,
                                        .downloadBytes = 1000,
                                        .bytesPerSecond = 1000,
                                        .latencySeconds = 0.3,
                                        .installSeconds = 0.5,
                                        .declineStart = true,  // the check's flexible offer is turned down
                                        .immediateAllowed = c.immediateAllowed});
        const int declinedBefore = ExceptionReports("StartFlexibleUpdate", "ErrorUserCanceled");
        const int reportedBefore = ExceptionReports("StartImmediateUpdate", c.error);
        VynInAppUpdate* update = VynInAppUpdate::Instance();
        Play(2);
        ASSERT_EQ(ExceptionReports("StartFlexibleUpdate", "ErrorUserCanceled"), declinedBefore + 1);
        store_->SetSettings({.manual = true,
                             .updateAvailable = true,
                             .availableVersionCode = kBuildVersion + 1,
                             .installedVersionCode = kBuildVersion,
                             .downloadBytes = 1000,
                             .bytesPerSecond = 1000,
                             .latencySeconds = 0.3,
                             .installSeconds = 0.5,
                             .immediateAllowed = c.immediateAllowed});
        auto info = store_->GetAppUpdateInfo();
        Play(0.5);
        ASSERT_TRUE(info->IsSuccessful());
        update->StartRoutine(update->StartImmediateUpdate(store_, *info->GetResult()));
        Play(1);
        if (c.immediateAllowed) {
            ASSERT_TRUE(store_->AnswerDialog(true));
            Play(3);
            EXPECT_EQ(store_->InstalledVersionCode(), kBuildVersion + 1);
        }
        EXPECT_EQ(ExceptionReports("StartImmediateUpdate", c.error), reportedBefore + 1);
        EXPECT_EQ(NoticeShown(), kNotice);
    }
}

}  // namespace
