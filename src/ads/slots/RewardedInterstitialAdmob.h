#pragma once
// The AdMob rewarded-interstitial slot: onRewardSuccess runs once when the reward is earned.
// It reloads by itself from its creation on (the first load starts at once).
// Main thread only.
#include <functional>
#include <string>

#include "ads/slots/AdmobFullScreenSlot.h"

namespace vyn::api::ads {

class RewardedInterstitialAdmob final : public AdmobFullScreenSlot {
public:
    RewardedInterstitialAdmob(std::string adSlotId, bool enableLog);

    // onAdClosed runs when the show ends, or at once when nothing can be shown.
    void Show(const std::string& placement, std::function<void()> onRewardSuccess,
              std::function<void()> onAdClosed) {
        ShowRewarded<platform::gma::RewardedInterstitialAd>(placement, std::move(onRewardSuccess),
                                                            std::move(onAdClosed));
    }
    void Destroy() override {}

protected:
    void DoRequest() override;
};

}  // namespace vyn::api::ads
