/*
 * Builds a fresh RectTransform and returns it as a plain Transform.
 */
#include "engine/ui/RectTransformFactory.h"

#include "engine/ui/RectTransform.h"

namespace engine {
std::unique_ptr<Transform> MakeRectTransform() {
    return std::make_unique<RectTransform>();
}
}  // namespace engine
