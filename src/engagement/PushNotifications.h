#pragma once
// The push-notification service. The scene transition creates it once the home scene is first
// reached. No push provider is wired in: it registers nowhere, receives no token and schedules no
// local reminder. Main thread only.
#include "core/SingletonBehaviour.h"

namespace vyn::api::notifications {

class PushNotifications : public SingletonBehaviourDontDestroy<PushNotifications> {
protected:
    void OnAwake() override {}
};

}  // namespace vyn::api::notifications
