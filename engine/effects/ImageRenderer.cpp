/*
 * Passes a renderer's material on to the Image beside it and reports that picture's bounds.
 */
#include "engine/effects/ImageRenderer.h"

#include "engine/world/GameObject.h"

namespace engine {

Image* ImageRenderer::image() const {
    return gameObject().GetComponent<Image>();
}

Bounds ImageRenderer::bounds() const {
    const Image* picture = image();
    const RectTransform* rect = picture ? picture->rectTransform() : nullptr;
    // Without an Image or its rectangle, the bounds shrink to a point at the object's position.
    if (!rect) return {transform().position(), {}};
    const Rect r = rect->worldRect();
    // Extents are half sizes: x 10 and width 4 give centre 12, extent 2.
    return {{r.x + r.width / 2, r.y + r.height / 2, transform().position().z},
            {r.width / 2, r.height / 2, 0}};
}

void ImageRenderer::OnMaterialChanged() {
    if (Image* picture = image()) picture->SetMaterial(sharedMaterial());
}

}  // namespace engine
