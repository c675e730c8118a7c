#pragma once
// Position, rotation and scale of a game object, and its place in the hierarchy.
// Rotation is kept as Euler angles in degrees; world composition is in the x/y plane (rotation
// about z), which is all a 2D game needs; x and y angles are carried for renderers.
// Main thread only.
#include <vector>

#include "engine/core/Math.h"
#include "engine/world/Component.h"

namespace engine {

class RectTransform;

class Transform : public Component {
public:
    Transform* parent() const { return parent_; }
    const std::vector<Transform*>& children() const { return children_; }
    int childCount() const { return static_cast<int>(children_.size()); }
    Transform* GetChild(int index) const { return children_.at(static_cast<size_t>(index)); }
    int GetSiblingIndex() const;
    void SetSiblingIndex(int index);
    void SetAsLastSibling();
    void SetAsFirstSibling();
    bool IsChildOf(const Transform& other) const;

    // Keeps the world position, rotation and scale when `worldPositionStays`. Nothing changes while
    // this object, or the new parent, is being destroyed.
    void SetParent(Transform* parent, bool worldPositionStays = true);

    Vector3 localPosition() const { return localPosition_; }
    void SetLocalPosition(Vector3 p);
    Vector3 localScale() const { return localScale_; }
    void SetLocalScale(Vector3 s);
    Vector3 localEulerAngles() const { return localEuler_; }
    void SetLocalEulerAngles(Vector3 e);

    Vector3 position() const;
    void SetPosition(Vector3 world);
    Vector3 eulerAngles() const;
    void SetEulerAngles(Vector3 world);
    Vector3 lossyScale() const;

    // World point of a local point, and back.
    Vector3 TransformPoint(Vector3 local) const;
    Vector3 InverseTransformPoint(Vector3 world) const;

    // This transform as a rectangle, or null: cheaper than a dynamic_cast on layout's hot paths.
    virtual const RectTransform* asRect() const { return nullptr; }

protected:
    // Layout components (rectangles) hook here to mark their caches dirty.
    virtual void OnTransformChanged() {}
    // Tells the world that the placement of this transform, and so of what hangs below it, changed.
    void NoteLayoutChange();

private:
    friend class GameObject;
    void DetachFromParent();

    Transform* parent_ = nullptr;
    std::vector<Transform*> children_;
    Vector3 localPosition_{};
    Vector3 localScale_ = Vector3::one();
    Vector3 localEuler_{};
};

}  // namespace engine
