#pragma once
// The play scene's screen manager: the home screen, the in-game screen and the settings popup.
// Main thread only.
#include "ui/HUD.h"

namespace vyn::tonkle {

class UICtrl : public HUD<UICtrl> {
protected:
    void OnAwake() override {}
    void OnStart() override {}
};

}  // namespace vyn::tonkle
