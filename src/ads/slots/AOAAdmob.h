#pragma once
// The AdMob app-open slot: reloads by itself from its creation on (the first load starts at once).
// Main thread only.
#include <functional>
#include <string>

#include "ads/slots/AdmobFullScreenSlot.h"

namespace vyn::api::ads {

class AOAAdmob final : public AdmobFullScreenSlot {
public:
    AOAAdmob(std::string adSlotId, bool enableLog);

    // Shows the loaded ad; onadClose runs when it ends, or at once when none can be shown.
    void Show(const std::string& placement, std::function<void()> onadClose);
    // Destroys and forgets the loaded ad.
    void Destroy() override { DestroyAd(); }

protected:
    void DoRequest() override;
};

}  // namespace vyn::api::ads
