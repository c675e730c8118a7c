/*
 * Hooks debug buttons to the ad manager's debugger through one shared helper, whose connection
 * each button keeps in click_. Awake first removes the first button's object when both switches
 * are off.
 */
#include "ui/ads/AdsDebugButtons.h"

#include "ads/AdsManager.h"
#include "core/VynConfig.h"
#include "engine/ui/Button.h"
#include "engine/world/GameObject.h"

namespace vyn::api::ads {

namespace {
// The button's click opens the debugger of the ad manager that exists now.
engine::Connection ShowDebuggerOnClick(engine::Component& owner) {
    auto* button = owner.GetComponent<engine::Button>();
    // Without a button the caller gets an empty connection and the component stays idle.
    if (!button) return {};
    engine::Ref<AdsManager> ads(AdsManager::Instance());
    return button->onClick().Subscribe([ads] {
        if (ads) ads->ShowDebugger();
    });
}
}  // namespace

void AdsDebuggerButton::Awake() {
    if (VynConfig::CheatEnable() || VynConfig::LogEnable()) return;
    gameObject().SetActive(false);
    engine::Destroy(&gameObject());
}

void AdsDebuggerButton::Start() {
    click_ = ShowDebuggerOnClick(*this);
}

void AdsTestSuiteButton::OnStart() {
    click_ = ShowDebuggerOnClick(*this);
}

}  // namespace vyn::api::ads
