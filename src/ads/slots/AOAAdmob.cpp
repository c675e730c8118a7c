/*
 * Keeps an AdMob app-open ad loaded and shows it on demand, with DoRequest issuing the loads that
 * Request schedules.
 */
#include "ads/slots/AOAAdmob.h"

namespace vyn::api::ads {

AOAAdmob::AOAAdmob(std::string adSlotId, bool enableLog)
    : AdmobFullScreenSlot(AdSlotFormat::AOA, std::move(adSlotId), enableLog, false) {
    SetAutoRequest(true);
    Request();
}

void AOAAdmob::DoRequest() {
    Log("Request starting...");
    ReleaseAd(false);
    Sdk().LoadAppOpenAd(AdSlotId(), CreateAdRequest(), LoadAnswer<platform::gma::AppOpenAd>());
}

void AOAAdmob::Show(const std::string& placement, std::function<void()> onadClose) {
    SetPlacement(placement);
    // Asked before InShow, so that an empty slot starts a load even when this show is turned down.
    const bool available = IsAvailable();
    if (!available || InShow()) {
        if (onadClose) onadClose();
        return;
    }
    StartShow<platform::gma::AppOpenAd>(std::move(onadClose)).Show();
}

}  // namespace vyn::api::ads
