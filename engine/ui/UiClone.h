#pragma once
// Copies an interface element tree: names, active flags, rectangles and the engine's interface
// components (canvas, image, text, button). Script components and click listeners are not
// copied: the copy looks like the source and takes clicks of its own.
// Main thread only.
#include "engine/world/GameObject.h"

namespace engine {

// The copy is placed under `parent` with the source's local values.
GameObject* CloneUi(const GameObject& source, Transform* parent);

}  // namespace engine
