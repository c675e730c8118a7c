#pragma once
// A button that offers a rewarded video, on the same object as an engine UI button. It is
// pressable ("on") only while a rewarded video is ready; while it is off, a cover over it
// (`disableMask`) answers a press with the notice "AD NOT AVAILABLE!" and the hint arrow is
// hidden. It switches on when the ad manager reports a rewarded video, off at start when none is
// ready (with `autoTurnOffAtFirst`) and on a press while none is ready. A switch asked for while
// its object is inactive in the hierarchy is lost. Main thread only.
#include "engine/core/Signal.h"
#include "engine/ui/Button.h"
#include "engine/world/Component.h"

namespace vyn {

class RewardAdButton : public engine::Component {
public:
    engine::Ref<engine::Button> disableMask;  // may be absent
    bool autoTurnOffAtFirst = true;
    engine::Ref<engine::Component> arrowImg;  // may be absent
    engine::Ref<engine::Button> button;       // the button on this object, taken on creation

    void SetEnable(bool interactable);
    void TurnOnInteractable();
    void TurnOffInteractable();

protected:
    void Awake() override;
    void Start() override;
    void OnDestroy() override;

private:
    void TurnOffIfAdNotReady();
    void ShowNoticeAdNotReady();

    engine::Connection buttonClick_;
    engine::Connection maskClick_;
    engine::Connection rewardAvailable_;
};

}  // namespace vyn
