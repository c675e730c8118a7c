/*
 * Builds one pooled card per mode on start, keeps them all, and shows one by switching the others
 * off. The browse buttons move the index, and their enabled state, renewed after each move, is
 * what keeps it inside the list. Showing a card also hands its two sprites to the mix controller,
 * so the backdrop follows the card.
 */
#include "game/HomeUI.h"

#include "core/pooling/PoolManager.h"
#include "game/GameCtrl.h"
#include "game/GameData.h"
#include "game/UICtrl.h"
#include "ui/SettingPopup.h"

namespace vyn::tonkle {

void HomeUI::Start() {
    modeList.clear();
    GameData* data = GameData::Instance();
    if (data && data->ModeData && modeItemPrefab) {
        for (ModeInfo& mode : data->ModeData->data) {
            auto* card = PoolExtensions::Spawn<UIModeItem>(modeItemPrefab, modeItemParent.get(), true);
            // A mode whose card could not be spawned is skipped, so positions in modeList need not
            // match positions in the mode list.
            if (!card) continue;
            // The pool places an instance at the template's world position; a card fills its holder.
            if (engine::RectTransform* rect = card->RectTransform()) rect->SetAnchoredPosition({0, 0});
            // mode is a reference, so this is the address of the record inside the shared list,
            // not of a loop copy.
            card->Init(&mode);
            modeList.emplace_back(card);
        }
    }
    selectedModeIdx = 0;
    ShowMode(0);
    if (settingBtn) settingBtn->AddListener(Listen<&HomeUI::OnClickSetting>(this));
    if (preBtn) preBtn->AddListener(Listen<&HomeUI::OnClickPre>(this));
    if (nextBtn) nextBtn->AddListener(Listen<&HomeUI::OnClickNext>(this));
}

void HomeUI::ShowMode(int idx) {
    for (size_t i = 0; i < modeList.size(); ++i) {
        UIModeItem* card = modeList[i].get();
        if (!card) continue;
        const bool shown = static_cast<int>(i) == idx;
        card->gameObject().SetActive(shown);
        if (!shown) continue;
        if (GameCtrl* game = GameCtrl::Instance())
            game->SetBackground(card->BackgroundSprite, card->StageSprite);
    }
    UpdateButtonState();
}

void HomeUI::UpdateButtonState() {
    // As a signed count, an empty list gives count - 1 = -1 and disables both buttons. With three
    // cards, index 0 enables only next, 1 enables both and 2 only previous.
    const int count = static_cast<int>(modeList.size());
    if (preBtn) preBtn->SetInteractable(selectedModeIdx > 0);
    if (nextBtn) nextBtn->SetInteractable(selectedModeIdx < count - 1);
}

void HomeUI::OnClickSetting() {
    if (UICtrl* ui = UICtrl::Instance()) ui->Show<ui::SettingPopup>(true, {}, false, false);
}

void HomeUI::OnClickPre() {
    // Relies on UpdateButtonState having disabled this button at index 0.
    --selectedModeIdx;
    ShowMode(selectedModeIdx);
}

void HomeUI::OnClickNext() {
    ++selectedModeIdx;
    ShowMode(selectedModeIdx);
}

void HomeUI::OnHideUIStageChange() {
    for (const engine::Ref<UIModeItem>& card : modeList)
        if (card) card->OnHideUIStageChange();
}

}  // namespace vyn::tonkle
