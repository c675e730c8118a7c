#pragma once
// A mode card of the home screen: the mode's mascot and name, and either its play control or,
// for a locked mode, a control that asks for a rewarded advertisement first. Cards are pooled
// and initialised again at every home screen start. Main thread only.
#include "engine/core/Signal.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/Catalogue.h"
#include "ui/UIComponent.h"

namespace vyn::tonkle {

class UIModeItem : public UIComponent {
public:
    engine::Ref<engine::Image> avatarImg;
    engine::Ref<engine::Button> playButton;
    engine::Ref<engine::Button> adsButton;
    engine::Ref<engine::Text> nameText;
    ModeInfo* data = nullptr;
    engine::SpriteRef BackgroundSprite;
    engine::SpriteRef StageSprite;

    void Init(ModeInfo* mode);
    void OnClickPlay();
    void OnClickAds();
    void OnHideUIStageChange();

protected:
    void Awake() override;

private:
    engine::Connection playClick_;
    engine::Connection adsClick_;
};

}  // namespace vyn::tonkle
