#include "ui/SettingPopup.h"

#include "audio/SFX.h"
#include "core/VynConfig.h"
#include "ui/ads/TestAdsScreen.h"

namespace vyn::ui {

void SettingPopup::Start() {
    if (btnMusic) btnMusic->AddListener(Listen<&SettingPopup::OnClick_MusicButton>(this));
    if (btnSound) btnSound->AddListener(Listen<&SettingPopup::OnClick_SoundButton>(this));
    if (btnVibrate) btnVibrate->AddListener(Listen<&SettingPopup::OnClick_VibrateButton>(this));
    if (bntClose) bntClose->AddListener(Listen<&SettingPopup::OnClick_CloseButton>(this));
    if (btnTestAds) btnTestAds->AddListener(Listen<&SettingPopup::OnClick_TestAdsButton>(this));
    ShowTesterTools();
    UpdateUI();
}

void SettingPopup::OnEnable() {
    TrackingUI();
    ShowTesterTools();
    UpdateUI();
}

void SettingPopup::ShowTesterTools() {
    if (btnTestAds) btnTestAds->gameObject().SetActive(VynConfig::CheatEnable() || VynConfig::LogEnable());
}

void SettingPopup::UpdateUI() {
    SFX* sfx = SFX::Instance();
    if (!sfx) return;
    if (btnMusic) btnMusic->SetState(sfx->MusicEnable());
    if (btnSound) btnSound->SetState(sfx->SoundEnable());
    if (btnVibrate) btnVibrate->SetState(sfx->VibrateEnable());
}

void SettingPopup::OnClick_MusicButton() {
    SFX* sfx = SFX::Instance();
    if (!sfx) return;
    sfx->SetMusicEnable(!sfx->MusicEnable());
    if (btnMusic) btnMusic->SetState(sfx->MusicEnable());
}

void SettingPopup::OnClick_SoundButton() {
    SFX* sfx = SFX::Instance();
    if (!sfx) return;
    sfx->SetSoundEnable(!sfx->SoundEnable());
    if (btnSound) btnSound->SetState(sfx->SoundEnable());
}

void SettingPopup::OnClick_VibrateButton() {
    SFX* sfx = SFX::Instance();
    if (!sfx) return;
    sfx->SetVibrateEnable(!sfx->VibrateEnable());
    if (btnVibrate) btnVibrate->SetState(sfx->VibrateEnable());
}

void SettingPopup::OnClick_CloseButton() {
    Hide(true, {});
}

void SettingPopup::OnClick_TestAdsButton() {
    Hide(true, {});
    TestAdsScreen::Open();
}

}  // namespace vyn::ui
