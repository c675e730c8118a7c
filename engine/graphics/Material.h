#pragma once
// What pictures are drawn with: a shader choice, a tint multiplied into what is drawn, and named
// float properties, shared by the interface elements and renderers that use it.
// Main thread only.
#include <map>
#include <memory>
#include <string>

#include "engine/core/Math.h"

namespace engine {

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

}  // namespace engine
