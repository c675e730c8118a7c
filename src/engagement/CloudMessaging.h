#pragma once
// Firebase Cloud Messaging, as a persistent singleton the start-up code creates: once the
// Firebase core is ready it listens for the device's registration token, which it keeps as the
// player's FCMToken, and for the messages that arrive while the game runs, each shown at once as
// a local notification through PushNotifications (nothing before that service is initialised).
// The SDK answers on its own thread; the answers reach the main thread through the scheduler
// before they touch anything. Main thread only.
#include <memory>
#include <string>

#include "core/SingletonBehaviour.h"
#include "platform/firebase/Messaging.h"

namespace vyn::api::vynfirebase {

class CloudMessaging : public SingletonBehaviourDontDestroy<CloudMessaging> {
protected:
    void OnAwake() override;
    // Takes the listener off the SDK, then the base's clean-up.
    void OnDestroy() override;

private:
    class Listener;

    void InitFirebaseMessaging();
    void OnTokenReceived(const std::string& token);
    void OnMessageReceived(const platform::firebase::messaging::Message& message);

    std::shared_ptr<Listener> listener_;
};

}  // namespace vyn::api::vynfirebase
