#pragma once
// The AdMob interstitial slot. When its ad closes, onAdSuccess (the adapter's interstitial-closed
// report) runs before the close callback. Main thread only.
#include <functional>
#include <string>

#include "ads/slots/AdmobFullScreenSlot.h"

namespace vyn::api::ads {

class InterstitialAdmob final : public AdmobFullScreenSlot {
public:
    InterstitialAdmob(std::string adSlotId, bool enableLog);

    std::function<void()> onAdSuccess;

    // Shows the loaded ad; callback runs when it ends, or at once when none can be shown.
    void Show(const std::string& placement, std::function<void()> callback);
    // Destroys and forgets the loaded ad.
    void Destroy() override { DestroyAd(); }

protected:
    void DoRequest() override;
    void OnAdFullScreenContentClosed() override;
};

}  // namespace vyn::api::ads
