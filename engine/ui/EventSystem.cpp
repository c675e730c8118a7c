/*
 * Turns the frame's touches into handler calls, with one record per held finger as the shared
 * state. A press hit tests the screen, picks the handler objects and stores them; moves read that
 * record to start and feed a drag; the release removes it and decides whether a click follows.
 * Handlers may change components or disable this system in the middle of a call, so records are
 * written or removed before notifications go out, and looked up again where they are needed
 * afterwards.
 */
#include "engine/ui/EventSystem.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "engine/core/Engine.h"
#include "engine/ui/Canvas.h"
#include "engine/world/ComponentCasts.h"
#include "engine/world/Find.h"

namespace engine {

namespace {
// The nearest objects, from the element hit upwards, with live components of each kind of handler.
struct Handlers {
    GameObject* down = nullptr;
    GameObject* click = nullptr;
    GameObject* drag = nullptr;
};

Handlers FindHandlers(GameObject* from, ComponentCasts& casts) {
    Handlers found;
    // Each kind is searched for separately, so a press on a label inside a button inside a scroll
    // area can find the click on the button and the drag on the area. The climb ends once all
    // three are found or the root is passed.
    for (GameObject* object = from; object && !(found.down && found.click && found.drag);) {
        for (auto& component : object->components()) {
            if (!component->isActiveAndEnabled()) continue;
            Component* c = component.get();
            if (!found.down && casts.Cast<IPointerDownHandler>(c)) found.down = object;
            if (!found.click && casts.Cast<IPointerClickHandler>(c)) found.click = object;
            if (!found.drag && casts.Cast<IDragHandler>(c)) found.drag = object;
        }
        Transform* parent = object->transform().parent();
        object = parent ? &parent->gameObject() : nullptr;
    }
    return found;
}

// The live components of type H on the nearest object, from `from` upwards, that has any.
template <class H>
GameObject* FindHandlerObject(GameObject* from, ComponentCasts& casts) {
    for (GameObject* object = from; object;) {
        for (auto& component : object->components())
            if (component->isActiveAndEnabled() && casts.Cast<H>(component.get())) return object;
        Transform* parent = object->transform().parent();
        object = parent ? &parent->gameObject() : nullptr;
    }
    return nullptr;
}

// Calls every live component of type H on this one object, without climbing to its parents. A null
// object, or one without such components, receives nothing.
template <class H, class Send>
void SendTo(GameObject* object, ComponentCasts& casts, Send&& send) {
    if (!object) return;
    Component* first = nullptr;
    size_t count = 0;
    for (auto& component : object->components()) {
        if (!component->isActiveAndEnabled() || !casts.Cast<H>(component.get())) continue;
        if (!first) first = component.get();
        ++count;
    }
    // With a single receiver nothing is iterated after the call, so the list and its allocation
    // can be skipped.
    if (count == 1) {
        send(*casts.Cast<H>(first));
        return;
    }
    // A copy of the list: a handler may add or destroy components.
    std::vector<Ref<Component>> targets;
    for (auto& component : object->components())
        if (component->isActiveAndEnabled() && casts.Cast<H>(component.get()))
            targets.emplace_back(component.get());
    // Checked again just before each call, since an earlier handler may have destroyed or disabled
    // this one.
    for (const Ref<Component>& target : targets)
        if (target && target->isActiveAndEnabled()) send(*casts.Cast<H>(target.get()));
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

// Answers from the press: overElement is not refreshed as the finger moves, and an id that is not
// held gives false.
bool EventSystem::IsPointerOverGameObject(int pointerId) const {
    const Pointer* pointer = FindPointer(pointerId);
    return pointer && pointer->overElement;
}

const EventSystem::Pointer* EventSystem::FindPointer(int pointerId) const {
    for (const auto& [id, pointer] : pointers_)
        if (id == pointerId) return &pointer;
    return nullptr;
}

EventSystem::Pointer* EventSystem::FindPointer(int pointerId) {
    for (auto& [id, pointer] : pointers_)
        if (id == pointerId) return &pointer;
    return nullptr;
}

GameObject* EventSystem::TopHit(Vector2 position) const {
    Graphic* hit = targets_.TopHit(position);
    return hit ? &hit->gameObject() : nullptr;
}

void EventSystem::Update() {
    Process(InputState::Current().touches());
}

void EventSystem::Process(const std::vector<Touch>& touches) {
    // Must come before any hit test, so that touches are compared with this frame's rectangles.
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
                if (!FindPointer(touch.fingerId)) Press(touch.fingerId, touch.position);
                // Runs after the late press above, so a quick tap still gets its down, up and
                // click in that order.
                Release(touch.fingerId, touch.position, touch.phase == TouchPhase::Canceled);
                break;
        }
    }
}

void EventSystem::Press(int pointerId, Vector2 position) {
    ComponentCasts& casts = ComponentCasts::Current();
    GameObject* hit = TopHit(position);
    const Handlers handlers = FindHandlers(hit, casts);
    Pointer pointer;
    pointer.pressPosition = position;
    pointer.lastPosition = position;
    pointer.overElement = hit != nullptr;
    // Without a down handler the click object stands in, so it can still receive the up
    // notification if it handles one.
    pointer.press = handlers.down ? handlers.down : handlers.click;
    pointer.clickTarget = handlers.click;
    pointer.dragTarget = handlers.drag;
    // A second press with an id still held overwrites the old record, which keeps ids unique in
    // the list.
    if (Pointer* held = FindPointer(pointerId)) {
        *held = std::move(pointer);
    } else {
        pointers_.emplace_back(pointerId, std::move(pointer));
    }

    const PointerEventData data{pointerId, position, position, {}};
    // Sent last, from local copies, because the handler may disable the system and clear the
    // record just stored.
    SendTo<IPointerDownHandler>(handlers.down, casts, [&](IPointerDownHandler& h) { h.OnPointerDown(data); });
}

void EventSystem::Move(int pointerId, Vector2 position) {
    Pointer* pointer = FindPointer(pointerId);
    if (!pointer) return;
    // Measured from the press point, not the last position, so slow movement adds up. Once set,
    // dragging stays on even if the finger returns, which rules out a click.
    if (!pointer->dragging && pointer->dragTarget &&
        Distance(position, pointer->pressPosition) >= kDragThreshold)
        pointer->dragging = true;
    if (pointer->dragging && pointer->dragTarget) {
        // The delta covers only the latest move. Pressed at x = 0 and moved to 6 and then 12, the
        // finger starts dragging at 12 with a delta of 6.
        const PointerEventData data{pointerId, position, pointer->pressPosition,
                                    position - pointer->lastPosition};
        SendTo<IDragHandler>(pointer->dragTarget.get(), ComponentCasts::Current(),
                             [&](IDragHandler& h) { h.OnDrag(data); });
        // A drag handler may have disabled the event system, which forgets its pointers.
        pointer = FindPointer(pointerId);
        if (!pointer) return;
    }
    pointer->lastPosition = position;
}

void EventSystem::Release(int pointerId, Vector2 position, bool canceled) {
    auto found = std::find_if(pointers_.begin(), pointers_.end(),
                              [&](const auto& entry) { return entry.first == pointerId; });
    if (found == pointers_.end()) return;
    // Taken out of the list before any handler runs, so a handler that clears the pointers cannot
    // invalidate it, and the finger already counts as lifted.
    const Pointer pointer = std::move(found->second);
    pointers_.erase(found);

    ComponentCasts& casts = ComponentCasts::Current();
    const PointerEventData data{pointerId, position, pointer.pressPosition, position - pointer.lastPosition};
    // Sent for canceled touches and finished drags as well, so a pressed look can be undone.
    SendTo<IPointerUpHandler>(pointer.press.get(), casts, [&](IPointerUpHandler& h) { h.OnPointerUp(data); });
    if (canceled || pointer.dragging || !pointer.clickTarget) return;
    // Searched afresh at the release point after the up handler has run. Lifting over another
    // child of the same button still resolves to that button and clicks; lifting elsewhere does
    // not.
    GameObject* releasedOn = FindHandlerObject<IPointerClickHandler>(TopHit(position), casts);
    if (releasedOn != pointer.clickTarget.get()) return;
    SendTo<IPointerClickHandler>(releasedOn, casts, [&](IPointerClickHandler& h) { h.OnPointerClick(data); });
}

}  // namespace engine
