#include "engine/ui/RectTransformFactory.h"

namespace engine {
std::unique_ptr<Transform> MakeRectTransform() { return std::make_unique<Transform>(); }
}  // namespace engine
