/*
 * Drives a MAX interstitial by its unit id: the constructor subscribes to the format's events,
 * DoRequest opens the awaited load before asking the SDK for it, and Show marks the show before
 * the SDK starts it.
 */
#include "ads/slots/InterstitialMax.h"

namespace vyn::api::ads {

InterstitialMax::InterstitialMax(std::string adSlotId, bool enableLog)
    : MaxFullScreenSlot(AdSlotFormat::Inter, std::move(adSlotId), enableLog) {
    ListenFullScreen(Sdk().Callbacks().Interstitial);
}

void InterstitialMax::DoRequest() {
    Log("Request starting...");
    BeginLoad();
    Sdk().LoadInterstitial(AdSlotId());
}

void InterstitialMax::Show(const std::string& placement, std::function<void()> callback) {
    SetPlacement(placement);
    const bool available = IsAvailable();
    if (!available || InShow()) {
        Log("Show failed: ad not ready. Invoke callback.");
        if (!InShow()) onAdClose = nullptr;
        if (callback) callback();
        return;
    }
    Log("Show start..");
    // Must come before the SDK call: the displayed, hidden and clicked handlers ignore events
    // while inShow_ is false.
    StartShow(std::move(callback));
    Sdk().ShowInterstitial(AdSlotId(), "");
}

void InterstitialMax::OnAdFullScreenContentClosed(const std::string& unit,
                                                  const platform::max::AdInfo& info) {
    if (!Invoke(onAdSuccess)) return;
    MaxFullScreenSlot::OnAdFullScreenContentClosed(unit, info);
}

}  // namespace vyn::api::ads
