#pragma once
// The mix controller of the play scene: starts a mode (theme, tray of icons), follows the drag of
// an icon over the stage slots and equips the slot it is let go on, keeps the slots' cycle in step
// around the important slot, switches modes behind a rewarded advertisement, forces interstitials
// after a number of equips or a span of play, and reports every action. A scene singleton;
// IsPlaying and CurrentMode outlive the scene. Main thread only.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/SingletonBehaviour.h"
#include "engine/ui/Image.h"
#include "engine/world/GameObject.h"
#include "engine/world/Routine.h"
#include "engine/world/Template.h"
#include "game/Catalogue.h"
#include "game/GameEvents.h"
#include "game/ItemIconCtrl.h"
#include "game/SlotCtrl.h"
#include "ui/ButtonEffect.h"
#include "ui/ads/AdBreakPopup.h"

namespace vyn::tonkle {

class GameCtrl : public SingletonBehaviour<GameCtrl> {
public:
    engine::Ref<AdBreakPopup> adBreakPopup;
    engine::Ref<engine::Image> backgroundBg;
    engine::Ref<engine::GameObject> bgDecorObj;
    engine::Ref<engine::Image> stageBg;
    engine::TemplateRef iconPrefabs;
    engine::Ref<engine::Image> iconContainer;
    engine::Ref<ButtonEffect> switchModeBtn;
    std::vector<engine::Ref<SlotCtrl>> slots;
    engine::Ref<ItemIconCtrl> selectingIcon;
    engine::Ref<SlotCtrl> selectingSlot;
    engine::Ref<SlotCtrl> importantSlot;
    std::int32_t selectIconCountingForAd = 0;
    std::int32_t cappingCounterForAd = 0;
    bool waitForForceInter = false;
    bool markCheckAll = false;

    // Process-wide: they survive scene reloads (and are reset when a new engine run starts).
    static inline bool IsPlaying = false;
    static inline GameMode CurrentMode = GameMode::None;

    void SetBackground(const engine::SpriteRef& bgSprite, const engine::SpriteRef& stageSprite);
    void GoHome();
    void ReloadGamePlay();

    void OnGameStart(const GameEvents::OnGameStart& e);
    void OnItemDragStart(const GameEvents::OnItemDragStart& e);
    void OnItemDragRelease(const GameEvents::OnItemDragRelease& e);
    void OnItemUnEquip(const GameEvents::OnItemUnEquip& e);
    void OnSlotFinishSound(SlotCtrl* slot);
    void OnClickSwitchMode();
    void PlayAll(SoundStart start = SoundStart::WithFrame);

    // The placement of the forced interstitial that waits for an advertisement (empty when none).
    const std::string& PendingForcePlacement() const { return forcePlacement_; }
    // The mode's items of this scene's game (absent before they arrive or when they failed).
    const std::shared_ptr<ModeContentData>& Content() const { return content_; }

protected:
    void OnAwake() override;
    void OnEnable() override;
    void Start() override;
    void Update() override;
    void LateUpdate() override;

private:
    void BeginPlay();
    void LoadTheme(ModeInfo& mode);
    void SpawnIngame(std::shared_ptr<ModeContentData> content);
    void TurnOffAutoLayout();
    // Uncovers the in-game screen after a failed start, so that its home button is the way back.
    void FadeOutAfterFailure();
    void FadeOutScreen();
    engine::Routine ForceInterRoutine();
    void TickForceInter();

    std::shared_ptr<ModeContentData> content_;
    std::string forcePlacement_;
    // How the PlayAll in progress starts sounds: a slot it empties (an item without a character)
    // makes OnItemUnEquip restart the others as part of the same pass.
    SoundStart passStart_ = SoundStart::WithFrame;
    bool gameStarted_ = false;
};

}  // namespace vyn::tonkle
