#pragma once
// The MAX interstitial slot. When an interstitial closes, onAdSuccess (the adapter's
// interstitial-closed report) runs before the close callback. Main thread only.
#include <functional>
#include <string>

#include "ads/slots/MaxFullScreenSlot.h"

namespace vyn::api::ads {

class InterstitialMax final : public MaxFullScreenSlot {
public:
    InterstitialMax(std::string adSlotId, bool enableLog);

    std::function<void()> onAdSuccess;

    // The SDK has the unit's interstitial ready.
    bool IsLoaded() const override { return Sdk().IsInterstitialReady(AdSlotId()); }
    // callback runs when the show ends, or at once when nothing can be shown.
    void Show(const std::string& placement, std::function<void()> callback);

protected:
    void DoRequest() override;
    void OnAdFullScreenContentClosed(const std::string& unit, const platform::max::AdInfo& info) override;
};

}  // namespace vyn::api::ads
