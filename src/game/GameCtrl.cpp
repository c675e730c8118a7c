/*
 * Runs play within one scene, from the chosen mode to the sound cycle of the equipped characters.
 * A start event fades the screen, then the theme is applied, the content is fetched, the icons are
 * spawned and the screen is uncovered. Drag events and the per-frame update then pair an icon with
 * a slot, and the release equips it. The slot in importantSlot times the cycle: when its sound
 * finishes, every filled slot is played again. Separately, a routine ticking each second decides
 * when an interstitial is due. The current mode and playing flag are static, so they carry over a
 * scene reload.
 */
#include "game/GameCtrl.h"

#include <utility>

#include <fmt/format.h>

#include "ads/AdsManager.h"
#include "analytics/Tracking.h"
#include "app/Transition.h"
#include "core/Logs.h"
#include "core/Yielder.h"
#include "core/events/EventDispatcher.h"
#include "core/events/EventListeners.h"
#include "engine/core/Engine.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/GridLayoutGroup.h"
#include "game/GameData.h"
#include "game/HomeUI.h"
#include "game/IngameUI.h"
#include "game/UICtrl.h"

namespace vyn::tonkle {

namespace {
constexpr float kFadeSeconds = 0.3f;
constexpr auto kAllButSome = api::analytics::Tracking::Service::AllExceptAppsFlyerAdjustFacebook;

// IsPlaying and CurrentMode describe one run of the game; a new engine run starts them afresh.
const bool kRunResetRegistered = [] {
    engine::Engine::AddRunReset([] {
        GameCtrl::IsPlaying = false;
        GameCtrl::CurrentMode = GameMode::None;
    });
    return true;
}();
}  // namespace

void GameCtrl::OnAwake() {
    (void)kRunResetRegistered;
}

void GameCtrl::OnEnable() {
    EventDispatcherExtension::AddListener<GameEvents::OnGameStart>(this, Listen<&GameCtrl::OnGameStart>(this),
                                                                   true);
    EventDispatcherExtension::AddListener<GameEvents::OnItemDragStart>(
        this, Listen<&GameCtrl::OnItemDragStart>(this), true);
    EventDispatcherExtension::AddListener<GameEvents::OnItemDragRelease>(
        this, Listen<&GameCtrl::OnItemDragRelease>(this), true);
    EventDispatcherExtension::AddListener<GameEvents::OnItemUnEquip>(
        this, Listen<&GameCtrl::OnItemUnEquip>(this), true);
}

void GameCtrl::Start() {
    if (UICtrl* ui = UICtrl::Instance()) {
        // Hiding comes first; the other way round it would take the home screen away again.
        ui->HideAll();
        ui->Show<HomeUI>(false, {}, true, true);
    }
    if (switchModeBtn) switchModeBtn->AddListener(Listen<&GameCtrl::OnClickSwitchMode>(this));
    StartRoutine(ForceInterRoutine());
}

// ---- Background

void GameCtrl::SetBackground(const engine::SpriteRef& bgSprite, const engine::SpriteRef& stageSprite) {
    if (backgroundBg) backgroundBg->SetSprite(bgSprite);
    if (stageBg) {
        // Without a stage picture the object is switched off instead of showing the previous
        // mode's stage.
        stageBg->gameObject().SetActive(stageSprite != nullptr);
        if (stageSprite) stageBg->SetSprite(stageSprite);
    }
    // Reads IsPlaying, so that flag has to be set before the theme is loaded, as OnGameStart does.
    if (bgDecorObj) bgDecorObj->SetActive(IsPlaying && stageSprite != nullptr);
}

// ---- Leaving play

void GameCtrl::GoHome() {
    IsPlaying = false;
    if (Transition* transition = Transition::Instance())
        transition->LoadCurrentScene(true, false, false, nullptr, true);
}

void GameCtrl::ReloadGamePlay() {
    IsPlaying = true;
    Transition* transition = Transition::Instance();
    if (!transition) return;
    // The callback captures nothing of this controller, which belongs to the scene being replaced.
    // It reads the static CurrentMode when it runs and starts the game through the event.
    transition->LoadCurrentScene(
        false, false, false,
        [] {
            EventDispatcher::Instance()->Dispatch(
                GameEvents::OnGameStart{.modeIdx = static_cast<int>(GameCtrl::CurrentMode)});
        },
        true);
}

// ---- Game start

void GameCtrl::OnGameStart(const GameEvents::OnGameStart& e) {
    // One game per scene: a second start (a double tap on a card) would fill the tray twice.
    if (gameStarted_) return;
    gameStarted_ = true;
    CurrentMode = static_cast<GameMode>(e.modeIdx);
    selectIconCountingForAd = 0;
    IsPlaying = true;
    Transition* transition = Transition::Instance();
    if (!transition) {
        BeginPlay();
        return;
    }
    // The callback holds a Ref and tests it, because this controller may be gone by the time the
    // fade calls back. The other delayed callbacks here do the same.
    engine::Ref<GameCtrl> self(this);
    transition->FadeIn(
        [self] {
            if (self) self->BeginPlay();
        },
        nullptr, 0, 1, kFadeSeconds);
}

void GameCtrl::BeginPlay() {
    if (UICtrl* ui = UICtrl::Instance()) {
        ui->Show<IngameUI>(false, {}, true, true);
        ui->Hide<HomeUI>(false);
    }
    GameData* data = GameData::Instance();
    ModeInfo* mode = data ? data->GetMode(CurrentMode) : nullptr;
    // A missing GameData and a mode without a record both end up null here, so past this check
    // `data` is known to be set.
    if (!mode) {
        Logs::LogError(fmt::format("Mode {0} has no theme!", ToString(CurrentMode)));
        FadeOutAfterFailure();
        return;
    }
    LoadTheme(*mode);
    engine::Ref<GameCtrl> self(this);
    data->GetMode(CurrentMode, [self](std::shared_ptr<ModeContentData> content) {
        if (self) self->SpawnIngame(std::move(content));
    });
}

void GameCtrl::LoadTheme(ModeInfo& mode) {
    SetBackground(mode.background, mode.stageSprite);
    if (iconContainer) iconContainer->SetSprite(mode.containerSprite);
    for (const engine::Ref<SlotCtrl>& slot : slots)
        if (slot) slot->Init(mode.defaultVisual, mode.podiumDefaultSprite, mode.podiumActiveSprite);
}

void GameCtrl::SpawnIngame(std::shared_ptr<ModeContentData> content) {
    if (!content) {
        Logs::LogError("Mode does not exist!");
        FadeOutAfterFailure();
        return;
    }
    if (content->data.empty()) {
        Logs::LogError(fmt::format("Mode {0} has no data!", ToString(content->mode)));
        FadeOutAfterFailure();
        return;
    }
    // Each icon below is given a pointer to an element of this content, so it has to be held here,
    // and its list must not be resized while icons or slots use those items.
    content_ = std::move(content);
    if (iconPrefabs && iconContainer) {
        for (ItemInfo& item : content_->data) {
            engine::GameObject* copy = engine::Instantiate(*iconPrefabs, &iconContainer->transform());
            if (!copy) continue;
            copy->SetActive(true);
            copy->SetName(item.icon ? item.icon->name() : item.Id());
            if (auto* icon = copy->GetComponent<ItemIconCtrl>()) icon->Init(&item);
        }
    }
    if (switchModeBtn) {
        const bool known = CurrentMode == GameMode::Mode_1 || CurrentMode == GameMode::Mode_2_Scary;
        switchModeBtn->gameObject().SetActive(known);
        // The label names the mode the button leads to, not the current one: in Mode_1 it reads
        // "Scary".
        switchModeBtn->SetText(CurrentMode == GameMode::Mode_1 ? "Scary" : "Normal");
        switchModeBtn->transform().SetAsLastSibling();
    }
    // Lays the new icons out now; the grid is switched off shortly afterwards, once they have
    // their places.
    engine::Canvas::ForceUpdateCanvases();
    engine::Ref<GameCtrl> self(this);
    Invoke(
        [self] {
            if (self) self->TurnOffAutoLayout();
        },
        0.1f);
    FadeOutScreen();
    api::analytics::Tracking::LogLevelStart(static_cast<int>(CurrentMode), false, 0, std::nullopt);
}

// A grid left on could rearrange the remaining icons whenever one of them is moved or hidden.
void GameCtrl::TurnOffAutoLayout() {
    if (!iconContainer) return;
    if (auto* grid = iconContainer->gameObject().GetComponent<engine::GridLayoutGroup>())
        grid->SetEnabled(false);
}

// Reverses the fade of OnGameStart, from 1 back to 0. Each outcome of loading, failures included,
// has to come through here, or the screen stays covered.
void GameCtrl::FadeOutScreen() {
    if (Transition* transition = Transition::Instance())
        transition->FadeOut(nullptr, nullptr, 1, 0, kFadeSeconds);
}

void GameCtrl::FadeOutAfterFailure() {
    FadeOutScreen();
}

// ---- Drag

void GameCtrl::OnItemDragStart(const GameEvents::OnItemDragStart& e) {
    // One icon is dragged at a time: a second finger's drag is ignored until the first icon is
    // released.
    if (selectingIcon || !e.icon) return;
    selectingIcon = e.icon;
    if (ItemInfo* item = e.icon->Data())
        api::analytics::Tracking::LogEvent("drag_icon_" + item->Id(), nullptr, kAllButSome);
}

// Keeps at most one candidate slot. The first empty slot in list order that the icon touches is
// previewed and stays chosen until the icon leaves it, even if another slot is touched too; the
// search then resumes on the next frame.
void GameCtrl::Update() {
    if (!selectingIcon) return;
    engine::RectTransform* iconRect = selectingIcon->RectTransform();
    if (!iconRect) return;
    if (!selectingSlot) {
        for (const engine::Ref<SlotCtrl>& slot : slots) {
            if (!slot || !slot->IsEmpty() || !slot->IsCollideWith(*iconRect, false)) continue;
            selectingSlot = slot;
            slot->Preview(true);
            break;
        }
        return;
    }
    if (!selectingSlot->IsCollideWith(*iconRect, false)) {
        selectingSlot->Preview(false);
        selectingSlot = nullptr;
    }
}

void GameCtrl::OnItemDragRelease(const GameEvents::OnItemDragRelease& e) {
    if (!selectingIcon || e.icon != selectingIcon) return;
    ItemIconCtrl* icon = selectingIcon.get();
    ItemInfo* item = icon->Data();
    if (selectingSlot && item) {
        SlotCtrl* slot = selectingSlot.get();
        // Decided before equipping: with no timing slot the sound starts at once, otherwise it
        // joins at a later pass of the cycle.
        const bool playImmediate = !importantSlot;
        engine::Ref<GameCtrl> self(this);
        slot->Equip(item, playImmediate, [self](SlotCtrl* finished) {
            if (self) self->OnSlotFinishSound(finished);
        });
        // An item whose character cannot be shown empties the slot at once; its icon stays usable.
        if (slot->Data() == item) icon->SetState(false);
        // Asked after Equip, so that the new item is the one judged. While a timing slot is set,
        // another can displace it only in PlayAll.
        if (!importantSlot && slot->NeedWait()) importantSlot = slot;
        ++selectIconCountingForAd;
        api::analytics::Tracking::LogEvent("equip_" + item->Id(), nullptr, kAllButSome);
    }
    selectingIcon = nullptr;
    selectingSlot = nullptr;
}

// ---- The cycle

void GameCtrl::OnSlotFinishSound(SlotCtrl* slot) {
    if (!importantSlot || importantSlot == slot) markCheckAll = true;
}

void GameCtrl::LateUpdate() {
    if (!markCheckAll) return;
    // Cleared before the pass, so that an end reported while PlayAll runs is kept for the next
    // check instead of being wiped.
    markCheckAll = false;
    // The restart of the cycle: every sound it starts begins where the cycle ended.
    PlayAll(SoundStart::OnCycle);
}

void GameCtrl::PlayAll(SoundStart start) {
    // Remembers how this pass starts its sounds, so that an unequip event handled during it
    // replays slots the same way. Restoring the former value at the end lets passes nest.
    const SoundStart enclosing = std::exchange(passStart_, start);
    // The length a waiting slot must exceed to take over the timing. With no timing slot it is -1,
    // so even a length of 0 qualifies; a timing slot that has lost its item counts as 0. Against a
    // timing sound of 4 seconds, another of 4 does not take over.
    float threshold = -1;
    if (importantSlot) threshold = importantSlot->Data() ? importantSlot->SoundLength() : 0;
    for (const engine::Ref<SlotCtrl>& slot : slots) {
        if (!slot || slot->IsEmpty()) continue;
        if (slot->NeedWait() && slot->SoundLength() > threshold) importantSlot = slot;
        slot->PlaySound(start);
    }
    passStart_ = enclosing;
}

void GameCtrl::OnItemUnEquip(const GameEvents::OnItemUnEquip& e) {
    if (!importantSlot) {
        for (const engine::Ref<SlotCtrl>& slot : slots)
            if (slot && !slot->IsEmpty()) slot->PlaySound(passStart_);
        return;
    }
    // Removing an item that does not time the cycle changes nothing for the others. The comparison
    // relies on the slot still holding its item when the event arrives.
    if (importantSlot->Data() != e.data) return;
    // Cleared before the pass, so that the threshold drops to -1 and a remaining waiting slot can
    // take over, however short its sound.
    importantSlot = nullptr;
    PlayAll(passStart_);
}

// ---- Mode switch

void GameCtrl::OnClickSwitchMode() {
    // Anything other than Mode_2_Scary, None included, leads to Mode_2_Scary.
    const GameMode target = CurrentMode != GameMode::Mode_2_Scary ? GameMode::Mode_2_Scary : GameMode::Mode_1;
    selectIconCountingForAd = 0;
    api::analytics::Tracking::LogLevelCompleted(false, false, "", nullptr, std::nullopt);
    auto* ads = api::ads::AdsManager::Instance();
    if (!ads) return;
    engine::Ref<GameCtrl> self(this);
    ads->ShowRewardVideo(
        fmt::format("switch_to_mode_{0}", ToString(target)),
        [self, target] {
            // Set before the reload, whose callback reads it to start the new game.
            CurrentMode = target;
            if (self) self->ReloadGamePlay();
        },
        nullptr, true);
}

// ---- Forced interstitials

engine::Routine GameCtrl::ForceInterRoutine() {
    for (;;) {
        TickForceInter();
        // The one-second wait makes cappingCounterForAd count roughly in seconds.
        co_await Yielder::Wait(1);
    }
}

// Raises a request by action or by elapsed ticks, then holds it until an interstitial is ready.
// Ticks are not counted while a request waits or the popup is shown. From a counter of 0 and a
// capping of 30, the thirtieth counted tick raises the request.
void GameCtrl::TickForceInter() {
    const bool popupShown = adBreakPopup && adBreakPopup->gameObject().activeSelf();
    if (!waitForForceInter && !popupShown) {
        ++cappingCounterForAd;
        GameData* data = GameData::Instance();
        // Tested first, so when both conditions hold the placement names the action.
        if (data && selectIconCountingForAd == data->forceInterWhenSelectIconCapping) {
            forcePlacement_ = "force_by_action";
            waitForForceInter = true;
        } else if (data && cappingCounterForAd >= data->forceInterCapping) {
            forcePlacement_ = "force_by_capping";
            waitForForceInter = true;
        }
    }
    auto* ads = api::ads::AdsManager::Instance();
    if (!waitForForceInter || !ads || !ads->HasInterstitial()) return;
    waitForForceInter = false;
    const std::string placement = forcePlacement_;
    forcePlacement_.clear();
    engine::Ref<GameCtrl> self(this);
    // Both counters restart together, so an advertisement due for one reason also postpones the
    // other.
    auto reset = [self] {
        if (!self) return;
        self->selectIconCountingForAd = 0;
        self->cappingCounterForAd = 0;
    };
    if (adBreakPopup) {
        adBreakPopup->Show(placement, reset);
    } else {
        reset();
    }
}

}  // namespace vyn::tonkle
