/*
 * Runs MAX rewarded ads: Show stores the reward callback and starts the show, and the SDK's reward
 * event then reaches OnEarnedReward, which pays it out once per show.
 */
#include "ads/slots/RewardedVideoMax.h"

#include <utility>

namespace vyn::api::ads {

namespace max = platform::max;

RewardedVideoMax::RewardedVideoMax(std::string adSlotId, bool enableLog)
    : MaxFullScreenSlot(AdSlotFormat::Reward, std::move(adSlotId), enableLog) {
    max::RewardedAdCallbacks& events = Sdk().Callbacks().Rewarded;
    ListenFullScreen(events);
    Listen(events.OnAdReceivedRewardEvent,
           [this](const std::string&, const max::Reward&, const max::AdInfo& info) { OnEarnedReward(info); });
}

void RewardedVideoMax::DoRequest() {
    BeginLoad();
    Sdk().LoadRewardedAd(AdSlotId());
}

void RewardedVideoMax::Show(const std::string& placement, std::function<void()> onRewardSuccess,
                            std::function<void()> onAdClosed) {
    SetPlacement(placement);
    const bool available = IsAvailable();
    if (!available || InShow()) {
        Log("Show failed: ad not ready. Invoke onClosed callback.");
        // During a running show the stored callbacks belong to that show, so a refused second call
        // must leave them alone.
        if (!InShow()) {
            onRewardSuccess_ = nullptr;
            onAdClose = nullptr;
        }
        if (onAdClosed) onAdClosed();
        return;
    }
    onRewardSuccess_ = std::move(onRewardSuccess);
    StartShow(std::move(onAdClosed));
    Log("Show start...");
    Sdk().ShowRewardedAd(AdSlotId(), Placement());
}

void RewardedVideoMax::OnEarnedReward(const max::AdInfo& info) {
    if (!InShow() || !onRewardSuccess_ || !OfShownAd(info)) return;
    Log("OnEarnedReward successfully.");
    // Emptied before the call, so a second reward event finds nothing to pay, even one raised
    // during the callback.
    const std::function<void()> reward = std::exchange(onRewardSuccess_, nullptr);
    Invoke(reward);
}

}  // namespace vyn::api::ads
