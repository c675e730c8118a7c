/*
 * Provides the process-wide access point to the notification service and the stand-by service
 * behind it. Get and Install both go through Slot, which pairs the interface with NoNotifications
 * as its default, so callers reach an object whether or not a real service was installed. The
 * stand-by keeps no state beyond a listener counter and answers each call with a refusal or does
 * nothing.
 */
#include "platform/notifications/NotificationCenter.h"

#include <atomic>

#include "platform/common/Installed.h"

namespace platform::notifications {
namespace {

class BlockedRequest final : public PermissionRequest {
public:
    PermissionStatus Status() const override { return PermissionStatus::NotificationsBlockedForApp; }
};

// A device without notifications.
class NoNotifications final : public NotificationCenter {
public:
    std::shared_ptr<PermissionRequest> RequestPermission() override {
        return std::make_shared<BlockedRequest>();
    }
    bool Initialize() override { return false; }
    void RegisterChannel(const NotificationChannel&) override {}
    int SendNotification(const Notification&, const std::string&) override { return -1; }
    void CancelAllNotifications() override {}
    // The counter is raised before it is returned, so the first id is 1 and 0 is not handed out;
    // it is atomic because callers may be on different threads. The handler is dropped, as nothing
    // is received here.
    ListenerId AddReceivedListener(ReceivedHandler) override { return ++lastId_; }
    void RemoveReceivedListener(ListenerId) override {}
    std::chrono::system_clock::time_point Now() const override { return std::chrono::system_clock::now(); }

private:
    std::atomic<ListenerId> lastId_{0};
};

using Slot = Installed<NotificationCenter, NoNotifications>;

}  // namespace

std::string_view ToString(PermissionStatus status) {
    switch (status) {
        case PermissionStatus::NotRequested:
            return "NotRequested";
        case PermissionStatus::Allowed:
            return "Allowed";
        case PermissionStatus::Denied:
            return "Denied";
        case PermissionStatus::DeniedDontAskAgain:
            return "DeniedDontAskAgain";
        case PermissionStatus::RequestPending:
            return "RequestPending";
        case PermissionStatus::NotificationsBlockedForApp:
            return "NotificationsBlockedForApp";
    }
    // Reached only by a value outside the enumeration, such as one cast from an integer.
    return "Unknown";
}

std::shared_ptr<NotificationCenter> NotificationCenter::Get() {
    return Slot::Get();
}

void NotificationCenter::Install(std::shared_ptr<NotificationCenter> implementation) {
    Slot::Install(std::move(implementation));
}

}  // namespace platform::notifications
