/*
 * Manages which material a renderer uses and tests areas in the x/y plane. Enabled sprite
 * renderers are held in a live list.
 */
#include "engine/graphics/Renderer.h"

#include <cmath>

#include "engine/world/LiveSet.h"
#include "engine/world/Transform.h"

namespace engine {

void Renderer::SetSharedMaterial(MaterialRef value) {
    sharedMaterial_ = std::move(value);
    // The next material() call will copy the new material afresh.
    ownMaterial_ = false;
    OnMaterialChanged();
}

const MaterialRef& Renderer::material() {
    if (!ownMaterial_) {
        // The copy replaces the shared pointer, so sharedMaterial() returns it too from here on.
        sharedMaterial_ =
            sharedMaterial_ ? std::make_shared<Material>(*sharedMaterial_) : std::make_shared<Material>();
        ownMaterial_ = true;
        OnMaterialChanged();
    }
    return sharedMaterial_;
}

Bounds SpriteRenderer::bounds() const {
    const Vector3 scale = transform().lossyScale();
    // abs keeps extents positive for mirrored objects: size 2 at scale -3 gives 3.
    return {transform().position(), {std::abs(size.x * scale.x) / 2, std::abs(size.y * scale.y) / 2, 0}};
}

bool BoxCollider::ContainsWorldPoint(Vector2 world) const {
    // Testing in local space takes the object's transform into account; edges count as inside.
    const Vector3 local = transform().InverseTransformPoint({world.x, world.y, 0});
    return std::abs(local.x - center.x) <= size.x / 2 && std::abs(local.y - center.y) <= size.y / 2;
}

void SpriteRenderer::OnEnable() {
    LiveSet<SpriteRenderer>::Add(this);
}
void SpriteRenderer::OnDisable() {
    LiveSet<SpriteRenderer>::Remove(this);
}

}  // namespace engine
