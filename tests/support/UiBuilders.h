#pragma once
// Builders of small interface trees for the tests of the interface layer and the screens.
#include <string>

#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/world/GameObject.h"

namespace ui_support {

inline engine::RectTransform& Rect(engine::GameObject* object) {
    return static_cast<engine::RectTransform&>(object->transform());
}

// A root canvas covering the 1080 x 1920 test screen at scale 1.
inline engine::GameObject* MakeCanvas(const std::string& name = "Canvas", int sortingOrder = 0) {
    engine::GameObject* object = engine::GameObject::Create<engine::RectTransform>(name);
    object->AddComponent<engine::Canvas>()->SetSortingOrder(sortingOrder);
    return object;
}

// An element centred at `position` (relative to the parent's centre) of the given size.
inline engine::GameObject* Element(const std::string& name, engine::Transform* parent,
                                   engine::Vector2 position, engine::Vector2 size) {
    engine::GameObject* object = engine::GameObject::Create<engine::RectTransform>(name, parent);
    Rect(object).SetSizeDelta(size);
    Rect(object).SetAnchoredPosition(position);
    return object;
}

inline engine::Image* Picture(const std::string& name, engine::Transform* parent, engine::Vector2 position,
                              engine::Vector2 size, engine::Color color = engine::Color::white()) {
    engine::Image* image = Element(name, parent, position, size)->AddComponent<engine::Image>();
    image->SetColor(color);
    return image;
}

}  // namespace ui_support
