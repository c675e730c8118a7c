#pragma once
// Makes the transform of interface objects: a RectTransform. Templates with an interface root call
// it through this declaration, so the object layer includes no interface header. Main thread only.
#include <memory>

#include "engine/object/Transform.h"

namespace engine {
std::unique_ptr<Transform> MakeRectTransform();
}
