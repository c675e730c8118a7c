/*
 * Ties a button's pressable state to whether the ad manager holds a rewarded video. Awake wires
 * the two clicks: a press on the button checks again for a video, and a press on the cover shows
 * the notice. Start subscribes to the manager's signal and then settles the first state. Each
 * switch sets button and cover to opposite states in one call, so the two change together.
 */
#include "ui/ads/RewardAdButton.h"

#include "ads/AdsManager.h"
#include "engine/core/Log.h"
#include "engine/world/GameObject.h"
#include "overlay/NoticeText.h"

namespace vyn {

using api::ads::AdsManager;

void RewardAdButton::Awake() {
    button = GetComponent<engine::Button>();
    engine::Ref<RewardAdButton> self(this);
    if (button)
        buttonClick_ = button->onClick().Subscribe([self] {
            if (self) self->TurnOffIfAdNotReady();
        });
    if (disableMask)
        maskClick_ = disableMask->onClick().Subscribe([self] {
            if (self) self->ShowNoticeAdNotReady();
        });
}

void RewardAdButton::Start() {
    if (AdsManager::Initialized()) {
        AdsManager* ads = AdsManager::Instance();
        engine::Ref<RewardAdButton> self(this);
        rewardAvailable_ = ads->onRewardVideoAvailable.Subscribe([self] {
            if (self) self->TurnOnInteractable();
        });
        // The signal serves videos that arrive later and this query one that is already there;
        // returning here keeps the switch-off below from undoing it.
        if (ads->HasRewardVideo()) {
            TurnOnInteractable();
            return;
        }
    } else {
        engine::Log::Info("Ads is not initialize. You should preload ads first.");
    }
    // Also reached without a manager. Nothing is subscribed then, so it takes an outside call such
    // as SetEnable(true) to turn the button on.
    if (autoTurnOffAtFirst) TurnOffInteractable();
}

void RewardAdButton::OnDestroy() {
    rewardAvailable_.Disconnect();
}

void RewardAdButton::SetEnable(bool interactable) {
    if (interactable) {
        TurnOnInteractable();
    } else {
        TurnOffInteractable();
    }
}

void RewardAdButton::TurnOffIfAdNotReady() {
    if (!AdsManager::Initialized()) return;
    if (!AdsManager::Instance()->HasRewardVideo()) TurnOffInteractable();
}

void RewardAdButton::TurnOnInteractable() {
    if (!gameObject().activeInHierarchy()) return;
    if (button) button->SetInteractable(true);
    if (disableMask) disableMask->gameObject().SetActive(false);
}

void RewardAdButton::TurnOffInteractable() {
    if (!gameObject().activeInHierarchy()) return;
    if (button) button->SetInteractable(false);
    if (disableMask) disableMask->gameObject().SetActive(true);
    if (arrowImg) arrowImg->gameObject().SetActive(false);
}

void RewardAdButton::ShowNoticeAdNotReady() {
    if (NoticeText* notice = NoticeText::Instance()) notice->ShowNotice("AD NOT AVAILABLE!", false);
}

}  // namespace vyn
