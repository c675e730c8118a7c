#pragma once
// The AdMob rewarded-video slot: onRewardSuccess runs once when the reward is earned.
// Main thread only.
#include <functional>
#include <string>

#include "ads/slots/AdmobFullScreenSlot.h"

namespace vyn::api::ads {

class RewardedVideoAdmob final : public AdmobFullScreenSlot {
public:
    RewardedVideoAdmob(std::string adSlotId, bool enableLog);

    // onAdClosed runs when the show ends, or at once when nothing can be shown.
    void Show(const std::string& placement, std::function<void()> onRewardSuccess,
              std::function<void()> onAdClosed) {
        ShowRewarded<platform::gma::RewardedAd>(placement, std::move(onRewardSuccess), std::move(onAdClosed));
    }
    void Destroy() override {}

protected:
    void DoRequest() override;
};

}  // namespace vyn::api::ads
