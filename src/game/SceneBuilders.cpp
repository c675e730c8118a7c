/*
 * Creates interface objects and gives them their place. Element, Anchored and Stretched make an
 * object with a RectTransform under the given parent and differ in what they anchor it to; Picture
 * then adds an image to an object that already exists. The three creators reach the rect through
 * RectOf, which relies on the object carrying one.
 */
#include "game/SceneBuilders.h"

#include "engine/graphics/Sprites.h"

namespace vyn::tonkle {

engine::RectTransform& RectOf(engine::GameObject* object) {
    // An unchecked cast: a null pointer, or an object created without a RectTransform, gives
    // undefined behaviour here rather than an error.
    return static_cast<engine::RectTransform&>(object->transform());
}

engine::GameObject* Element(const std::string& name, engine::Transform* parent, engine::Vector2 position,
                            engine::Vector2 size) {
    engine::GameObject* object = engine::GameObject::Create<engine::RectTransform>(name, parent);
    RectOf(object).SetSizeDelta(size);
    RectOf(object).SetAnchoredPosition(position);
    return object;
}

engine::GameObject* Anchored(const std::string& name, engine::Transform* parent, engine::Vector2 anchor,
                             engine::Vector2 position, engine::Vector2 size) {
    engine::GameObject* object = engine::GameObject::Create<engine::RectTransform>(name, parent);
    RectOf(object).SetAnchors(anchor, anchor);
    RectOf(object).SetAnchoredPosition(position);
    RectOf(object).SetSizeDelta(size);
    return object;
}

engine::GameObject* Stretched(const std::string& name, engine::Transform* parent) {
    engine::GameObject* object = engine::GameObject::Create<engine::RectTransform>(name, parent);
    RectOf(object).SetAnchors({0, 0}, {1, 1});
    RectOf(object).SetSizeDelta({0, 0});
    RectOf(object).SetAnchoredPosition({0, 0});
    return object;
}

engine::Image* Picture(engine::GameObject* object, const std::string& sprite, engine::Color color,
                       bool raycast) {
    auto* image = object->AddComponent<engine::Image>();
    if (!sprite.empty()) image->SetSprite(engine::Sprites::Load(sprite));
    image->SetColor(color);
    image->SetRaycastTarget(raycast);
    return image;
}

}  // namespace vyn::tonkle
