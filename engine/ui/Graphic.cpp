#include "engine/ui/Graphic.h"

#include "engine/ui/Canvas.h"
#include "engine/world/GameObject.h"

namespace engine {

float Material::GetFloat(const std::string& property) const {
    auto found = floats_.find(property);
    return found == floats_.end() ? 0.0f : found->second;
}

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
