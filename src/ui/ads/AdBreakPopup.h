#pragma once
// The popup that announces a forced interstitial ("ad break"). With an interstitial ready it shows
// while the advertisement plays and hides when it closes; without one it shows nothing and runs
// the callback at once. The ad manager has no ad network, so it never has one ready. The callback
// runs exactly once either way; no countdown is shown. Main thread only.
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
