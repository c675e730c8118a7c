#pragma once
// The ad test screen for developers and testers, built in code on its own canvas over the game's
// screens (below the transition cover, the notice and the loading mask): one button per operation
// of TestAds, grouped by format, the area reserved for an MREC, three native view objects, a
// button at the very bottom to check banner overlap, and a close button. Every object has a
// stable name under the root "TestAds", so that scripts tap `@TestAds/<operation>` (for example
// `@TestAds/ShowInterstitial`) and `@TestAds/Close`. It lives in the active scene: a scene load
// closes it. Main thread only.
#include "engine/world/Component.h"
#include "ui/ads/TestAds.h"

namespace vyn {

class TestAdsScreen : public engine::Component {
public:
    static constexpr const char* kObjectName = "TestAds";
    static constexpr int kSortingOrder = 950;

    // The open screen's component; absent while closed.
    static TestAds* Current();
    // Builds the screen in the active scene unless one is open; answers its component.
    static TestAds* Open();
    static void Close();
    // Opens the screen when it is closed and closes it when open; answers whether it is open now.
    static bool Toggle();

    void OnClick_Close();
};

}  // namespace vyn
