#pragma once
// The renderer of an interface picture: gives the Image on the same object a renderer's material,
// so that characters drawn on the interface are tinted and shaded like scene renderers (their own
// material copy, its colour multiplied into the picture). Main thread only.
#include "engine/graphics/Renderer.h"
#include "engine/ui/Image.h"

namespace engine {

class ImageRenderer : public Renderer {
public:
    Image* image() const;
    // The picture's world rectangle.
    Bounds bounds() const override;

protected:
    void Awake() override { OnMaterialChanged(); }
    void OnMaterialChanged() override;
};

}  // namespace engine
