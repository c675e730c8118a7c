#pragma once
// The home screen: one mode card at a time, browsed with the previous and next buttons, and the
// settings button. Main thread only.
#include <cstdint>
#include <vector>

#include "engine/world/Template.h"
#include "game/UIModeItem.h"
#include "ui/ButtonEffect.h"
#include "ui/Frame.h"

namespace vyn::tonkle {

class HomeUI : public Frame {
public:
    engine::TemplateRef modeItemPrefab;
    // Where the cards are made: the card template's place in the screen.
    engine::Ref<engine::Transform> modeItemParent;
    engine::Ref<ButtonEffect> preBtn;
    engine::Ref<ButtonEffect> nextBtn;
    engine::Ref<ButtonEffect> settingBtn;
    std::vector<engine::Ref<UIModeItem>> modeList;
    std::int32_t selectedModeIdx = 0;

    void ShowMode(int idx);
    void UpdateButtonState();
    void OnClickSetting();
    void OnClickPre();
    void OnClickNext();
    void OnHideUIStageChange();

protected:
    void Start() override;
};

}  // namespace vyn::tonkle
