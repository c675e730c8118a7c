/*
 * Stores local values and works out world ones on demand by walking up the parents; no world value
 * is cached here. A point is scaled, rotated about z and then moved at each level going up, and
 * the inverse undoes this from the topmost parent down. Changes are reported to the world's
 * version counters, and the OnTransformChanged hook tells derived transforms. Parent and child
 * links are plain pointers, so both sides have to be changed together.
 */
#include "engine/world/Transform.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/world/GameObject.h"
#include "engine/world/SceneManager.h"
#include "engine/world/World.h"

namespace engine {

namespace {
// Positive angles turn x towards y: (1, 0) by 90 degrees gives about (0, 1). The early return
// keeps unrotated values exact and spares the sine and cosine.
Vector3 RotateZ(Vector3 v, float degrees) {
    if (degrees == 0) return v;
    const float radians = degrees * std::numbers::pi_v<float> / 180.0f;
    const float c = std::cos(radians), s = std::sin(radians);
    return {v.x * c - v.y * s, v.x * s + v.y * c, v.z};
}
// An axis scaled to zero cannot be undone; 0 stands in for the infinity or NaN that the division
// would give.
float SafeDivide(float a, float b) {
    return b == 0 ? 0 : a / b;
}
}  // namespace

// Names this transform, so that caches can refresh its subtree alone; the form without an argument
// cuts the log and makes them start afresh.
void Transform::NoteLayoutChange() {
    World::Current().NoteLayoutChange(*this);
}

// A value that does not change moves nothing: root canvases set theirs every frame.
void Transform::SetLocalPosition(Vector3 p) {
    if (p != localPosition_) NoteLayoutChange();
    localPosition_ = p;
    // The hook runs even when the value is the same; only the world's counter is spared.
    OnTransformChanged();
}
void Transform::SetLocalScale(Vector3 s) {
    if (s != localScale_) NoteLayoutChange();
    localScale_ = s;
    OnTransformChanged();
}
void Transform::SetLocalEulerAngles(Vector3 e) {
    if (e != localEuler_) NoteLayoutChange();
    localEuler_ = e;
    OnTransformChanged();
}

// A root answers 0, whatever its place among the other roots. For a child this is a linear search.
int Transform::GetSiblingIndex() const {
    if (!parent_) return 0;
    auto& siblings = parent_->children_;
    return static_cast<int>(std::find(siblings.begin(), siblings.end(), this) - siblings.begin());
}

// The index counts places after this child is taken out: with children A, B, C, moving A to 1
// gives B, A, C. Values out of range are clamped, which SetAsLastSibling relies on when it passes
// the full child count.
void Transform::SetSiblingIndex(int index) {
    if (!parent_) return;
    auto& siblings = parent_->children_;
    siblings.erase(std::find(siblings.begin(), siblings.end(), this));
    index = std::clamp(index, 0, static_cast<int>(siblings.size()));
    siblings.insert(siblings.begin() + index, this);
    World::Current().NoteHierarchyChange();
    parent_->OnTransformChanged();
}

void Transform::SetAsLastSibling() {
    SetSiblingIndex(parent_ ? static_cast<int>(parent_->children_.size()) : 0);
}
void Transform::SetAsFirstSibling() {
    SetSiblingIndex(0);
}

bool Transform::IsChildOf(const Transform& other) const {
    for (const Transform* t = this; t; t = t->parent_)
        if (t == &other) return true;
    return false;
}

void Transform::DetachFromParent() {
    if (!parent_) return;
    auto& siblings = parent_->children_;
    siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
    World& world = World::Current();
    world.NoteHierarchyChange();
    world.NoteLayoutChange();
    // Told after the child has left the list, so that a hook on the old parent sees only the
    // children that remain.
    parent_->OnTransformChanged();
    parent_ = nullptr;
}

void Transform::SetParent(Transform* parent, bool worldPositionStays) {
    if (parent == parent_) return;
    if (parent && parent->IsChildOf(*this)) return;  // would make a cycle
    // A subtree that is being destroyed keeps its shape, so that a destroy hook that moves an
    // object (back into a pool, say) neither saves a dying object nor leaves one behind.
    if (gameObject().destroying() || (parent && parent->gameObject().destroying())) return;
    // World values are read before detaching, because they are composed through the old parent.
    const Vector3 worldPosition = position();
    const Vector3 worldEuler = eulerAngles();
    const Vector3 worldScale = lossyScale();
    DetachFromParent();
    parent_ = parent;
    World& world = World::Current();
    world.NoteHierarchyChange();
    world.NoteLayoutChange();
    GameObject& object = gameObject();
    if (parent) {
        parent->children_.push_back(this);
        // The object follows its new parent into that parent's scene; without a parent it is not
        // moved to another.
        object.MoveToScene(parent->gameObject().scene());
    }
    if (worldPositionStays) {
        const Vector3 parentScale = parent ? parent->lossyScale() : Vector3::one();
        const Vector3 parentEuler = parent ? parent->eulerAngles() : Vector3{};
        // Scale and angles are undone axis by axis: world scale 3 under a parent scale of 2
        // becomes 1.5, and 90 degrees under 30 becomes 60. When the world position need not stay,
        // the local values are kept and the object moves with its new parent.
        localScale_ = {SafeDivide(worldScale.x, parentScale.x), SafeDivide(worldScale.y, parentScale.y),
                       SafeDivide(worldScale.z, parentScale.z)};
        localEuler_ = worldEuler - parentEuler;
        localPosition_ = parent ? parent->InverseTransformPoint(worldPosition) : worldPosition;
    }
    OnTransformChanged();
    // The new parent's active state may differ from the old one's. This comes last, when links and
    // placement are final.
    object.RefreshActiveInHierarchy();
}

// With scale 2, angle 90 and position (5, 0), the local point (1, 0) becomes (2, 0), then (0, 2),
// then (5, 2).
Vector3 Transform::TransformPoint(Vector3 local) const {
    const Vector3 inParent = RotateZ(local.Scaled(localScale_), localEuler_.z) + localPosition_;
    return parent_ ? parent_->TransformPoint(inParent) : inParent;
}

Vector3 Transform::InverseTransformPoint(Vector3 world) const {
    const Vector3 inParent = parent_ ? parent_->InverseTransformPoint(world) : world;
    const Vector3 unrotated = RotateZ(inParent - localPosition_, -localEuler_.z);
    return {SafeDivide(unrotated.x, localScale_.x), SafeDivide(unrotated.y, localScale_.y),
            SafeDivide(unrotated.z, localScale_.z)};
}

// The local position is already in the parent's space, so this transform's own scale and rotation
// play no part.
Vector3 Transform::position() const {
    return parent_ ? parent_->TransformPoint(localPosition_) : localPosition_;
}

void Transform::SetPosition(Vector3 world) {
    NoteLayoutChange();
    localPosition_ = parent_ ? parent_->InverseTransformPoint(world) : world;
    OnTransformChanged();
}

// Angles are plain sums and are not wrapped: 200 under 200 reads 400.
Vector3 Transform::eulerAngles() const {
    return parent_ ? parent_->eulerAngles() + localEuler_ : localEuler_;
}

void Transform::SetEulerAngles(Vector3 world) {
    NoteLayoutChange();
    localEuler_ = parent_ ? world - parent_->eulerAngles() : world;
    OnTransformChanged();
}

Vector3 Transform::lossyScale() const {
    return parent_ ? parent_->lossyScale().Scaled(localScale_) : localScale_;
}

}  // namespace engine
