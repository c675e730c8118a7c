/*
 * Turns SDK callbacks into main-thread work. OnAwake asks the Firebase core to initialise and,
 * once that calls back, InitFirebaseMessaging installs the nested Listener. Each of the Listener's
 * callbacks schedules a task with its own copy of the data, which then calls the owner: a token
 * goes to UserData, a message to PushNotifications. OnDestroy takes the listener off again.
 */
#include "engagement/CloudMessaging.h"

#include "analytics/VynFirebaseCore.h"
#include "core/Excutor.h"
#include "core/data/UserData.h"
#include "engagement/PushNotifications.h"
#include "engine/core/Log.h"

namespace vyn::api::vynfirebase {
namespace messaging = platform::firebase::messaging;

// Hands what the SDK delivers on its thread to the main thread. A handle is only read on the main
// thread; here it is only copied into the task.
class CloudMessaging::Listener final : public messaging::Listener {
public:
    explicit Listener(engine::Ref<CloudMessaging> owner) : owner_(owner) {}

    void OnTokenReceived(const std::string& token) override {
        // The token is captured by value because the reference may be gone when the task runs. The
        // handle is tested inside the task, so one that runs after the owner's destruction does
        // nothing.
        Excutor::Schedule(
            [owner = owner_, token] {
                if (owner) owner->OnTokenReceived(token);
            },
            0, false);
    }
    void OnMessage(const messaging::Message& message) override {
        Excutor::Schedule(
            [owner = owner_, message] {
                if (owner) owner->OnMessageReceived(message);
            },
            0, false);
    }

private:
    const engine::Ref<CloudMessaging> owner_;
};

void CloudMessaging::OnAwake() {
    // The SDK's answers may only schedule: the scheduler must exist first.
    Excutor::Instance();
    engine::Ref<CloudMessaging> self(this);
    VynFirebaseCore::Instance()->InitModule([self] {
        if (self) self->InitFirebaseMessaging();
    });
}

void CloudMessaging::InitFirebaseMessaging() {
    // Keeps one listener even if the core calls back more than once.
    if (listener_) return;
    listener_ = std::make_shared<Listener>(engine::Ref<CloudMessaging>(this));
    messaging::Messaging::Get()->SetListener(listener_);
}

void CloudMessaging::OnTokenReceived(const std::string& token) {
    engine::Log::Info("[FIREBASE] Received a registration token");
    UserData::SetFCMToken(token);
}

void CloudMessaging::OnMessageReceived(const messaging::Message& message) {
    const std::string title = message.notification ? message.notification->title : std::string();
    const std::string body = message.notification ? message.notification->body : std::string();
    engine::Log::Info("[FIREBASE] Received a new message from: " + message.from + ", title=" + title +
                      ", body=" + body);
    notifications::NotifyInfo noti;
    noti.title = title;
    // With a single content GetRandomContent can only pick this body. The waiting and repeat times
    // stay zero, which means now and once.
    noti.contents = {body};
    if (notifications::PushNotifications* push = notifications::PushNotifications::Instance())
        push->SendNoti(noti);
}

void CloudMessaging::OnDestroy() {
    if (listener_) messaging::Messaging::Get()->SetListener(nullptr);
    listener_.reset();
    SingletonBehaviourDontDestroy<CloudMessaging>::OnDestroy();
}

}  // namespace vyn::api::vynfirebase
