#include "engine/ui/Graphic.h"

#include "engine/ui/Canvas.h"
#include "engine/world/GameObject.h"

namespace engine {

Canvas* Graphic::canvas() const {
    for (Transform* t = &transform(); t; t = t->parent())
        if (auto* c = t->gameObject().GetComponent<Canvas>()) return c;
    return nullptr;
}

bool Graphic::Raycast(Vector2 screenPoint) const {
    const RectTransform* rect = rectTransform();
    return rect && rect->ContainsWorldPoint(screenPoint);
}

}  // namespace engine
