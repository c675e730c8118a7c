#pragma once
// The device's notification service, shaped like Android notifications as the Unity package
// exposes them (AndroidNotificationCenter): a notification-permission request whose status the app
// polls, the centre's initialisation, channels, notifications scheduled for a fire time with an
// optional repeat interval, cancelling every notification of the app (scheduled and shown), and the
// notice of a notification received while the app runs, which arrives on an SDK thread.
// Any thread.
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace platform::notifications {

// Android's PermissionStatus, with its values.
enum class PermissionStatus {
    NotRequested = 0,
    Allowed = 1,
    Denied = 2,
    DeniedDontAskAgain = 3,
    RequestPending = 4,
    NotificationsBlockedForApp = 5,
};
std::string_view ToString(PermissionStatus status);

// Android's channel importance levels.
enum class Importance { None = 0, Low = 2, Default = 3, High = 4 };

struct NotificationChannel {
    std::string id;
    std::string name;
    Importance importance = Importance::Default;
    std::string description;
};

struct Notification {
    std::string title;
    std::string text;
    std::chrono::system_clock::time_point fireTime;
    // Absent: shown once. Otherwise shown again every interval after the fire time.
    std::optional<std::chrono::milliseconds> repeatInterval;
};

// What the received notice carries (AndroidNotificationIntentData).
struct ReceivedNotification {
    int id = 0;
    std::string channel;
    std::string title;
    std::string text;
};

// A request shown to the user on systems that need one; its status stays RequestPending until the
// user (or the system) answers.
class PermissionRequest {
public:
    virtual ~PermissionRequest() = default;
    virtual PermissionStatus Status() const = 0;
};

class NotificationCenter {
public:
    using ReceivedHandler = std::function<void(const ReceivedNotification&)>;
    using ListenerId = std::uint64_t;  // never 0

    virtual ~NotificationCenter() = default;

    // Never null.
    virtual std::shared_ptr<PermissionRequest> RequestPermission() = 0;
    // True when the centre is ready.
    virtual bool Initialize() = 0;
    // Registering an id again replaces the channel.
    virtual void RegisterChannel(const NotificationChannel& channel) = 0;
    // The id of the notification; -1 when it was refused (an unknown channel).
    virtual int SendNotification(const Notification& notification, const std::string& channelId) = 0;
    // Every scheduled notification of the app and every one still shown.
    virtual void CancelAllNotifications() = 0;
    // `handler` runs on an SDK thread for each notification received while the app runs.
    virtual ListenerId AddReceivedListener(ReceivedHandler handler) = 0;
    // Once this returns, the handler is not called again (also when called from inside it).
    virtual void RemoveReceivedListener(ListenerId id) = 0;
    // The device's wall clock, which fire times are read against.
    virtual std::chrono::system_clock::time_point Now() const = 0;

    // The installed implementation; without one, a device without notifications: the permission
    // is blocked, the centre does not initialise, every notification is refused and nothing is
    // received. Never null.
    static std::shared_ptr<NotificationCenter> Get();
    // Every later Get answers `implementation`; nullptr puts the default back.
    static void Install(std::shared_ptr<NotificationCenter> implementation);
};

}  // namespace platform::notifications
