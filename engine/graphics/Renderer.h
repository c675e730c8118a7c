#pragma once
// Scene objects seen through the camera: a renderer draws something at its object and reports
// its world bounds; a box collider is the area that takes touches. Both work in the x/y plane.
// Main thread only.
#include <memory>

#include "engine/core/Math.h"
#include "engine/graphics/Material.h"
#include "engine/graphics/Sprite.h"
#include "engine/world/Component.h"

namespace engine {

struct Bounds {
    Vector3 center;
    Vector3 extents;  // half the size
    Vector3 min() const { return center - extents; }
    Vector3 max() const { return center + extents; }
};

class Renderer : public Component {
public:
    int sortingOrder() const { return sortingOrder_; }
    void SetSortingOrder(int value) { sortingOrder_ = value; }

    // The material shared with other renderers, and this renderer's own copy, made on first use.
    const MaterialRef& sharedMaterial() const { return sharedMaterial_; }
    void SetSharedMaterial(MaterialRef value);
    const MaterialRef& material();

    // Carried for renderers of lit scenes; the 2D renderer draws no shadows.
    bool receiveShadows = true;

    virtual Bounds bounds() const = 0;

protected:
    // Called when the material in use changes (a new shared one, or the own copy made).
    virtual void OnMaterialChanged() {}

private:
    int sortingOrder_ = 0;
    MaterialRef sharedMaterial_;
    bool ownMaterial_ = false;
};

// A picture in the scene, `size` world units large before the object's scale.
class SpriteRenderer : public Renderer {
public:
    SpriteRef sprite;
    Color color = Color::white();
    Vector2 size{1, 1};

    Bounds bounds() const override;

protected:
    // Kept in a live list: the renderer draws every live one each frame.
    void OnEnable() override;
    void OnDisable() override;
};

class BoxCollider : public Component {
public:
    Vector2 center;
    Vector2 size{1, 1};

    bool ContainsWorldPoint(Vector2 world) const;
};

}  // namespace engine
