#pragma once
// Makes the transform of interface objects. Until the interface layer has rectangles this is a
// plain transform; the interface layer replaces the definition.
#include <memory>

#include "engine/object/Transform.h"

namespace engine {
std::unique_ptr<Transform> MakeRectTransform();
}
