/*
 * Ties reminders to the app's focus. Start creates the platform service and runs its Init routine,
 * whose callback sets initialized_; until then focus changes and SendNoti do nothing. After that,
 * losing focus sends the asset's entries and gaining it cancels them, which also keeps reminders
 * from piling up over repeated exits.
 */
#include "engagement/PushNotifications.h"

#include "ads/AdsManager.h"
#include "core/Logs.h"
#include "engagement/AndroidNotify.h"
#include "engine/core/Log.h"

namespace vyn::api::notifications {

void PushNotifications::Start() {
    // The permission dialog that may follow takes the focus; that is not leaving the app.
    api::ads::AdsManager::SetPauseInsideApp(true);
    notifyPlatform_ = std::make_unique<AndroidNotify>();
    engine::Log::Info("[Notifications] Initializing...");
    StartRoutine(notifyPlatform_->Init([this] { OnInitialized(); }));
}

void PushNotifications::OnInitialized() {
    engine::Log::Info("[Notifications] Init successfully");
    initialized_ = true;
}

void PushNotifications::OnApplicationFocus(bool focused) {
    // Focus changes caused by the permission dialog during Init end here.
    if (!initialized_) return;
    if (focused) {
        Logs::Log("[Notifications] Cancel all on focus.");
        notifyPlatform_->CancelAll();
        return;
    }
    const LocalNotifyData* asset = LocalNotifyData::Instance();
    // Without the asset there are no reminders, but SendNoti still works for other callers.
    if (!asset) return;
    for (const NotifyInfo& noti : asset->Data())
        SendNoti(noti);
}

void PushNotifications::SendNoti(const NotifyInfo& noti) {
    if (!initialized_ || !notifyPlatform_ || !noti.IsNotNull()) return;
    notifyPlatform_->SendNoti(noti.title, noti.GetRandomContent(), noti.waitingTime.ToTimeSpan(),
                              noti.repeatTime.ToTimeSpan());
}

void PushNotifications::OnDestroy() {
    if (notifyPlatform_) notifyPlatform_->Dispose();
    SingletonBehaviourDontDestroy<PushNotifications>::OnDestroy();
}

}  // namespace vyn::api::notifications
