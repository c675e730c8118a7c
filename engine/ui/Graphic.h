#pragma once
// Drawable interface elements (images and texts), drawn with a material.
// A graphic with `raycastTarget` takes part in hit tests and blocks what lies below it.
// Main thread only.
#include <memory>
#include <string>

#include "engine/core/Math.h"
#include "engine/graphics/Material.h"
#include "engine/ui/RectTransform.h"
#include "engine/world/Component.h"
#include "engine/world/ComponentCasts.h"

namespace engine {

class Canvas;

class Graphic : public Component {
public:
    Color color() const { return color_; }
    void SetColor(Color value) { color_ = value; }
    // The colour's opacity alone, as fades animate it.
    float alpha() const { return color_.a; }
    void SetAlpha(float value) { color_.a = value; }

    bool raycastTarget() const { return raycastTarget_; }
    void SetRaycastTarget(bool value);

    const MaterialRef& material() const { return material_; }
    void SetMaterial(MaterialRef value) { material_ = std::move(value); }

    RectTransform* rectTransform() const {
        return ComponentCasts::Current().Cast<RectTransform>(&transform());
    }
    // The nearest canvas among the object and its ancestors.
    Canvas* canvas() const;

    // Hit test in screen pixels. A graphic is hit only inside its rectangle (an override may hit
    // less of it, never more): hit tests skip graphics whose rectangle lies elsewhere.
    virtual bool Raycast(Vector2 screenPoint) const;

private:
    Color color_ = Color::white();
    bool raycastTarget_ = true;
    MaterialRef material_;
};

}  // namespace engine
