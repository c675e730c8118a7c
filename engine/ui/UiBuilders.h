#pragma once
// Builders of interface elements, for the screens and templates that code makes: placed
// rectangles, stretched ones, pictures by resource path. Main thread only.
#include <string>

#include "engine/core/Math.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/world/GameObject.h"

namespace engine {

RectTransform& RectOf(GameObject* object);
// An element of `size` at `position` from its parent's centre.
GameObject* Element(const std::string& name, Transform* parent, Vector2 position, Vector2 size);
// The same, anchored at `anchor` of its parent (0..1 on each axis) instead of the centre.
GameObject* Anchored(const std::string& name, Transform* parent, Vector2 anchor, Vector2 position,
                     Vector2 size);
// An element that fills its parent.
GameObject* Stretched(const std::string& name, Transform* parent);
// A picture on `object` (the sprite at that resource path; none for a plain colour).
Image* Picture(GameObject* object, const std::string& sprite, Color color = Color::white(),
               bool raycast = false);

// A centred, outlined caption of `fontSize` in a box of `size` at `position`, which lets touches
// through.
struct CaptionStyle {
    int fontSize = 32;
    Color color = Color::white();
    float outlineWidth = 2;
    Color outlineColor = Color::black();
};
Text* Caption(Transform* parent, const std::string& text, Vector2 position, Vector2 size,
              const CaptionStyle& style);

}  // namespace engine
