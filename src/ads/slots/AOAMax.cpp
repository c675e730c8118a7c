/*
 * Keeps a MAX app-open ad loaded and shows it on demand; the constructor registers the SDK
 * listeners before it requests the first load.
 */
#include "ads/slots/AOAMax.h"

namespace vyn::api::ads {

AOAMax::AOAMax(std::string adSlotId, bool enableLog)
    : MaxFullScreenSlot(AdSlotFormat::AOA, std::move(adSlotId), enableLog) {
    ListenFullScreen(Sdk().Callbacks().AppOpen);
    SetAutoRequest(true);
    Request();
}

void AOAMax::DoRequest() {
    Log("Request starting...");
    // Awaited before the SDK call, since EndLoad turns away an answer while no load is awaited.
    BeginLoad();
    Sdk().LoadAppOpenAd(AdSlotId());
}

void AOAMax::Show(const std::string& placement, std::function<void()> onadClose) {
    SetPlacement(placement);
    const bool available = IsAvailable();
    if (!available || InShow()) {
        if (onadClose) onadClose();
        return;
    }
    StartShow(std::move(onadClose));
    Sdk().ShowAppOpenAd(AdSlotId(), Placement());
}

}  // namespace vyn::api::ads
