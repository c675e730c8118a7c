#pragma once
// Drawable interface elements (images and texts) and the materials they are drawn with.
// A graphic with `raycastTarget` takes part in hit tests and blocks what lies below it.
// Main thread only.
#include <map>
#include <memory>
#include <string>

#include "engine/core/Math.h"
#include "engine/object/Component.h"
#include "engine/ui/RectTransform.h"

namespace engine {

class Canvas;

enum class Shader { Default, Greyscale };

// A shader choice, a tint multiplied into what is drawn, and named float properties, shared by
// the elements that use it.
class Material {
public:
    explicit Material(Shader shader = Shader::Default, std::string name = {})
        : shader_(shader), name_(std::move(name)) {}

    Shader shader() const { return shader_; }
    const std::string& name() const { return name_; }
    Color color() const { return color_; }
    void SetColor(Color value) { color_ = value; }
    bool HasProperty(const std::string& property) const { return floats_.contains(property); }
    float GetFloat(const std::string& property) const;  // 0 when not set
    void SetFloat(const std::string& property, float value) { floats_[property] = value; }

private:
    Shader shader_;
    std::string name_;
    Color color_ = Color::white();
    std::map<std::string, float> floats_;
};

using MaterialRef = std::shared_ptr<Material>;

class Graphic : public Component {
public:
    Color color() const { return color_; }
    void SetColor(Color value) { color_ = value; }
    // The colour's opacity alone, as fades animate it.
    float alpha() const { return color_.a; }
    void SetAlpha(float value) { color_.a = value; }

    bool raycastTarget() const { return raycastTarget_; }
    void SetRaycastTarget(bool value) { raycastTarget_ = value; }

    const MaterialRef& material() const { return material_; }
    void SetMaterial(MaterialRef value) { material_ = std::move(value); }

    RectTransform* rectTransform() const { return dynamic_cast<RectTransform*>(&transform()); }
    // The nearest canvas among the object and its ancestors.
    Canvas* canvas() const;

    // Hit test in screen pixels.
    virtual bool Raycast(Vector2 screenPoint) const;

private:
    Color color_ = Color::white();
    bool raycastTarget_ = true;
    MaterialRef material_;
};

}  // namespace engine
