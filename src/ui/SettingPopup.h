#pragma once
// The settings popup: switches for music, sounds and vibration, kept by the sound service.
// It closes itself without the screen manager. Main thread only.
#include "ui/ButtonEffect.h"
#include "ui/Frame.h"

namespace vyn::ui {

class SettingPopup : public Popup {
public:
    engine::Ref<ToggleEffect> btnMusic;
    engine::Ref<ToggleEffect> btnSound;
    engine::Ref<ToggleEffect> btnVibrate;
    engine::Ref<ButtonEffect> bntClose;

    virtual void TrackingUI() {}
    virtual void UpdateUI();
    virtual void OnClick_CloseButton();

    void OnClick_MusicButton();
    void OnClick_SoundButton();
    void OnClick_VibrateButton();

protected:
    void Start() override;
    void OnEnable() override;
};

}  // namespace vyn::ui
