/*
 * Runs the countdown as a chain of delayed steps, each scheduling the next until the timer reaches
 * zero and the interstitial is requested. The flag counting_ decides who owes the caller its
 * callback: the abandoning path while it is set, the ad manager's completion afterwards.
 */
#include "ui/ads/AdBreakPopup.h"

#include <utility>

#include "ads/AdsManager.h"
#include "engine/world/GameObject.h"

namespace vyn {

namespace {
constexpr float kStepSeconds = 1;
}

void AdBreakPopup::Show(const std::string& placement, std::function<void()> callback) {
    api::ads::AdsManager* ads = api::ads::AdsManager::Instance();
    if (!ads || !ads->HasInterstitial()) {
        if (callback) callback();
        return;
    }
    // This must precede storing the new callback, or the replaced caller would never get its
    // answer.
    AbandonCountdown();  // a new request replaces one still counting
    gameObject().SetActive(true);
    this->placement = placement;
    callerCallback_ = callback;
    engine::Ref<AdBreakPopup> self(this);
    this->callback = [self, callback = std::move(callback)] {
        if (callback) callback();
        if (self) self->Hide();
    };
    // A popup under an inactive parent cannot count: the interstitial is asked for at once.
    timer = isActiveAndEnabled() ? MaxCountdown : 0;
    counting_ = true;
    CountdownStep();
}

void AdBreakPopup::Hide() {
    gameObject().SetActive(false);
}

void AdBreakPopup::CountdownStep() {
    if (timer <= 0) {
        // Cleared before the request, so the Hide() that follows completion finds nothing to
        // abandon and the callback is not run twice.
        counting_ = false;
        callerCallback_ = nullptr;
        api::ads::AdsManager* ads = api::ads::AdsManager::Instance();
        if (!ads) {
            callback();
            return;
        }
        ads->ShowInterstitial(placement, callback, true);
        return;
    }
    if (countdownText) countdownText->SetText(std::to_string(timer));
    Invoke([this] { CountdownStep(); }, kStepSeconds);
    --timer;
}

void AdBreakPopup::OnDisable() {
    AbandonCountdown();
}

void AdBreakPopup::AbandonCountdown() {
    if (!counting_) return;
    counting_ = false;
    CancelInvoke();
    // Emptied before the call, so a callback that calls Show again cannot have its new state
    // overwritten.
    std::function<void()> abandoned = std::exchange(callerCallback_, nullptr);
    if (abandoned) abandoned();
}

}  // namespace vyn
