/*
 * Runs the reminder service against a simulated notification centre and checks its behaviour from
 * the centre's journal and the log. StartPush brings the service up, Leave makes it schedule the
 * reminders in the registered asset, and Return makes it cancel them; DeviceWaits moves the
 * device's clock so that scheduled reminders fire. The journal outlives a Reboot, so a test that
 * starts a second session has to skip or delete the earlier records. Reminder data is registered
 * before the service starts and registered again after a reboot.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "NotifyWorld.h"
#include "ads/AdsManager.h"
#include "engagement/LocalNotifyData.h"
#include "engine/resources/Resources.h"
#include "engine/world/GameObject.h"

using std::chrono::days;
using std::chrono::hours;
using std::chrono::seconds;
using testing_support::NotifyWorld;
using testing_support::TempDir;
using vyn::api::notifications::LocalNotifyData;
using vyn::api::notifications::NotifyInfo;
using vyn::api::notifications::PushNotifications;

namespace {

// One reminder in the JSON shape of the asset. With repeatDays left at 0 the reminder fires once.
nlohmann::json Entry(const std::string& title, std::vector<std::string> contents, int waitHours,
                     int repeatDays = 0) {
    // Wait and repeat are objects with a unit inside, so Entry("Daily", {"b"}, 24, 1) waits 24
    // hours and then repeats each day.
    return {{"title", title},
            {"waitingTime", {{"hours", waitHours}}},
            {"repeatTime", {{"days", repeatDays}}},
            {"contents", contents}};
}

// Registers the entries under the asset's own path, so the service reads them in place of the
// shipped reminders.
void UseReminders(nlohmann::json entries) {
    engine::Resources::RegisterData(LocalNotifyData::kResourcePath, {{"data", std::move(entries)}});
}

// A record without the key gives an empty string, so the result keeps one value per record, in
// journal order.
std::vector<std::string> Field(const std::vector<nlohmann::json>& records, const char* key) {
    std::vector<std::string> values;
    for (const nlohmann::json& record : records)
        values.push_back(record.value(key, ""));
    return values;
}

class Reminders : public NotifyWorld {};

// With the permission answer held back for two seconds, the service must stay uninitialised and
// create no channel until it arrives.
TEST_F(Reminders, TheStartAsksThePermissionFirstAndKeepsThatDialogFromCountingAsLeavingTheApp) {
    platform::sim::NotificationSimSettings slow;
    slow.permissionDelay = seconds(2);
    Reboot(slow);
    // The flag is static and may hold a value from before, so it is cleared first; the true seen
    // below then comes from this start.
    vyn::api::ads::AdsManager::SetPauseInsideApp(false);

    PushNotifications* push = PushNotifications::Instance();
    Frame();
    EXPECT_TRUE(vyn::api::ads::AdsManager::PauseInsideApp());
    EXPECT_EQ(log_.Count("[Notifications] Initializing..."), 1);
    // With the frame above this makes 101 frames, still short of the two-second delay; the 40
    // after the check carry the run past it.
    for (int frame = 0; frame < 100; ++frame)
        Frame();
    EXPECT_FALSE(push->initialized()) << "the request is pending";
    EXPECT_TRUE(Records("initialize").empty());
    for (int frame = 0; frame < 40; ++frame)
        Frame();
    EXPECT_TRUE(push->initialized());
    EXPECT_EQ(log_.Count("[Notifications] Init successfully"), 1);
    const auto channels = Records("channel");
    ASSERT_EQ(channels.size(), 1u);
    EXPECT_EQ(channels[0].value("id", ""), "channel_id");
    EXPECT_EQ(channels[0].value("name", ""), "Default Channel");
    EXPECT_EQ(channels[0].value("importance", 0), 4);
    EXPECT_EQ(channels[0].value("description", ""), "Generic notifications");
}

// The shipped asset's three reminders.
TEST_F(Reminders, LeavingSchedulesEveryReminderAndComingBackCancelsThemAllShownOnesToo) {
    StartPush();
    const LocalNotifyData* asset = LocalNotifyData::Instance();
    ASSERT_NE(asset, nullptr);
    ASSERT_EQ(asset->Data().size(), 3u);

    // Losing focus is what schedules; the journal then holds one record per asset entry, in the
    // asset's order.
    Leave();
    const auto scheduled = Records("schedule");
    ASSERT_EQ(scheduled.size(), 3u);
    for (std::size_t i = 0; i < scheduled.size(); ++i) {
        const NotifyInfo& info = asset->Data()[i];
        SCOPED_TRACE(info.title);
        EXPECT_EQ(scheduled[i].value("title", ""), info.title);
        EXPECT_EQ(scheduled[i].value("channel", ""), "channel_id");
        const auto sent = platform::sim::ParseUtcTime(scheduled[i].value("deviceTime", ""));
        const auto fires = platform::sim::ParseUtcTime(scheduled[i].value("fireTime", ""));
        ASSERT_TRUE(sent && fires);
        // The wait is checked as fire time minus the device time in the same record, so the result
        // does not depend on when the test runs.
        EXPECT_EQ(std::chrono::duration_cast<seconds>(*fires - *sent).count(),
                  info.waitingTime.ToTimeSpan().ticks / vyn::core::data::TimeSpan::kTicksPerSecond);
        // The fallback of -1 makes a missing field fail, since 0 is a valid value meaning no
        // repeat.
        EXPECT_EQ(scheduled[i].value("repeatSeconds", -1.0),
                  static_cast<double>(info.repeatTime.ToTimeSpan().ticks /
                                      vyn::core::data::TimeSpan::kTicksPerSecond));
    }
    EXPECT_EQ(log_.Count("[Notifications] Schedule after 21600s, repeat=0s, title=Your stage misses you"), 1);
    EXPECT_EQ(
        log_.Count("[Notifications] Schedule after 86400s, repeat=86400s, title=Today's mix is waiting"), 1);

    // Seven hours is past the 21600-second (six-hour) reminder and short of the other two, which
    // leaves one shown and two still scheduled for the cancel to deal with.
    DeviceWaits(hours(7));
    ASSERT_EQ(Records("shown").size(), 1u);
    const int shownId = Records("shown")[0].value("id", 0);

    Return();
    EXPECT_EQ(log_.Count("[Notifications] Cancel all on focus."), 1);
    const auto cancels = Records("cancelAll");
    ASSERT_EQ(cancels.size(), 1u);
    // The cancel's record lists what it removed: the one notification on display and the two still
    // waiting.
    EXPECT_EQ(cancels[0]["shown"], nlohmann::json::array({shownId}));
    EXPECT_EQ(cancels[0]["scheduled"].size(), 2u);
    EXPECT_TRUE(center->ScheduledNotifications().empty());
    EXPECT_TRUE(center->ShownNotifications().empty());
    // Five days would cover several firings of the daily reminder had it survived the cancel.
    DeviceWaits(days(5));
    EXPECT_EQ(Records("shown").size(), 1u) << "nothing fires after coming back";
}

TEST_F(Reminders, AReminderWithoutRepeatFiresOnceAndADailyOneEveryDay) {
    // Over 96 hours the first fires at hour 1 and the second at hours 24, 48, 72 and 96, hence one
    // and four; the last of them falls on the final step.
    UseReminders({Entry("Once", {"a"}, 1), Entry("Daily", {"b"}, 24, 1)});
    StartPush();
    Leave();
    for (int hour = 0; hour < 4 * 24; ++hour)
        DeviceWaits(hours(1));
    EXPECT_EQ(ShownTitles(), (std::map<std::string, int>{{"Once", 1}, {"Daily", 4}}));
}

TEST_F(Reminders, EachSchedulingDrawsOneOfTheContentsFromTheSeededGenerator) {
    UseReminders({Entry("Pick", {"one", "two"}, 1)});
    const auto drawSession = [&] {
        // Records of an earlier session are still in the journal, so only those after this count
        // belong to the current one.
        const std::size_t before = Records("schedule").size();
        StartPush();
        // Each Leave schedules the single reminder once and so makes one draw; 16 visits give 16
        // texts.
        for (int visit = 0; visit < 16; ++visit) {
            Leave();
            Return();
        }
        std::vector<std::string> texts = Field(Records("schedule"), "text");
        return std::vector<std::string>(texts.begin() + static_cast<long>(before), texts.end());
    };
    const std::vector<std::string> first = drawSession();
    ASSERT_EQ(first.size(), 16u);
    EXPECT_EQ(std::set<std::string>(first.begin(), first.end()), (std::set<std::string>{"one", "two"}));

    Reboot();  // the same seed
    UseReminders({Entry("Pick", {"one", "two"}, 1)});
    EXPECT_EQ(drawSession(), first);
}

TEST_F(Reminders, EntriesWithoutTitleAndWithoutContentsAreSkipped) {
    // An entry is dropped only when both title and contents are missing: the first and last go,
    // while one with just a title or just a body is scheduled with the other field empty.
    UseReminders({Entry("", {}, 1), Entry("Title only", {}, 1), Entry("", {"Body only"}, 1),
                  nlohmann::json{{"id", 9}}});
    StartPush();
    Leave();
    const auto scheduled = Records("schedule");
    EXPECT_EQ(Field(scheduled, "title"), (std::vector<std::string>{"Title only", ""}));
    EXPECT_EQ(Field(scheduled, "text"), (std::vector<std::string>{"", "Body only"}));
}

TEST_F(Reminders, FocusChangesBeforeTheServiceIsReadyDoNothing) {
    platform::sim::NotificationSimSettings asking;
    // Ask leaves the request open until a button on the permission sheet is pressed, so the focus
    // changes below come before initialisation.
    asking.permission = platform::sim::NotificationPermissionAnswer::Ask;
    Reboot(asking);
    PushNotifications* push = PushNotifications::Instance();
    Frame();
    Leave();
    Return();
    EXPECT_FALSE(push->initialized());
    EXPECT_TRUE(Records("schedule").empty());
    EXPECT_TRUE(Records("cancelAll").empty());

    ASSERT_TRUE(platform::sim::SimScreen::Get().Press(
        platform::sim::NotificationCenterSim::kPermissionSheetName, "Allow"));
    Frame();
    EXPECT_TRUE(push->initialized());
}

TEST_F(Reminders, NotificationsReceivedWhileRunningAreLoggedUntilTheServiceIsDestroyed) {
    PushNotifications& push = StartPush();
    NotifyInfo ping;
    ping.title = "Ping";
    ping.contents = {"Pong"};
    push.SendNoti(ping);
    Frame();
    // at(0) throws when nothing was shown, which fails the test instead of reading past the end.
    const int id = Records("shown").at(0).value("id", 0);
    EXPECT_EQ(
        log_.Count("[Notifications] OnNotiReceived id=" + std::to_string(id) + ", title=Ping, body=Pong"), 1);

    // The reference push is dead after this line, so the state is asked through the static
    // Initialized.
    engine::DestroyImmediate(&push.gameObject());
    EXPECT_FALSE(PushNotifications::Initialized());
    // Sent straight to the centre, which still shows it; the missing log line therefore means the
    // service no longer listens, not that nothing arrived.
    center->SendNotification({"Late", "After", center->Now(), {}}, "channel_id");
    Frame();
    EXPECT_EQ(Records("shown").size(), 2u);
    EXPECT_FALSE(log_.Contains("title=Late")) << "the receive hook went with the service";
}

// Holds the empty content folder in a base class so that it can be built before NotifyWorld.
struct NoContent {
    TempDir content;
};

// Bases are constructed in the order listed, so the folder exists when NotifyWorld receives its
// path, and it is destroyed after NotifyWorld. Swapping the two would read content before its
// construction.
class RemindersWithoutAsset : protected NoContent, public NotifyWorld {
protected:
    RemindersWithoutAsset() : NotifyWorld({}, content.str()) {}
};

// The missing asset shows up at the first Leave, as one log line; cancelling needs no asset and
// goes on working.
TEST_F(RemindersWithoutAsset, LeavingWritesTheMissingAssetLineAndSchedulesNothing) {
    StartPush();
    Leave();
    EXPECT_EQ(log_.Count("File not found at Resources/LocalNotifyData/LocalNotifyData"), 1);
    EXPECT_TRUE(Records("schedule").empty());
    Return();
    EXPECT_EQ(Records("cancelAll").size(), 1u) << "coming back still cancels";
}

// Neither a centre that fails to initialise nor a refused permission stops the reminders.
TEST_F(Reminders, AFailingCentreIsLoggedAndARefusedPermissionStillSchedules) {
    struct Case {
        const char* what;
        bool initializeSucceeds;
        platform::sim::NotificationPermissionAnswer permission;
        int errorLines;
    };
    const Case cases[] = {
        {"centre fails", false, platform::sim::NotificationPermissionAnswer::Granted, 1},
        {"permission refused", true, platform::sim::NotificationPermissionAnswer::Denied, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        platform::sim::NotificationSimSettings settings;
        settings.initializeSucceeds = c.initializeSucceeds;
        settings.permission = c.permission;
        // Clears the journal between cases; otherwise the second case would count the first one's
        // three schedules as well and find six.
        std::filesystem::remove_all(data_.path() / "sim");
        Reboot(settings);
        log_.Clear();
        // The service counts as initialised even when the centre reports failure, which is why the
        // success line is expected in both cases.
        EXPECT_TRUE(StartPush().initialized());
        EXPECT_EQ(log_.Count("[Notifications] AndroidNotificationCenter failed to Init!"), c.errorLines);
        EXPECT_EQ(log_.Count("[Notifications] Init successfully"), 1);
        Leave();
        EXPECT_EQ(Records("schedule").size(), 3u);
    }
}

}  // namespace
