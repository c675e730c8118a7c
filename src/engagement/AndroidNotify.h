#pragma once
// Local notifications on Android's notification service: asks for the permission, initialises
// the notification centre, registers the app's one channel, logs notifications received while the
// app runs, and schedules and cancels notifications on that channel. The service is the one
// installed when the object is made. Main thread only (the received notice is only logged, on the
// service's thread).
#include <memory>

#include "engagement/INotify.h"
#include "platform/notifications/NotificationCenter.h"

namespace vyn::api::notifications {

class AndroidNotify final : public INotify {
public:
    static constexpr const char* ChannelId = "channel_id";

    AndroidNotify();
    // Disposes.
    ~AndroidNotify() override;
    AndroidNotify(const AndroidNotify&) = delete;  // deleted on purpose: owns the receive hook
    AndroidNotify& operator=(const AndroidNotify&) = delete;

    engine::Routine Init(std::function<void()> callback) override;
    void SendNoti(const std::string& title, const std::string& body, core::data::TimeSpan waiting,
                  core::data::TimeSpan repeat) override;
    void CancelAll() override;
    // Removes the receive hook; again does nothing.
    void Dispose() override;

private:
    static void OnNotiReceived(const platform::notifications::ReceivedNotification& data);

    std::shared_ptr<platform::notifications::NotificationCenter> center_;
    platform::notifications::NotificationCenter::ListenerId receiveHook_ = 0;
};

}  // namespace vyn::api::notifications
