#pragma once
// The in-game screen's controls: back home and restart, each after an interstitial behind the
// transition cover. Main thread only.
#include "engine/core/Signal.h"
#include "engine/ui/Button.h"
#include "ui/Frame.h"

namespace vyn::tonkle {

class IngameUI : public Frame {
public:
    engine::Ref<engine::Button> homeBtn;
    engine::Ref<engine::Button> restartBtn;

    void OnClickHome();
    void OnClickRestart();

protected:
    void Start() override;

private:
    // True once a way out was taken: the scene is about to reload, later taps change nothing.
    bool leaving_ = false;
    engine::Connection homeClick_;
    engine::Connection restartClick_;
};

}  // namespace vyn::tonkle
