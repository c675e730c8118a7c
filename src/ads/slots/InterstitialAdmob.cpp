/*
 * Holds at most one AdMob interstitial: a load releases the held ad first, and a show either
 * presents the loaded ad or runs its callback at once.
 */
#include "ads/slots/InterstitialAdmob.h"

namespace vyn::api::ads {

InterstitialAdmob::InterstitialAdmob(std::string adSlotId, bool enableLog)
    : AdmobFullScreenSlot(AdSlotFormat::Inter, std::move(adSlotId), enableLog, true) {}

void InterstitialAdmob::DoRequest() {
    Log("Request starting...");
    ReleaseAd(true);
    Sdk().LoadInterstitialAd(AdSlotId(), CreateAdRequest(), LoadAnswer<platform::gma::InterstitialAd>());
}

void InterstitialAdmob::Show(const std::string& placement, std::function<void()> callback) {
    SetPlacement(placement);
    const bool available = IsAvailable();
    if (!available || InShow()) {
        Log("Show failed: ad not ready. Invoke callback.");
        // The close callback of a running show must survive a refused second show, so onAdClose is
        // cleared only outside a show.
        if (!InShow()) onAdClose = nullptr;
        if (callback) callback();
        return;
    }
    Log("Show start..");
    StartShow<platform::gma::InterstitialAd>(std::move(callback)).Show();
}

void InterstitialAdmob::OnAdFullScreenContentClosed() {
    if (!Invoke(onAdSuccess)) return;
    AdmobFullScreenSlot::OnAdFullScreenContentClosed();
}

}  // namespace vyn::api::ads
