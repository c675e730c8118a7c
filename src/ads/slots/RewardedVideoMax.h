#pragma once
// The MAX rewarded-video slot: onRewardSuccess runs once per show when the reward for its ad is
// received during the show (the SDK reports it before the hidden event). Main thread only.
#include <functional>
#include <string>

#include "ads/slots/MaxFullScreenSlot.h"

namespace vyn::api::ads {

class RewardedVideoMax final : public MaxFullScreenSlot {
public:
    RewardedVideoMax(std::string adSlotId, bool enableLog);

    // The SDK has the unit's rewarded ad ready.
    bool IsLoaded() const override { return Sdk().IsRewardedAdReady(AdSlotId()); }
    // onAdClosed runs when the show ends, or at once when nothing can be shown.
    void Show(const std::string& placement, std::function<void()> onRewardSuccess,
              std::function<void()> onAdClosed);

protected:
    void DoRequest() override;

private:
    // A reward of another ad than the shown one (the SDK repeating the previous show's) is ignored.
    void OnEarnedReward(const platform::max::AdInfo& info);

    std::function<void()> onRewardSuccess_;
};

}  // namespace vyn::api::ads
