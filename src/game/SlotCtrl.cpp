/*
 * Runs one place on the stage: the item put on it, that item's visual and sound, and the buttons
 * and effects around them. Init prepares the place with a grey placeholder, Equip fills it, and
 * PlaySound starts the sound, at once or on a later call. A click on the sound button then pauses
 * or resumes it, and UnEquip returns the slot to the placeholder. data_ tells whether an item is
 * held, and mySoundId is the running sound, negative when there is none.
 */
#include "game/SlotCtrl.h"

#include <vector>

#include "analytics/Tracking.h"
#include "audio/SFX.h"
#include "core/events/EventDispatcher.h"
#include "game/GameCtrl.h"
#include "game/GameEvents.h"

namespace vyn::tonkle {

namespace {
constexpr engine::Color kPlaceholderGrey{0.5f, 0.5f, 0.5f, 1};
constexpr engine::Color kWhite{1, 1, 1, 1};

void SetActive(const engine::Ref<engine::GameObject>& object, bool active) {
    if (object) object->SetActive(active);
}
}  // namespace

void SlotCtrl::Start() {
    if (removeBtn) {
        removeBtn->RemoveAllListener();
        removeBtn->AddListener(Listen<&SlotCtrl::UnEquip>(this));
    }
    if (soundBtn) {
        soundBtn->RemoveAllListener();
        soundBtn->AddListener(Listen<&SlotCtrl::OnClickSound>(this));
    }
}

void SlotCtrl::ClearChildren(engine::GameObject& holder) {
    // The children are copied into a list first, since destroying one at once changes the
    // collection being walked.
    std::vector<engine::GameObject*> children;
    for (engine::Transform* child : holder.transform().children())
        children.push_back(&child->gameObject());
    for (engine::GameObject* child : children)
        engine::DestroyImmediate(child);
}

void SlotCtrl::Init(const engine::TemplateRef& defaultVisualTemplate, const engine::SpriteRef& podiumSprite,
                    const engine::SpriteRef& podiumActive) {
    if (podiumImg) {
        if (!podiumSprite) {
            podiumImg->SetColor({0, 0, 0, 0});
        } else {
            podiumImg->SetColor(kWhite);
            podiumImg->SetSprite(podiumSprite);
        }
    }
    podiumActiveSprite = podiumActive;
    if (defaultVisual) {
        // A placeholder from an earlier start of the same scene would otherwise stay beneath the new one.
        ClearChildren(*defaultVisual);
        defaultVisualCtrl = nullptr;
        if (defaultVisualTemplate)
            if (engine::GameObject* copy =
                    engine::Instantiate(*defaultVisualTemplate, &defaultVisual->transform()))
                defaultVisualCtrl = copy->GetComponent<ItemVisualCtrl>();
        if (defaultVisualCtrl) defaultVisualCtrl->SetColor(kPlaceholderGrey);
    }
    UpdateRect();
    PlayAnimDefault();
}

void SlotCtrl::PlayAnimDefault() {
    // A held item wins: only the placeholder is hidden. UnEquip therefore clears data_ before it
    // comes here, or the item's visual and buttons would stay.
    if (data_) {
        SetActive(defaultVisual, false);
        return;
    }
    isEmpty_ = true;
    if (soundBtn) soundBtn->gameObject().SetActive(false);
    // The remove button belongs to a muted item: an emptied slot has nothing left to remove.
    if (removeBtn) removeBtn->gameObject().SetActive(false);
    SetActive(activeVisual, false);
    SetActive(defaultVisual, true);
    if (defaultVisualCtrl) defaultVisualCtrl->SetColor(kPlaceholderGrey);
    if (singingVfx) singingVfx->gameObject().SetActive(false);
    SetActive(singingScaryVfx, false);
    SetActive(singingNormalVfx, false);
}

void SlotCtrl::Preview(bool active) {
    // A null override brings back the sprite that Init set.
    if (podiumImg) podiumImg->SetOverrideSprite(active ? podiumActiveSprite : nullptr);
    if (defaultVisualCtrl) defaultVisualCtrl->SetColor(active ? kWhite : kPlaceholderGrey);
}

void SlotCtrl::Equip(ItemInfo* item, bool playImmediate, std::function<void(SlotCtrl*)> finishSound) {
    if (!item) return;
    data_ = item;
    onFinishSound = std::move(finishSound);
    isEmpty_ = false;
    if (removeBtn) removeBtn->gameObject().SetActive(false);
    SetActive(defaultVisual, false);
    SetActive(activeVisual, true);
    // Stays null when the item has no prefab or the copy has no ItemVisualCtrl; PlaySound then
    // takes the item off again.
    equipedItem = nullptr;
    if (activeVisual) {
        ClearChildren(*activeVisual);
        if (item->prefab)
            if (engine::GameObject* copy = engine::Instantiate(*item->prefab, &activeVisual->transform()))
                equipedItem = copy->GetComponent<ItemVisualCtrl>();
    }
    if (equipedItem) equipedItem->RunAnimIdle();
    if (singingVfx && equipedItem) singingVfx->startColor = equipedItem->Color();
    soundEnable = true;
    // The sound is decoded now, as the item is put down, not on the frame a cycle starts it.
    item->SoundClip();
    if (playImmediate) PlaySound();
}

void SlotCtrl::ShowModeVfx(bool show) {
    // Both glows are set on every call, so a change of mode can't leave the other one lit, and
    // false darkens both.
    SetActive(singingScaryVfx, show && GameCtrl::CurrentMode == GameMode::Mode_2_Scary);
    SetActive(singingNormalVfx, show && GameCtrl::CurrentMode == GameMode::Mode_1);
}

void SlotCtrl::PlaySound(SoundStart start) {
    if (!data_ || !equipedItem) {
        UnEquip();
        return;
    }
    if (soundBtn) {
        soundBtn->gameObject().SetActive(true);
        soundBtn->SetState(soundEnable);
    }
    // A muted slot skips the animation and the effects but still starts its sound below, with 0 in
    // place of 1.
    if (soundEnable) {
        equipedItem->RunAnimPlaying();
        if (singingVfx) singingVfx->gameObject().SetActive(true);
        ShowModeVfx(true);
    }
    if (mySoundId >= 0) return;  // a running sound is never restarted
    SFX* sfx = SFX::Instance();
    if (!sfx) return;
    const bool wait = data_->waitForEndSound;
    std::function<void()> onEnd;
    if (wait) {
        // The sound may end after the slot is gone, so the callback holds a Ref and checks it
        // instead of using a bare pointer.
        engine::Ref<SlotCtrl> self(this);
        onEnd = [self] {
            if (self) self->OnSoundEnded();
        };
    }
    mySoundId = sfx->PlaySound(data_->SoundClip(), !wait, soundEnable ? 1.0f : 0.0f, &transform(),
                               std::move(onEnd), true, start);
}

void SlotCtrl::OnSoundEnded() {
    // Cleared before the callback: a PlaySound called from there would otherwise see a running
    // sound and return.
    mySoundId = -1;
    if (onFinishSound) onFinishSound(this);
}

void SlotCtrl::UnEquip() {
    if (!data_) return;
    ItemInfo* item = data_;
    api::analytics::Tracking::LogEvent("unequip_" + item->Id(), nullptr,
                                       api::analytics::Tracking::Service::AllExceptAppsFlyerAdjustFacebook);
    isEmpty_ = true;
    EventDispatcher::Instance()->Dispatch(GameEvents::OnItemUnEquip{.data = item});
    // The event above goes out while data_ is still set. From here on a second UnEquip returns at
    // once, and PlayAnimDefault takes its empty path.
    data_ = nullptr;
    if (podiumImg) podiumImg->SetOverrideSprite(nullptr);
    PlayAnimDefault();
    if (SFX* sfx = SFX::Instance()) sfx->StopSound(mySoundId);
    mySoundId = -1;
    // Called although the sound was cut short, so that whoever waits for this slot is told. By now
    // the slot is empty and has no sound id.
    if (onFinishSound) onFinishSound(this);
}

void SlotCtrl::OnClickSound() {
    soundEnable = !soundEnable;
    if (soundBtn) soundBtn->SetState(soundEnable);
    const bool on = soundBtn ? soundBtn->State() : soundEnable;
    if (on) {
        ResumeSound();
    } else {
        PauseSound();
    }
}

void SlotCtrl::PauseSound() {
    // Removal is offered while the slot is muted. mySoundId is kept, so that ResumeSound can go on
    // with the same sound.
    if (removeBtn) removeBtn->gameObject().SetActive(true);
    if (SFX* sfx = SFX::Instance()) sfx->PauseSound(mySoundId);
    if (equipedItem) equipedItem->PauseAnim();
    if (singingVfx) singingVfx->gameObject().SetActive(false);
    // Both mode effects go with the singing: a muted slot in either mode shows no singing.
    ShowModeVfx(false);
}

void SlotCtrl::ResumeSound() {
    if (removeBtn) removeBtn->gameObject().SetActive(false);
    if (SFX* sfx = SFX::Instance()) sfx->ResumeSound(mySoundId);
    if (equipedItem) equipedItem->ResumeAnim();
    if (singingVfx) singingVfx->gameObject().SetActive(true);
    ShowModeVfx(true);
}

}  // namespace vyn::tonkle
