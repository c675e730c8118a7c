#pragma once
// A stage slot (a podium): shows the grey placeholder while empty and the equipped item's
// character while full, plays the item's sound through the sound service (once per cycle for
// items that wait for the cycle's end, looping by itself for the others), and can be muted and,
// while muted, emptied. Main thread only.
#include <cstdint>
#include <functional>
#include <string>

#include "audio/SoundStart.h"
#include "engine/effects/ParticleSystem.h"
#include "engine/ui/Image.h"
#include "engine/world/GameObject.h"
#include "engine/world/Template.h"
#include "game/Catalogue.h"
#include "game/ItemVisualCtrl.h"
#include "ui/ButtonEffect.h"
#include "ui/UIComponent.h"

namespace vyn::tonkle {

class SlotCtrl : public UIComponent {
public:
    engine::Ref<ToggleEffect> soundBtn;
    engine::Ref<ButtonEffect> removeBtn;
    engine::Ref<engine::Image> podiumImg;
    engine::Ref<engine::GameObject> defaultVisual;
    engine::Ref<engine::GameObject> activeVisual;
    engine::Ref<engine::ParticleSystem> singingVfx;
    engine::Ref<engine::GameObject> singingScaryVfx;
    engine::Ref<engine::GameObject> singingNormalVfx;
    std::string singAnim = "animation";
    std::int32_t mySoundId = -1;
    engine::Ref<ItemVisualCtrl> equipedItem;
    std::function<void(SlotCtrl*)> onFinishSound;
    engine::SpriteRef podiumActiveSprite;
    bool soundEnable = true;
    engine::Color GrayColor{0.8f, 0.8f, 0.8f, 1};
    engine::Ref<ItemVisualCtrl> defaultVisualCtrl;

    bool IsEmpty() const { return isEmpty_; }
    ItemInfo* Data() const { return data_; }
    bool NeedWait() const { return data_ && data_->waitForEndSound; }
    float SoundLength() const { return data_ ? data_->SoundLength() : 0.0f; }

    void Init(const engine::TemplateRef& defaultVisualTemplate, const engine::SpriteRef& podiumSprite,
              const engine::SpriteRef& podiumActive);
    void Preview(bool active);
    void Equip(ItemInfo* item, bool playImmediate, std::function<void(SlotCtrl*)> finishSound);
    // Starts the item's sound unless it runs; a restart of the mix's cycle asks for OnCycle.
    void PlaySound(SoundStart start = SoundStart::WithFrame);
    void UnEquip();
    void OnClickSound();
    void PauseSound();
    void ResumeSound();
    void PlayAnimDefault();

protected:
    void Start() override;

private:
    void OnSoundEnded();
    void ShowModeVfx(bool show);
    static void ClearChildren(engine::GameObject& holder);

    bool isEmpty_ = true;
    ItemInfo* data_ = nullptr;
};

}  // namespace vyn::tonkle
