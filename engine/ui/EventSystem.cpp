#include "engine/ui/EventSystem.h"

#include <cmath>

#include "engine/core/Engine.h"
#include "engine/ui/Canvas.h"
#include "engine/world/Find.h"

namespace engine {

namespace {
// The live components of type H on the nearest object, from `from` upwards, that has any.
template <class H>
GameObject* FindHandlerObject(GameObject* from) {
    for (GameObject* object = from; object;) {
        for (auto& component : object->components())
            if (component->isActiveAndEnabled() && dynamic_cast<H*>(component.get())) return object;
        Transform* parent = object->transform().parent();
        object = parent ? &parent->gameObject() : nullptr;
    }
    return nullptr;
}

template <class H, class Send>
void SendTo(GameObject* object, Send&& send) {
    if (!object) return;
    // A copy of the list: a handler may add or destroy components.
    std::vector<Ref<Component>> targets;
    for (auto& component : object->components())
        if (component->isActiveAndEnabled() && dynamic_cast<H*>(component.get()))
            targets.emplace_back(component.get());
    for (const Ref<Component>& target : targets)
        if (target && target->isActiveAndEnabled()) send(*dynamic_cast<H*>(target.get()));
}

float Distance(Vector2 a, Vector2 b) {
    return std::hypot(a.x - b.x, a.y - b.y);
}
}  // namespace

EventSystem* EventSystem::current() {
    return FindObjectOfType<EventSystem>();
}

std::vector<Graphic*> EventSystem::RaycastAll(Vector2 screenPoint) const {
    return targets_.AllHits(screenPoint);
}

bool EventSystem::IsPointerOverGameObject(int pointerId) const {
    auto found = pointers_.find(pointerId);
    return found != pointers_.end() && found->second.overElement;
}

GameObject* EventSystem::TopHit(Vector2 position) const {
    Graphic* hit = targets_.TopHit(position);
    return hit ? &hit->gameObject() : nullptr;
}

void EventSystem::Update() {
    Process(InputState::Current().touches());
}

void EventSystem::Process(const std::vector<Touch>& touches) {
    Canvas::ForceUpdateCanvases();
    for (const Touch& touch : touches) {
        switch (touch.phase) {
            case TouchPhase::Began:
                Press(touch.fingerId, touch.position);
                break;
            case TouchPhase::Moved:
                Move(touch.fingerId, touch.position);
                break;
            case TouchPhase::Stationary:
                break;
            case TouchPhase::Ended:
            case TouchPhase::Canceled:
                // Pressed and lifted within one frame: the press is seen here first.
                if (!pointers_.contains(touch.fingerId)) Press(touch.fingerId, touch.position);
                Release(touch.fingerId, touch.position, touch.phase == TouchPhase::Canceled);
                break;
        }
    }
}

void EventSystem::Press(int pointerId, Vector2 position) {
    GameObject* hit = TopHit(position);
    Pointer pointer;
    pointer.pressPosition = position;
    pointer.lastPosition = position;
    pointer.overElement = hit != nullptr;
    GameObject* downTarget = FindHandlerObject<IPointerDownHandler>(hit);
    GameObject* clickTarget = FindHandlerObject<IPointerClickHandler>(hit);
    pointer.press = downTarget ? downTarget : clickTarget;
    pointer.clickTarget = clickTarget;
    pointer.dragTarget = FindHandlerObject<IDragHandler>(hit);
    pointers_[pointerId] = pointer;

    const PointerEventData data{pointerId, position, position, {}};
    SendTo<IPointerDownHandler>(downTarget, [&](IPointerDownHandler& h) { h.OnPointerDown(data); });
}

void EventSystem::Move(int pointerId, Vector2 position) {
    auto found = pointers_.find(pointerId);
    if (found == pointers_.end()) return;
    Pointer& pointer = found->second;
    if (!pointer.dragging && pointer.dragTarget &&
        Distance(position, pointer.pressPosition) >= kDragThreshold)
        pointer.dragging = true;
    if (pointer.dragging && pointer.dragTarget) {
        const PointerEventData data{pointerId, position, pointer.pressPosition,
                                    position - pointer.lastPosition};
        SendTo<IDragHandler>(pointer.dragTarget.get(), [&](IDragHandler& h) { h.OnDrag(data); });
    }
    pointer.lastPosition = position;
}

void EventSystem::Release(int pointerId, Vector2 position, bool canceled) {
    auto found = pointers_.find(pointerId);
    if (found == pointers_.end()) return;
    const Pointer pointer = found->second;
    pointers_.erase(found);

    const PointerEventData data{pointerId, position, pointer.pressPosition, position - pointer.lastPosition};
    SendTo<IPointerUpHandler>(pointer.press.get(), [&](IPointerUpHandler& h) { h.OnPointerUp(data); });
    if (canceled || pointer.dragging || !pointer.clickTarget) return;
    GameObject* releasedOn = FindHandlerObject<IPointerClickHandler>(TopHit(position));
    if (releasedOn != pointer.clickTarget.get()) return;
    SendTo<IPointerClickHandler>(releasedOn, [&](IPointerClickHandler& h) { h.OnPointerClick(data); });
}

}  // namespace engine
