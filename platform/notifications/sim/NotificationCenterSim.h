#pragma once
// The notification service of a desktop or test run. Like a device it keeps the scheduled
// notifications by itself: the schedule (and what is shown) lives in sim/notifications-schedule.json
// in the data folder, rewritten atomically at every change, and is read back when the simulator
// starts, so notifications that fell due while the program was not running are shown once then
// (a repeating one goes on from its next time after now) and cancelled ones never are.
//
// Its clock is the device's wall clock: real time from the start, or in manual mode a clock that
// only Advance moves (the headless program moves it every frame); where it starts is settable, so
// that a run can begin "later" than the last. A notification that fires is shown as a Toast sheet
// "Notification" on SimScreen (its title and text, a Dismiss button "Close") for a few seconds, is
// kept among the shown ones until dismissed or cancelled, and raises the received notice while the
// app is in the foreground. Without the user's permission it is not shown ("blocked").
// The permission is answered after a delay, or asked on a Dialog sheet "NotificationPermission"
// ("Allow Tonkle to send you notifications?", buttons "Allow" and "DontAllow").
//
// Everything it does is journalled in sim/notifications.jsonl, each record with the device's time
// ("deviceTime"): "permissionRequest", "permission", "initialize", "channel", "schedule",
// "cancelAll", "shown", "blocked", "received" and "dismissed".
// Any thread; Advance not on the simulator's thread.
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "platform/notifications/NotificationCenter.h"
#include "platform/sim/SimFiles.h"
#include "platform/sim/SimScreen.h"
#include "platform/sim/SimThread.h"

namespace platform::sim {

// How the simulated user answers the notification permission.
enum class NotificationPermissionAnswer { Granted, Denied, Ask };

struct NotificationSimSettings {
    NotificationPermissionAnswer permission = NotificationPermissionAnswer::Granted;
    // How long a granted or denied request stays pending.
    std::chrono::milliseconds permissionDelay{0};
    // What Initialize answers; the service works either way.
    bool initializeSucceeds = true;
    // Where the device's clock starts; absent: the system clock at the start.
    std::optional<std::chrono::system_clock::time_point> deviceClock;
    // How long a shown notification's toast stays up.
    std::chrono::milliseconds toastDuration{4000};
    // The test or the headless program moves the clock (Advance); nothing fires before.
    bool manual = false;

    // From sim/notifications.json: {"permission": "denied", "permissionDelaySeconds": 2,
    // "initializeSucceeds": false, "deviceClock": "2027-01-01T09:00:00Z", "toastSeconds": 4};
    // "permission" is "granted", "denied" or "ask", and `permissionFallback` when the file names none.
    static NotificationSimSettings Load(
        NotificationPermissionAnswer permissionFallback = NotificationPermissionAnswer::Granted);
};

// "2027-01-01T09:00:00Z", optionally with a fraction of up to three digits ("09:00:00.250Z");
// absent for any other text.
std::optional<std::chrono::system_clock::time_point> ParseUtcTime(std::string_view text);
// The form above with milliseconds: "2027-01-01T09:00:00.000Z".
std::string FormatUtcTime(std::chrono::system_clock::time_point time);

class NotificationCenterSim final : public notifications::NotificationCenter,
                                    public std::enable_shared_from_this<NotificationCenterSim> {
public:
    static constexpr std::string_view kName = "notifications";
    static constexpr std::string_view kScheduleSuffix = "-schedule.json";
    static constexpr const char* kSheetName = "Notification";
    static constexpr const char* kPermissionSheetName = "NotificationPermission";

    struct Scheduled {
        int id = 0;
        std::string channel;
        std::string title;
        std::string text;
        std::chrono::system_clock::time_point fireTime;  // the next time it fires
        std::optional<std::chrono::milliseconds> repeatInterval;
    };
    struct Shown {
        int id = 0;
        std::string channel;
        std::string title;
        std::string text;
    };

    // Reads the kept schedule; what fell due before the device's time now fires at once (in
    // manual mode at the first Advance).
    explicit NotificationCenterSim(const NotificationSimSettings& settings);
    // Takes its sheets off the screen; the schedule stays in its file.
    ~NotificationCenterSim() override;
    NotificationCenterSim(const NotificationCenterSim&) = delete;  // deleted on purpose: owns a thread
    NotificationCenterSim& operator=(const NotificationCenterSim&) = delete;
    // Makes a simulator with `settings`, installs it as the device's notification service and
    // returns it.
    static std::shared_ptr<NotificationCenterSim> Install(const NotificationSimSettings& settings);

    std::shared_ptr<notifications::PermissionRequest> RequestPermission() override;
    bool Initialize() override;
    void RegisterChannel(const notifications::NotificationChannel& channel) override;
    int SendNotification(const notifications::Notification& notification,
                         const std::string& channelId) override;
    void CancelAllNotifications() override;
    ListenerId AddReceivedListener(ReceivedHandler handler) override;
    void RemoveReceivedListener(ListenerId id) override;
    std::chrono::system_clock::time_point Now() const override;

    // Manual mode: moves the device's clock on by `step`; what falls due by then fires before it
    // returns.
    void Advance(std::chrono::nanoseconds step);
    // While the app is in the foreground, notifications that fire raise the received notice.
    void SetAppInForeground(bool foreground);

    std::vector<Scheduled> ScheduledNotifications() const;
    std::vector<Shown> ShownNotifications() const;
    // The file the schedule is kept in.
    static std::filesystem::path SchedulePath();

private:
    class Request;

    void LoadSchedule();
    // Writes the schedule file; under mutex_.
    void SaveSchedule();
    // Posts the job that fires `id` at `fireTime`; under mutex_.
    void Arm(int id, std::chrono::system_clock::time_point fireTime, bool late);
    void Fire(int id, std::chrono::system_clock::time_point fireTime, bool late);
    // Under mutex_.
    void ShowToast(const Scheduled& notification);
    void HideToast(std::uint64_t generation);
    void OnToastPressed();
    void Answer(notifications::PermissionStatus status);
    void Deliver(const notifications::ReceivedNotification& received);
    void Record(nlohmann::ordered_json fields);
    std::chrono::system_clock::time_point DeviceNow() const;

    const NotificationSimSettings settings_;
    std::chrono::system_clock::time_point deviceStart_;
    std::chrono::system_clock::time_point threadStart_;

    mutable std::mutex mutex_;
    std::vector<Scheduled> scheduled_;  // in the order sent
    std::vector<Shown> shown_;
    std::map<std::string, notifications::NotificationChannel> channels_;
    int nextId_ = 1;
    bool foreground_ = true;
    std::optional<notifications::PermissionStatus> answered_;  // the user's answer in this run
    std::vector<std::shared_ptr<Request>> waiting_;            // requests not yet answered
    SimScreen::SheetId toastSheet_ = 0;
    int toastNotification_ = 0;
    std::uint64_t toastGeneration_ = 0;
    SimScreen::SheetId permissionSheet_ = 0;

    std::mutex listenersMutex_;
    std::map<ListenerId, std::shared_ptr<const ReceivedHandler>> listeners_;
    ListenerId lastListener_ = 0;
    // Held while the notice is delivered, so that a removal from another thread waits for it; a
    // handler may remove listeners on the delivering thread.
    std::recursive_mutex deliveryMutex_;

    SimJournal journal_;
    SimThread thread_;  // last: joined before the rest is destroyed
};

}  // namespace platform::sim
