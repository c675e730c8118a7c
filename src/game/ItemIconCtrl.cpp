/*
 * Runs a drag from pointer down to pointer up: down stores the resting position and announces the
 * start, Update chases touch 0 with short tweens, and up announces the release and sends the icon
 * back. The icon returns whether or not a slot took its item. Equip greys it and blocks further
 * drags until an un-equip event names the same record. A locked item does not drag; letting go of
 * it asks for a rewarded video instead.
 */
#include "game/ItemIconCtrl.h"

#include "ads/AdsManager.h"
#include "analytics/Tracking.h"
#include "core/data/UserData.h"
#include "core/events/EventListeners.h"
#include "engine/graphics/Camera.h"
#include "engine/tween/Tween.h"
#include "game/InputCtrl.h"

namespace vyn::tonkle {

namespace {
constexpr float kFollowSeconds = 0.1f;
}

void ItemIconCtrl::Init(ItemInfo* item) {
    data = item;
    if (icon && item) icon->SetSprite(item->icon);
    equiped = false;
    locked = item && item->IsLocked();
    if (adsMask) adsMask->SetActive(locked);
}

void ItemIconCtrl::Equip() {
    equiped = true;
    SetState(false);
}

void ItemIconCtrl::SetState(bool enable) {
    if (icon) icon->SetMaterial(enable ? nullptr : grayscaleUI);
    if (disableMask) disableMask->SetActive(!enable);
    // Kept as the inverse of enable, so SetState(true) is also what makes the icon draggable
    // again.
    equiped = !enable;
}

void ItemIconCtrl::OnEnable() {
    EventDispatcherExtension::AddListener<GameEvents::OnItemUnEquip>(
        this, Listen<&ItemIconCtrl::OnItemUnEquip>(this), true);
}

void ItemIconCtrl::OnDisable() {
    // Stops a move still in progress from driving the transform of a disabled icon.
    engine::Tweens::Kill(&transform());
}

void ItemIconCtrl::OnItemUnEquip(const GameEvents::OnItemUnEquip& e) {
    // Without the test of data, an icon with no item would match an event whose record is null.
    if (data && e.data == data) SetState(true);
}

engine::Vector3 ItemIconCtrl::DragTarget() const {
    engine::Camera* camera = engine::Camera::main();
    if (!camera) return InputCtrl::TouchPosition(0, originPos.z);
    // ScreenToWorldPoint takes z as the distance from the camera. With the icon at z = 0 and a
    // camera at z = -10 looking along z, depth is 10, which lands back on the icon's plane.
    const float depth = originPos.z - camera->transform().position().z;
    return camera->ScreenToWorldPoint(InputCtrl::TouchPosition(0, depth));
}

void ItemIconCtrl::MoveTo(engine::Vector3 target) {
    // Update calls this every frame of a drag, so the previous tween must go first, or several
    // would pull towards different points.
    engine::Tweens::Kill(&transform());
    engine::Tweens::Move(transform(), target, kFollowSeconds);
}

void ItemIconCtrl::OnPointerDown(const engine::PointerEventData& eventData) {
    (void)eventData;
    if (dragging || equiped || !data || data->IsLocked()) return;
    dragging = true;
    // Must be stored before the first MoveTo: DragTarget takes its depth from it and Release
    // returns the icon to it.
    originPos = transform().position();
    EventDispatcher::Instance()->Dispatch(GameEvents::OnItemDragStart{.icon = this});
    if (icon) icon->SetColor({0.98f, 0.98f, 0.98f, 1});
    // The last sibling is drawn on top, so the dragged icon passes over its neighbours.
    transform().SetAsLastSibling();
    MoveTo(DragTarget());
}

void ItemIconCtrl::Update() {
    if (!dragging || equiped) return;
    MoveTo(DragTarget());
}

void ItemIconCtrl::OnPointerUp(const engine::PointerEventData& eventData) {
    (void)eventData;
    if (data && data->IsLocked()) {
        // The reward callback runs later, so it tests a Ref instead of trusting this to be alive.
        engine::Ref<ItemIconCtrl> self(this);
        if (auto* ads = api::ads::AdsManager::Instance())
            ads->ShowRewardVideo(
                data->Id(),
                [self] {
                    if (self) self->OnUnlocked();
                },
                nullptr, true);
        return;
    }
    if (dragging && !equiped) Release();
}

void ItemIconCtrl::Release() {
    // Cleared before the event, so listeners already see the drag as over and Update stops chasing
    // the touch.
    dragging = false;
    EventDispatcher::Instance()->Dispatch(GameEvents::OnItemDragRelease{.icon = this});
    MoveTo(originPos);
    if (icon) icon->SetColor({1, 1, 1, 1});
}

void ItemIconCtrl::OnUnlocked() {
    locked = false;
    if (adsMask) adsMask->SetActive(false);
    if (!data) return;
    // The pointer handlers ask the record, not the locked field, so the icon can be dragged only
    // once this is done.
    data->Unlock();
    api::analytics::Tracking::LogEvent("unlocked_" + data->Id(), nullptr,
                                       api::analytics::Tracking::Service::AllExceptAppsFlyerAdjustFacebook);
}

}  // namespace vyn::tonkle
