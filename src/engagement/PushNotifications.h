#pragma once
// The push-notification service, in its first form: it exists so that start-up and the scene
// transition can create it once the home scene is first reached. Registration with the push
// provider, tokens and local reminders come with the notifications work, which completes it.
// Main thread only.
#include "core/SingletonBehaviour.h"

namespace vyn::api::notifications {

class PushNotifications : public SingletonBehaviourDontDestroy<PushNotifications> {
protected:
    void OnAwake() override {}
};

}  // namespace vyn::api::notifications
