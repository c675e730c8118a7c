#pragma once
// The MAX app-open slot: reloads by itself from its creation on (the first load starts at once).
// Main thread only.
#include <functional>
#include <string>

#include "ads/slots/MaxFullScreenSlot.h"

namespace vyn::api::ads {

class AOAMax final : public MaxFullScreenSlot {
public:
    AOAMax(std::string adSlotId, bool enableLog);

    // The SDK has the unit's app-open ad ready.
    bool IsLoaded() const override { return Sdk().IsAppOpenAdReady(AdSlotId()); }
    // onadClose runs when the show ends, or at once when nothing can be shown.
    void Show(const std::string& placement, std::function<void()> onadClose);

protected:
    void DoRequest() override;
};

}  // namespace vyn::api::ads
