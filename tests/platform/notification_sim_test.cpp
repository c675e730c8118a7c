/*
 * Runs the simulated notification centre on a clock moved by hand and checks what it schedules,
 * shows, journals and reports to listeners. A typical test calls Start, then Send with a delay,
 * then Advance, and reads the outcome from the journal, the sheets on the simulated screen and the
 * centre's own lists. The journal and the schedule outlast a single centre, so calling Start twice
 * in one test plays two runs of the program on the same device.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "SimTest.h"
#include "platform/notifications/sim/NotificationCenterSim.h"

using platform::notifications::Notification;
using platform::notifications::NotificationCenter;
using platform::notifications::PermissionStatus;
using platform::notifications::ReceivedNotification;
using platform::sim::NotificationCenterSim;
using platform::sim::NotificationPermissionAnswer;
using platform::sim::NotificationSimSettings;
using platform::sim::ParseUtcTime;
using platform::sim::SimScreen;
using std::chrono::days;
using std::chrono::hours;
using std::chrono::minutes;
using std::chrono::seconds;
using Clock = std::chrono::system_clock;

namespace {

// Most expected times below are offsets from this moment. The dereference needs the text to be in
// the exact form ParseUtcTime accepts.
const Clock::time_point kMorning = *ParseUtcTime("2027-01-01T09:00:00Z");

class NotificationSimTest : public sim_test::SimTest {
protected:
    // Gives up the fixture's own pointer and then clears the installed centre, so that the next
    // test in the same process doesn't begin with this one's.
    ~NotificationSimTest() override {
        center_.reset();
        NotificationCenter::Install(nullptr);
    }

    // A device whose clock starts at `start`, with the app's channel registered.
    NotificationCenterSim& Start(Clock::time_point start, NotificationSimSettings settings = {}) {
        // Tests call Start again to play a second run, so the fixture's hold on the previous
        // centre ends before the next one is installed.
        center_.reset();
        // Both fields are set whatever the caller passed: a test can choose its permission
        // settings but can't bring in another clock.
        settings.manual = true;
        settings.deviceClock = start;
        center_ = NotificationCenterSim::Install(settings);
        // Needed after every start, because a notification sent to an unregistered channel is
        // refused with -1.
        center_->RegisterChannel(
            {"channel_id", "Default Channel", platform::notifications::Importance::High, ""});
        // The fixture's pointer backs this reference, so don't use it after the next Start or a
        // reset of center_.
        return *center_;
    }
    // The due time counts from the centre's clock, not the computer's: after Start(kMorning), a
    // delay of minutes(10) means 09:10:00. Without `repeat` it fires once. Returns the new id, or
    // -1 when the centre refuses.
    int Send(const std::string& title, Clock::duration in,
             std::optional<std::chrono::milliseconds> repeat = {}) {
        return center_->SendNotification({title, title + " text", center_->Now() + in, repeat}, "channel_id");
    }
    // Reads the whole journal on each call and keeps its order, so a count covers everything
    // recorded so far in the test, earlier runs included.
    static std::vector<nlohmann::json> Records(const std::string& event) {
        std::vector<nlohmann::json> found;
        for (nlohmann::json& record : platform::sim::ReadJournal(NotificationCenterSim::kName))
            if (record.value("event", "") == event) found.push_back(std::move(record));
        return found;
    }
    // How often each title was shown, by the journal.
    static std::map<std::string, int> ShownTitles() {
        // A title that was never shown has no entry at all, so comparing the whole map also proves
        // that nothing else appeared.
        std::map<std::string, int> titles;
        for (const nlohmann::json& record : Records("shown"))
            ++titles[record.value("title", "")];
        return titles;
    }
    // Returns a copy of the first sheet with that name, so its fields can still be read after the
    // sheet has left the screen.
    static std::optional<platform::sim::Sheet> SheetNamed(const std::string& name) {
        for (auto& [id, sheet] : SimScreen::Get().Snapshot())
            if (sheet.name == name) return sheet;
        return std::nullopt;
    }

    // Resetting this stands for the end of the program in the test that restarts the device.
    std::shared_ptr<NotificationCenterSim> center_;
};

TEST_F(NotificationSimTest, ParsesUtcTimesOnlyInTheirOneForm) {
    struct Case {
        const char* text;
        std::optional<long long> millisSinceEpoch;
    };
    // 2027 begins 20819 days after the epoch; times 86400 seconds, plus 9 hours, that is
    // 1798794000 seconds. The fraction is read as a decimal, so .25 and .250 both mean 250 ms.
    // April 31, month 13 and hour 24 must be refused, not rolled over into the next month, year or
    // day.
    const Case cases[] = {
        {"1970-01-01T00:00:00Z", 0},
        {"2027-01-01T09:00:00Z", 1798794000000},
        {"2027-01-01T09:00:00.25Z", 1798794000250},
        {"2027-01-01T09:00:00.250Z", 1798794000250},
        {"2027-01-01T09:00:00", std::nullopt},
        {"2027-01-01 09:00:00Z", std::nullopt},
        {"2027-04-31T09:00:00Z", std::nullopt},
        {"2027-13-01T09:00:00Z", std::nullopt},
        {"2027-01-01T24:00:00Z", std::nullopt},
        {"2027-01-01T09:00:00.Z", std::nullopt},
        {"2027-01-01T09:00:00Z trailing", std::nullopt},
        {"", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const auto parsed = ParseUtcTime(c.text);
        // Both sides must agree on having a value before either is dereferenced below, so a
        // mismatch ends the test here.
        ASSERT_EQ(parsed.has_value(), c.millisSinceEpoch.has_value());
        if (!parsed) continue;
        // The clock's own tick differs between standard libraries, so the comparison is made in
        // milliseconds.
        EXPECT_EQ(std::chrono::duration_cast<std::chrono::milliseconds>(parsed->time_since_epoch()).count(),
                  *c.millisSinceEpoch);
        EXPECT_EQ(ParseUtcTime(platform::sim::FormatUtcTime(*parsed)), parsed) << "round trip";
    }
}

TEST_F(NotificationSimTest, SettingsComeFromTheFileAndBadValuesFallBackWithAWarning) {
    WriteFile("notifications.json",
              R"({"permission": "ask", "permissionDelaySeconds": 2, "initializeSucceeds": false,)"
              R"( "deviceClock": "2027-01-01T09:00:00Z", "toastSeconds": 6})");
    NotificationSimSettings read = NotificationSimSettings::Load();
    EXPECT_EQ(read.permission, NotificationPermissionAnswer::Ask);
    EXPECT_EQ(read.permissionDelay, seconds(2));
    EXPECT_FALSE(read.initializeSucceeds);
    EXPECT_EQ(read.deviceClock, kMorning);
    EXPECT_EQ(read.toastDuration, seconds(6));
    EXPECT_EQ(Problems(), 0);

    WriteFile("notifications.json", R"({"permission": "maybe", "deviceClock": "tomorrow"})");
    // The argument is the permission to use when the file gives no usable one, so "maybe" ends as
    // Ask here, not as the default Granted.
    read = NotificationSimSettings::Load(NotificationPermissionAnswer::Ask);
    EXPECT_EQ(read.permission, NotificationPermissionAnswer::Ask) << "the fallback the program asked for";
    EXPECT_FALSE(read.deviceClock);
    // One for each bad value, "maybe" and "tomorrow".
    EXPECT_EQ(Problems(), 2);

    // A missing key takes the same fallback as a bad one; without an argument that is Granted.
    WriteFile("notifications.json", "{}");
    EXPECT_EQ(NotificationSimSettings::Load(NotificationPermissionAnswer::Ask).permission,
              NotificationPermissionAnswer::Ask);
    EXPECT_EQ(NotificationSimSettings::Load().permission, NotificationPermissionAnswer::Granted);
}

TEST_F(NotificationSimTest, ANotificationFiresAtItsTimeAsAToastAndTheReceivedNotice) {
    NotificationCenterSim& center = Start(kMorning);
    std::vector<ReceivedNotification> received;
    center.AddReceivedListener([&](const ReceivedNotification& data) { received.push_back(data); });
    const int id = Send("Soon", minutes(10));
    ASSERT_GT(id, 0);

    // At 09:09:59 nothing may have happened yet. The second added below lands exactly on 09:10:00,
    // which already counts as due.
    center.Advance(minutes(10) - seconds(1));
    EXPECT_TRUE(Records("shown").empty());
    EXPECT_FALSE(SheetNamed(NotificationCenterSim::kSheetName));

    center.Advance(seconds(1));
    // ASSERT, because the next line indexes the first record and must not run on an empty list.
    ASSERT_EQ(Records("shown").size(), 1u);
    EXPECT_EQ(Records("shown")[0].value("deviceTime", ""), "2027-01-01T09:10:00.000Z");
    const auto toast = SheetNamed(NotificationCenterSim::kSheetName);
    ASSERT_TRUE(toast);
    EXPECT_EQ(toast->kind, platform::sim::SheetKind::Toast);
    EXPECT_EQ(toast->title, "Soon");
    EXPECT_EQ(toast->lines, std::vector<std::string>{"Soon text"});
    ASSERT_EQ(received.size(), 1u);
    EXPECT_EQ(received[0].id, id);
    EXPECT_EQ(received[0].title, "Soon");
    EXPECT_EQ(received[0].text, "Soon text");
    EXPECT_TRUE(center.ScheduledNotifications().empty()) << "shown once, not repeated";
    ASSERT_EQ(center.ShownNotifications().size(), 1u);

    // Start ran with default settings, so the toast's time is taken from a default object and the
    // test follows if that default changes.
    center.Advance(NotificationSimSettings{}.toastDuration);
    EXPECT_FALSE(SheetNamed(NotificationCenterSim::kSheetName)) << "the toast goes away by itself";
    EXPECT_EQ(center.ShownNotifications().size(), 1u) << "still among the shown ones";
}

TEST_F(NotificationSimTest, RepeatingNotificationsFireEveryIntervalAndOnceOnlyWithoutOne) {
    NotificationCenterSim& center = Start(kMorning);
    Send("Once", hours(1));
    Send("Daily", days(1), std::chrono::duration_cast<std::chrono::milliseconds>(days(1)));
    // 120 steps of an hour end exactly five days on, and that last moment counts: Daily fires on
    // days 1, 2, 3, 4 and 5, which leaves day 6 as its next time. Once fires in the first step and
    // then leaves the schedule.
    for (int hour = 0; hour < 5 * 24; ++hour)
        center.Advance(hours(1));
    EXPECT_EQ(ShownTitles(), (std::map<std::string, int>{{"Once", 1}, {"Daily", 5}}));
    ASSERT_EQ(center.ScheduledNotifications().size(), 1u);
    EXPECT_EQ(center.ScheduledNotifications()[0].fireTime, kMorning + days(6));
}

TEST_F(NotificationSimTest, TheToastsButtonDismissesTheNotification) {
    NotificationCenterSim& center = Start(kMorning);
    const int id = Send("Tap me", seconds(1));
    center.Advance(seconds(1));
    // The clock hasn't moved since the toast appeared, so it is still there to be pressed.
    ASSERT_TRUE(SimScreen::Get().Press(NotificationCenterSim::kSheetName, "Close"));
    EXPECT_FALSE(SheetNamed(NotificationCenterSim::kSheetName));
    EXPECT_TRUE(center.ShownNotifications().empty());
    ASSERT_EQ(Records("dismissed").size(), 1u);
    // A record without an id would read as 0, which no accepted notification has, since ids are
    // above zero.
    EXPECT_EQ(Records("dismissed")[0].value("id", 0), id);
}

TEST_F(NotificationSimTest, CancelAllRemovesScheduledAndShownNotificationsAndTheToast) {
    NotificationCenterSim& center = Start(kMorning);
    // Five seconds on, the first is shown and the second still waits, so the cancel has something
    // to remove from both lists.
    const int shown = Send("Shown", seconds(5));
    const int pending = Send("Pending", hours(5));
    center.Advance(seconds(5));
    ASSERT_TRUE(SheetNamed(NotificationCenterSim::kSheetName));

    center.CancelAllNotifications();
    EXPECT_TRUE(center.ScheduledNotifications().empty());
    EXPECT_TRUE(center.ShownNotifications().empty());
    EXPECT_FALSE(SheetNamed(NotificationCenterSim::kSheetName));
    ASSERT_EQ(Records("cancelAll").size(), 1u);
    EXPECT_EQ(Records("cancelAll")[0]["scheduled"], nlohmann::json::array({pending}));
    EXPECT_EQ(Records("cancelAll")[0]["shown"], nlohmann::json::array({shown}));
    // Goes well past the five hours at which the pending one was due.
    center.Advance(days(1));
    EXPECT_EQ(ShownTitles(), (std::map<std::string, int>{{"Shown", 1}})) << "the cancelled one never fires";
}

// The device keeps its schedule while the program is not running: a later start shows what fell
// due meanwhile once, goes on with the repeating ones from their next time and never shows
// cancelled ones; a start after that shows nothing again.
TEST_F(NotificationSimTest, TheScheduleOutlivesTheProgramAndWhatFellDueFiresOnceAtTheNextStart) {
    // This test goes through center_ throughout, as a reference kept from here would not survive
    // the restarts.
    Start(kMorning);
    const int cancelled = Send("Cancelled", hours(1));
    center_->CancelAllNotifications();
    // Sent after the cancel, so these three stay scheduled. The check of four distinct ids shows
    // that a cancelled id isn't handed out again.
    const int early = Send("Early", hours(1));
    const int hourly = Send("Hourly", hours(2), std::chrono::hours(1));
    const int late = Send("Late", hours(10));
    EXPECT_EQ(std::set<int>({cancelled, early, hourly, late}).size(), 4u);
    center_.reset();  // the program ends, or is killed: the file was written at each change

    // It is now 14:30. Early was due at 10:00 and Hourly at 11:00, 12:00, 13:00 and 14:00, yet
    // those four missed times give a single showing. Late is due at 19:00 and keeps waiting.
    Start(kMorning + hours(5) + minutes(30));
    // Adds no time, but lets what is already overdue fire.
    center_->Advance(seconds(0));
    EXPECT_EQ(ShownTitles(), (std::map<std::string, int>{{"Early", 1}, {"Hourly", 1}}));
    // A missing flag reads as false and fails, so each record has to say that it was shown after
    // its time.
    for (const nlohmann::json& record : Records("shown"))
        EXPECT_TRUE(record.value("late", false));
    const auto kept = center_->ScheduledNotifications();
    ASSERT_EQ(kept.size(), 2u);
    EXPECT_EQ(kept[0].id, hourly);
    EXPECT_EQ(kept[0].fireTime, kMorning + hours(6)) << "the next hour after the start";
    EXPECT_EQ(kept[1].id, late);
    EXPECT_EQ(Send("Fresh", hours(1)), late + 1) << "ids go on across runs";
    center_->CancelAllNotifications();
    Send("Kept", days(2));
    center_.reset();

    // At 15:30 both the next Hourly (15:00) and Fresh (15:30) would be due had the cancel not been
    // kept, so unchanged titles prove that it was.
    Start(kMorning + hours(6) + minutes(30));
    center_->Advance(seconds(1));
    EXPECT_EQ(ShownTitles(), (std::map<std::string, int>{{"Early", 1}, {"Hourly", 1}}))
        << "cancelled after the second start: nothing more";
    ASSERT_EQ(center_->ScheduledNotifications().size(), 1u);
    EXPECT_EQ(center_->ScheduledNotifications()[0].title, "Kept");
}

TEST_F(NotificationSimTest, AnUnreadableScheduleFileStartsTheDeviceEmptyWithAWarning) {
    // Has to be in place before Start, which is when the centre takes up the stored schedule.
    WriteFile("notifications-schedule.json", "{not json");
    NotificationCenterSim& center = Start(kMorning);
    EXPECT_TRUE(center.ScheduledNotifications().empty());
    EXPECT_EQ(Problems(), 1);
    EXPECT_GT(Send("After", seconds(1)), 0);
    EXPECT_EQ(center.ScheduledNotifications().size(), 1u) << "and the file is written afresh";
}

TEST_F(NotificationSimTest, ANotificationOnAnUnknownChannelIsRefused) {
    NotificationCenterSim& center = Start(kMorning);
    // Calls the centre directly because Send always uses the registered channel. A refusal leaves
    // neither a scheduled entry nor a journal record.
    EXPECT_EQ(center.SendNotification({"t", "x", center.Now(), {}}, "other"), -1);
    EXPECT_TRUE(center.ScheduledNotifications().empty());
    EXPECT_TRUE(Records("schedule").empty());
}

TEST_F(NotificationSimTest, ThePermissionIsAnsweredAsTheSettingsSayAndADenialBlocksWhatFires) {
    struct Case {
        NotificationPermissionAnswer answer;
        const char* press;  // a button of the dialog, for "ask"
        PermissionStatus status;
    };
    const Case cases[] = {
        {NotificationPermissionAnswer::Granted, nullptr, PermissionStatus::Allowed},
        {NotificationPermissionAnswer::Denied, nullptr, PermissionStatus::Denied},
        {NotificationPermissionAnswer::Ask, "Allow", PermissionStatus::Allowed},
        {NotificationPermissionAnswer::Ask, "DontAllow", PermissionStatus::Denied},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << static_cast<int>(c.answer) << (c.press ? c.press : ""));
        // Clears what the previous case left on the device, so the record counts below hold for
        // each case alone.
        std::filesystem::remove_all(data_.path() / "sim");
        NotificationSimSettings settings;
        settings.permission = c.answer;
        // Granted and Denied settle by themselves after these two seconds: the first check, at one
        // second, still finds the request pending. Ask is settled by the button press.
        settings.permissionDelay = seconds(2);
        NotificationCenterSim& center = Start(kMorning, settings);
        const auto request = center.RequestPermission();
        center.Advance(seconds(1));
        EXPECT_EQ(request->Status(), PermissionStatus::RequestPending);
        const auto second = center.RequestPermission();  // while the first waits
        if (c.press) {
            const auto dialog = SheetNamed(NotificationCenterSim::kPermissionSheetName);
            ASSERT_TRUE(dialog);
            EXPECT_EQ(dialog->kind, platform::sim::SheetKind::Dialog);
            EXPECT_EQ(dialog->lines, std::vector<std::string>{"Allow Tonkle to send you notifications?"});
            // The second request must join the dialog already open, not put up another.
            int dialogs = 0;
            for (const auto& [id, sheet] : SimScreen::Get().Snapshot())
                dialogs += sheet.name == NotificationCenterSim::kPermissionSheetName;
            EXPECT_EQ(dialogs, 1);
            ASSERT_TRUE(SimScreen::Get().Press(NotificationCenterSim::kPermissionSheetName, c.press));
            EXPECT_FALSE(SheetNamed(NotificationCenterSim::kPermissionSheetName));
        } else {
            // Two seconds after the first request but only one after the second, so the second is
            // settled by the first one's answer and not by a delay of its own.
            center.Advance(seconds(1));
        }
        EXPECT_EQ(request->Status(), c.status);
        EXPECT_EQ(second->Status(), c.status) << "one answer settles both";
        // Settled at once, with no Advance, and without adding a second permission record.
        EXPECT_EQ(center.RequestPermission()->Status(), c.status) << "asked once per run";
        EXPECT_EQ(Records("permission").size(), 1u);

        std::vector<int> received;
        center.AddReceivedListener([&](const ReceivedNotification& data) { received.push_back(data.id); });
        EXPECT_GT(Send("Reminder", seconds(1)), 0) << "scheduled either way";
        center.Advance(seconds(1));
        // Permission is applied when a notification fires, not when it is sent. A denied one
        // leaves a "blocked" record in place of "shown", with no toast and no call to the
        // listener.
        const bool allowed = c.status == PermissionStatus::Allowed;
        EXPECT_EQ(Records("shown").size(), allowed ? 1u : 0u);
        EXPECT_EQ(Records("blocked").size(), allowed ? 0u : 1u);
        EXPECT_EQ(SheetNamed(NotificationCenterSim::kSheetName).has_value(), allowed);
        EXPECT_EQ(received.size(), allowed ? 1u : 0u);
    }
}

TEST_F(NotificationSimTest, TheReceivedNoticeComesOnTheSdkThreadOnlyInTheForegroundAndStopsOnceRemoved) {
    NotificationCenterSim& center = Start(kMorning);
    // Atomic, so the counts stay right whichever thread calls the listeners.
    std::atomic<int> first{0}, second{0};
    const auto firstId = center.AddReceivedListener([&](const ReceivedNotification&) { ++first; });
    // Declared before the listener so that the lambda can refer to it. The real id is stored
    // before the first Advance, and so before the lambda needs it.
    NotificationCenter::ListenerId secondId = 0;
    secondId = center.AddReceivedListener([&](const ReceivedNotification&) {
        ++second;
        center.RemoveReceivedListener(secondId);  // from inside its own call
    });

    // No listener is called in the background, so the second one hasn't yet removed itself when
    // the foreground part begins.
    center.SetAppInForeground(false);
    Send("Background", seconds(1));
    center.Advance(seconds(1));
    EXPECT_EQ(first, 0);
    EXPECT_EQ(Records("shown").size(), 1u) << "the device shows it all the same";

    center.SetAppInForeground(true);
    Send("Foreground", seconds(1));
    Send("Again", seconds(2));
    // Both fire within this one Advance. The first listener counts two, the second only one, so
    // removing itself takes effect before the next notification.
    center.Advance(seconds(2));
    EXPECT_EQ(first, 2);
    EXPECT_EQ(second, 1);

    center.RemoveReceivedListener(firstId);
    Send("Removed", seconds(1));
    center.Advance(seconds(1));
    EXPECT_EQ(first, 2);
}

}  // namespace
