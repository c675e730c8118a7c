/*
 * Creates interface objects and sets their rectangles, then optionally puts a picture or a label
 * on them. Element, Anchored and Stretched differ only in the anchors they set, and Caption builds
 * on Element. The caller gets a plain pointer to an object or component already placed under the
 * given parent.
 */
#include "engine/ui/UiBuilders.h"

#include "engine/graphics/Sprites.h"

namespace engine {

// The cast is unchecked, so the object must have been created with a RectTransform, as the
// builders here do.
RectTransform& RectOf(GameObject* object) {
    return static_cast<RectTransform&>(object->transform());
}

GameObject* Element(const std::string& name, Transform* parent, Vector2 position, Vector2 size) {
    GameObject* object = GameObject::Create<RectTransform>(name, parent);
    RectOf(object).SetSizeDelta(size);
    RectOf(object).SetAnchoredPosition(position);
    return object;
}

GameObject* Anchored(const std::string& name, Transform* parent, Vector2 anchor, Vector2 position,
                     Vector2 size) {
    GameObject* object = GameObject::Create<RectTransform>(name, parent);
    // Both anchors are the same point, so the size delta is the element's full size, whatever the
    // parent's size.
    RectOf(object).SetAnchors(anchor, anchor);
    RectOf(object).SetAnchoredPosition(position);
    RectOf(object).SetSizeDelta(size);
    return object;
}

GameObject* Stretched(const std::string& name, Transform* parent) {
    GameObject* object = GameObject::Create<RectTransform>(name, parent);
    // With the anchors on opposite corners the size delta is added to the parent's size, so zero
    // matches it exactly.
    RectOf(object).SetAnchors({0, 0}, {1, 1});
    RectOf(object).SetSizeDelta({0, 0});
    RectOf(object).SetAnchoredPosition({0, 0});
    return object;
}

Image* Picture(GameObject* object, const std::string& sprite, Color color, bool raycast) {
    auto* image = object->AddComponent<Image>();
    if (!sprite.empty()) image->SetSprite(Sprites::Load(sprite));
    image->SetColor(color);
    image->SetRaycastTarget(raycast);
    return image;
}

Text* Caption(Transform* parent, const std::string& text, Vector2 position, Vector2 size,
              const CaptionStyle& style) {
    GameObject* object = Element("Label", parent, position, size);
    auto* label = object->AddComponent<Text>();
    label->SetText(text);
    label->SetFontSize(style.fontSize);
    label->SetColor(style.color);
    label->SetAlignment(TextAnchor::MiddleCenter);
    label->SetOutlineWidth(style.outlineWidth);
    label->SetOutlineColor(style.outlineColor);
    label->SetRaycastTarget(false);
    return label;
}

}  // namespace engine
