#pragma once
// A tray icon of one item: dragged onto a stage slot (it only announces the drag; the mix
// controller decides where the item lands), greyed while its item stands on a slot, and asking
// for a rewarded advertisement while its item is locked. Main thread only.
#include "engine/core/Math.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Image.h"
#include "engine/world/GameObject.h"
#include "game/Catalogue.h"
#include "game/GameEvents.h"
#include "ui/UIComponent.h"

namespace vyn::tonkle {

class ItemIconCtrl : public UIComponent,
                     public engine::IPointerDownHandler,
                     public engine::IPointerUpHandler {
public:
    engine::Ref<engine::Image> icon;
    engine::Ref<engine::GameObject> disableMask;
    engine::Ref<engine::GameObject> adsMask;
    engine::MaterialRef grayscaleUI;

    void Init(ItemInfo* item);
    ItemInfo* Data() const { return data; }
    bool Dragging() const { return dragging; }
    bool Equiped() const { return equiped; }
    bool Locked() const { return locked; }
    void Equip();
    void SetState(bool enable);

    void OnPointerDown(const engine::PointerEventData& eventData) override;
    void OnPointerUp(const engine::PointerEventData& eventData) override;
    void OnItemUnEquip(const GameEvents::OnItemUnEquip& e);

protected:
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

private:
    // Where touch 0 points, at the depth the icon stood when the drag began.
    engine::Vector3 DragTarget() const;
    void MoveTo(engine::Vector3 target);
    void Release();
    void OnUnlocked();

    ItemInfo* data = nullptr;
    bool dragging = false;
    bool equiped = false;
    engine::Vector3 originPos;
    bool locked = true;
};

}  // namespace vyn::tonkle
