/*
 * Runs a short timed chain from the moment the component wakes: services started, remote switches
 * requested, the next preload object shown, the next scene loaded. Each step queues its successor
 * through After, so destroying this object on the way ends the chain. The remote answers are not
 * waited for; they may arrive before or after the scene change.
 */
#include "app/GDPR.h"

#include "ads/AdsManager.h"
#include "ads/settings/AdmobSettings.h"
#include "core/Excutor.h"
#include "engine/resources/PlayerPrefs.h"
#include "engine/tween/Tween.h"
#include "engine/world/GameObject.h"
#include "engine/world/SceneManager.h"
#include "remoteconfig/RemoteConfig.h"

namespace vyn {

namespace {
constexpr const char* kAdLogEnable = "ad_log_enable";
constexpr const char* kAdTestEnable = "ad_test_enable";
constexpr float kNextPreloadDelay = 0.2f;
constexpr float kLoadNextSceneDelay = 0.1f;
constexpr int kNextSceneIndex = 1;
}  // namespace

bool GDPR::Consent() {
    return engine::PlayerPrefs::GetInt(kConsentKey, 1) == 1;
}

void GDPR::SetConsent(bool value) {
    engine::PlayerPrefs::SetInt(kConsentKey, value ? 1 : 0);
}

bool GDPR::HasConsent() {
    engine::PlayerPrefs::SetInt(kConsentKey, 1);
    return engine::PlayerPrefs::HasKey(kConsentKey);
}

void GDPR::Awake() {
    HidePopup();
    // The scheduler and remote configuration are optional here: a missing one skips its own step,
    // and the chain still reaches the scene load.
    if (Excutor* scheduler = Excutor::Instance()) scheduler->Preload();
    RemoteConfig* remote = RemoteConfig::Instance();
    if (remote) remote->Preload();
    // The answers may come after this scene is gone: they touch only the settings and the ad manager.
    if (auto* settings = api::ads::AdmobSettings::Instance(); settings && remote) {
        // The settings' present value is registered as the default before the key is requested, so
        // the request already finds one.
        remote->AddDefault(kAdLogEnable, settings->EnableLog);
        remote->GetBoolAsync(kAdLogEnable, [](bool enable) {
            if (auto* admob = api::ads::AdmobSettings::Instance()) admob->EnableLog = enable;
            // The log switch goes on only to an ad manager that is already initialized; otherwise
            // just the settings take the answer.
            if (api::ads::AdsManager::Initialized()) api::ads::AdsManager::Instance()->SetLogEnable(enable);
        });
        remote->AddDefault(kAdTestEnable, settings->UseTestAd);
        remote->GetBoolAsync(kAdTestEnable, [](bool enable) {
            if (auto* admob = api::ads::AdmobSettings::Instance()) admob->UseTestAd = enable;
        });
    }
    (void)HasConsent();
    // Capturing the bare this is fine because After links the call to this component.
    After(kNextPreloadDelay, [this] { NextPreload(); });
}

void GDPR::After(float seconds, std::function<void()> action) {
    // A delayed call of game time that dies with this component (routines cannot start in Awake).
    engine::Tweens::DelayedCall(seconds, std::move(action)).SetTarget(this).SetLink(*this);
}

void GDPR::HidePopup() {
    if (popUp) popUp->gameObject().SetActive(false);
}

void GDPR::NextPreload() {
    HidePopup();
    if (nextPreload) nextPreload->SetActive(true);
    // Queued only when the first delay has ended, so nextPreload is active for 0.1 s of game time
    // before the scene is replaced.
    After(kLoadNextSceneDelay, [this] { LoadNextScene(); });
}

void GDPR::LoadNextScene() {
    engine::SceneManager::Current().LoadScene(kNextSceneIndex);
}

}  // namespace vyn
