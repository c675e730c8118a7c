#pragma once
// Local reminders and the notifications of push messages, as a persistent singleton: the scene
// transition creates it once the home scene is first reached. At its start it asks the device for
// the notification permission and prepares its notification service (AndroidNotify); once that is
// done, every loss of focus schedules the reminders of LocalNotifyData and every gain of focus
// cancels all the app's notifications, so reminders only fire while the game is in the background.
// SendNoti schedules one entry (the cloud messages' notifications among them). Main thread only.
#include <memory>

#include "core/SingletonBehaviour.h"
#include "engagement/INotify.h"
#include "engagement/LocalNotifyData.h"

namespace vyn::api::notifications {

class PushNotifications : public SingletonBehaviourDontDestroy<PushNotifications> {
public:
    // Schedules `noti` with a random one of its contents; nothing before the service is
    // initialised or for an entry without title and contents.
    void SendNoti(const NotifyInfo& noti);

    bool initialized() const { return initialized_; }

protected:
    void OnAwake() override {}
    // Its object is live from the first frame: the start runs then.
    void Start() override;
    void OnApplicationFocus(bool focused) override;
    // Disposes the notification service, then the base's clean-up.
    void OnDestroy() override;

private:
    void OnInitialized();

    std::unique_ptr<INotify> notifyPlatform_;
    bool initialized_ = false;
};

}  // namespace vyn::api::notifications
