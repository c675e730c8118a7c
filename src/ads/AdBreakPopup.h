#pragma once
// The popup that announces a forced interstitial ("ad break") with a short countdown, in its
// first form: without a ready interstitial it shows nothing and runs the callback at once, which is
// what the ad manager's first form always answers. The advertising work completes it (the
// countdown, the loading mask and the interstitial itself). Main thread only.
#include <functional>
#include <string>

#include "engine/world/Component.h"

namespace vyn::api::ads {

class AdBreakPopup : public engine::Component {
public:
    void Show(const std::string& placement, std::function<void()> callback);
    void Hide();
};

}  // namespace vyn::api::ads
