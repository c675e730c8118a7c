#pragma once
// The interface's pointer input: each frame it reads the touches of engine::Input and sends
// pointer down, up, click and drag notifications to the components of the topmost element hit.
//
// A press goes to the nearest object (the element hit or an ancestor) that handles it; the
// release goes to that same object; a click is sent when the release lands on the object that
// would have taken a click at the press. A finger that moves past the drag threshold over a drag
// handler drags instead of clicking. One event system per scene (`current`).
// Main thread only.
#include <utility>
#include <vector>

#include "engine/core/Math.h"
#include "engine/input/Input.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RaycastTargets.h"
#include "engine/world/Component.h"
#include "engine/world/GameObject.h"

namespace engine {

struct PointerEventData {
    int pointerId = 0;
    Vector2 position;       // screen pixels
    Vector2 pressPosition;  // where the finger went down
    Vector2 delta;          // movement since the last notification (drags)
};

class IPointerDownHandler {
public:
    virtual ~IPointerDownHandler() = default;
    virtual void OnPointerDown(const PointerEventData& eventData) = 0;
};
class IPointerUpHandler {
public:
    virtual ~IPointerUpHandler() = default;
    virtual void OnPointerUp(const PointerEventData& eventData) = 0;
};
class IPointerClickHandler {
public:
    virtual ~IPointerClickHandler() = default;
    virtual void OnPointerClick(const PointerEventData& eventData) = 0;
};
class IDragHandler {
public:
    virtual ~IDragHandler() = default;
    virtual void OnDrag(const PointerEventData& eventData) = 0;
};

class EventSystem : public Component {
public:
    // Screen pixels a finger moves before a press over a drag handler becomes a drag.
    static constexpr float kDragThreshold = 10;

    // The event system of the loaded scenes, or none.
    static EventSystem* current();

    // The live ray-cast targets under the point, topmost first (a graphic that a RectMask2D clips
    // is hit only inside the mask).
    std::vector<Graphic*> RaycastAll(Vector2 screenPoint) const;
    // Whether the finger is down on an interface element.
    bool IsPointerOverGameObject(int pointerId) const;

    // The input of one frame; Update calls it with the engine's touches.
    void Process(const std::vector<Touch>& touches);

protected:
    void Update() override;
    void OnDisable() override { pointers_.clear(); }

private:
    struct Pointer {
        Ref<GameObject> press;  // the object that took the down notification (or would take the click)
        Ref<GameObject> clickTarget;
        Ref<GameObject> dragTarget;
        Vector2 pressPosition;
        Vector2 lastPosition;
        bool dragging = false;
        bool overElement = false;
    };

    void Press(int pointerId, Vector2 position);
    void Move(int pointerId, Vector2 position);
    void Release(int pointerId, Vector2 position, bool canceled);
    GameObject* TopHit(Vector2 position) const;
    const Pointer* FindPointer(int pointerId) const;
    Pointer* FindPointer(int pointerId);

    // The fingers down, by id; a handful at most.
    std::vector<std::pair<int, Pointer>> pointers_;
    // Kept between hit tests; it dies with the world that its event system lives in.
    mutable RaycastTargets targets_;
};

}  // namespace engine
