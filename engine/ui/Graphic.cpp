/*
 * Finds a graphic's canvas by climbing from its own object, and hit tests its whole rectangle;
 * without a RectTransform it is never hit.
 */
#include "engine/ui/Graphic.h"

#include "engine/ui/Canvas.h"
#include "engine/world/GameObject.h"
#include "engine/world/World.h"

namespace engine {

Canvas* Graphic::canvas() const {
    for (Transform* t = &transform(); t; t = t->parent())
        if (auto* c = t->gameObject().GetComponent<Canvas>()) return c;
    return nullptr;
}

void Graphic::SetRaycastTarget(bool value) {
    if (value == raycastTarget_) return;
    raycastTarget_ = value;
    // Reported only on a real change, so repeated identical calls stay cheap.
    World::Current().NoteHierarchyChange();
}

bool Graphic::Raycast(Vector2 screenPoint) const {
    const RectTransform* rect = transform().asRect();
    return rect && rect->ContainsWorldPoint(screenPoint);
}

}  // namespace engine
