#pragma once
// Builders of the interface elements that the game's scenes are made of (screens laid out at the
// reference size of 1080 x 1920). Main thread only.
#include <string>

#include "engine/core/Math.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/world/GameObject.h"

namespace vyn::tonkle {

engine::RectTransform& RectOf(engine::GameObject* object);
// An element of `size` at `position` from its parent's centre.
engine::GameObject* Element(const std::string& name, engine::Transform* parent, engine::Vector2 position,
                            engine::Vector2 size);
// The same, anchored at `anchor` of its parent (0..1 on each axis) instead of the centre.
engine::GameObject* Anchored(const std::string& name, engine::Transform* parent, engine::Vector2 anchor,
                             engine::Vector2 position, engine::Vector2 size);
// An element that fills its parent.
engine::GameObject* Stretched(const std::string& name, engine::Transform* parent);
// A picture on `object` (the sprite at that resource path; none for a plain colour).
engine::Image* Picture(engine::GameObject* object, const std::string& sprite,
                       engine::Color color = engine::Color::white(), bool raycast = false);

}  // namespace vyn::tonkle
