/*
 * Builds object trees from templates; both functions named Instantiate here go through
 * Template::Build.
 */
#include "engine/world/Template.h"

namespace engine {

GameObject* Template::Build(Transform* parent) const {
    GameObject* root =
        GameObject::CreateWith(name_, makeRoot_ ? makeRoot_() : std::make_unique<Transform>(), parent);
    root->SetActive(false);
    root->transform().SetLocalPosition(position);
    root->transform().SetLocalScale(localScale);
    root->transform().SetLocalEulerAngles(eulerAngles);
    if (build_) build_(*root);
    // The builder may have destroyed the root, and so may code that activation runs; in both cases
    // the caller gets null.
    if (root->IsAlive()) root->SetActive(activeSelf);
    return root->IsAlive() ? root : nullptr;
}

GameObject* Instantiate(const Template& source, Transform* parent) {
    return source.Build(parent);
}

GameObject* Instantiate(const Template& source, Vector3 position, Vector3 eulerAngles, Transform* parent) {
    Template placed = source;
    // The copy is built inactive, so that the world position and angles are in place before the
    // source's own active state is applied.
    placed.activeSelf = false;
    GameObject* object = placed.Build(parent);
    if (!object) return nullptr;
    object->transform().SetPosition(position);
    object->transform().SetEulerAngles(eulerAngles);
    object->SetActive(source.activeSelf);
    return object;
}

}  // namespace engine
