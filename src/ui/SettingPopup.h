#pragma once
// The settings popup: switches for music, sounds and vibration, kept by the sound service, and in
// tester mode (cheats or full logging) a button that opens the ad test screen. It closes itself
// without the screen manager. Main thread only.
#include "ui/ButtonEffect.h"
#include "ui/Frame.h"

namespace vyn::ui {

class SettingPopup : public Popup {
public:
    engine::Ref<ToggleEffect> btnMusic;
    engine::Ref<ToggleEffect> btnSound;
    engine::Ref<ToggleEffect> btnVibrate;
    engine::Ref<ButtonEffect> bntClose;
    engine::Ref<ButtonEffect> btnTestAds;  // shown only in tester mode

    virtual void TrackingUI() {}
    virtual void UpdateUI();
    virtual void OnClick_CloseButton();

    void OnClick_MusicButton();
    void OnClick_SoundButton();
    void OnClick_VibrateButton();
    // Closes the popup and opens the ad test screen.
    void OnClick_TestAdsButton();

protected:
    void Start() override;
    void OnEnable() override;

private:
    void ShowTesterTools();
};

}  // namespace vyn::ui
