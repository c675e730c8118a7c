/*
 * Binds one mode to a card and turns its clicks into a game start. Init picks the visible control
 * from the lock state, and both controls end in OnClickPlay, the advertising one by way of the
 * reward callback. The start itself is announced on the event bus with the mode's number, so the
 * card needs no link to the game screen.
 */
#include "game/UIModeItem.h"

#include <vector>

#include <fmt/format.h>

#include "ads/AdsManager.h"
#include "core/data/UserData.h"
#include "core/events/EventDispatcher.h"
#include "engine/world/GameObject.h"
#include "game/GameData.h"
#include "game/GameEvents.h"

namespace vyn::tonkle {

void UIModeItem::Awake() {
    // The callbacks hold a checked reference, so a click or a reward that arrives after the card
    // is gone does nothing.
    engine::Ref<UIModeItem> self(this);
    if (playButton)
        playClick_ = playButton->onClick().Subscribe([self] {
            if (self) self->OnClickPlay();
        });
    if (adsButton)
        adsClick_ = adsButton->onClick().Subscribe([self] {
            if (self) self->OnClickAds();
        });
}

void UIModeItem::Init(ModeInfo* mode) {
    data = mode;
    BackgroundSprite = mode ? mode->background : nullptr;
    StageSprite = mode ? mode->stageSprite : nullptr;
    const bool locked = mode && mode->IsLocked();
    if (playButton) playButton->gameObject().SetActive(!locked);
    if (adsButton) adsButton->gameObject().SetActive(locked);
    if (nameText) nameText->SetText(mode ? mode->name : std::string());
    if (!avatarImg) return;
    // A pooled card comes back with the mascot of its last use: one mascot per card.
    std::vector<engine::GameObject*> old;
    // The children are collected first because destroying them changes the list being walked.
    for (engine::Transform* child : avatarImg->transform().children())
        old.push_back(&child->gameObject());
    for (engine::GameObject* child : old)
        engine::DestroyImmediate(child);
    if (mode && mode->avatarPrefab) engine::Instantiate(*mode->avatarPrefab, &avatarImg->transform());
}

void UIModeItem::OnClickPlay() {
    if (!data) return;
    GameData* settings = GameData::Instance();
    // A locked mode gets here through the reward callback, as its play control is hidden. With
    // UseLockData on, it is recorded as owned before the game starts.
    if (settings && settings->UseLockData && data->IsLocked()) UserData::SetOwned(data->Id());
    EventDispatcher::Instance()->Dispatch(GameEvents::OnGameStart{.modeIdx = static_cast<int>(data->mode)});
}

void UIModeItem::OnClickAds() {
    if (!data) return;
    auto* ads = api::ads::AdsManager::Instance();
    if (!ads) return;
    engine::Ref<UIModeItem> self(this);
    ads->ShowRewardVideo(
        fmt::format("play_mode_{0}", ToString(data->mode)),
        [self] {
            if (self) self->OnClickPlay();
        },
        nullptr, true);
}

// Each call flips the holder of the play control, so a second call restores the first state.
void UIModeItem::OnHideUIStageChange() {
    if (!playButton) return;
    engine::Transform* holder = playButton->transform().parent();
    if (holder) holder->gameObject().SetActive(!holder->gameObject().activeSelf());
}

}  // namespace vyn::tonkle
