#pragma once
// The developer screen's component that exercises every advertisement path: through the ad
// manager with its rules, and directly on the AdMob and MAX adapters without them. It also plays
// a level's start, win and loss (their tracking events and the interstitial at the level's end)
// and toggles the three native view kinds. Each operation is bound to one button of the screen
// (TestAdsScreen). Main thread only.
#include "engine/ui/RectTransform.h"
#include "engine/world/Component.h"
#include "engine/world/GameObject.h"

namespace vyn {

class TestAds : public engine::Component {
public:
    // The scene TestCore loads, when the game registers one.
    static constexpr const char* kTestCoreScene = "TestCore";

    engine::Ref<engine::GameObject> native3D;
    engine::Ref<engine::GameObject> nativeUI;
    engine::Ref<engine::GameObject> nativeRawImage;
    // The area reserved for an MREC; its parent object shows while an MREC is asked for here.
    engine::Ref<engine::RectTransform> mrecContainer;

    void StartLevel();
    // The player data's level rises once the level-end interstitial has closed (at once when none
    // shows).
    void LevelWin();
    void LevelLose();
    void OnClickBottomButton();
    // Logs an error and changes nothing when no scene named TestCore is registered.
    void TestCore();
    void TestSuite();

    void ShowBanner();
    void HideBanner();
    void DestroyBanner();
    void ShowBannerAdmob();
    void DestroyBannerAdmob();
    void ShowBannerMax();
    void DestroyBannerMax();

    void ShowMRec();
    void HideMRec();
    void DestroyMRec();
    void ShowMRecAdmob();
    void DestroyMRecAdmob();
    void ShowMRecMax();
    void DestroyMRecMax();

    void ShowInterstitial();
    void ShowInterstitialAdmob();
    void ShowInterstitialMax();
    void ShowRewardVideo();
    void ShowRewardVideoAdmob();
    void ShowRewardVideoMax();
    void ShowRewardInterstitial();
    void ShowAOA();

    // The ironSource network has no adapter: each says so.
    void ShowBannerIS();
    void DestroyBannerIS();
    void ShowMRecIS();
    void DestroyMRecIS();
    void ShowInterstitialIS();
    void ShowRewardVideoIS();

    // Hide the two other native views, then flip the named one.
    void ShowNative_UI();
    void ShowNative_RawImage();
    void ShowNative_3D();
    void ShowAdmobNativeBanner() {}

private:
    void SetMRecAreaActive(bool active);
    void ToggleNative(engine::GameObject* shown);
};

}  // namespace vyn
