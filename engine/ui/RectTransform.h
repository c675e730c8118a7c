#pragma once
// The transform of interface elements: a rectangle placed inside its parent's rectangle by
// anchors (fractions of the parent), a pivot, a size delta and an anchored position.
//
// The local position stays the transform's state; the anchored position is read from it against
// the parent's rectangle. When a rectangle changes size, its children keep their anchored
// positions (stretched children change size with it), as layout engines of this kind do.
// Main thread only.
#include <memory>

#include "engine/core/Application.h"
#include "engine/core/Math.h"
#include "engine/world/Transform.h"

namespace engine {

class RectTransform : public Transform {
public:
    // A fresh rectangle, as the root maker of interface templates.
    static std::unique_ptr<Transform> Make() { return std::make_unique<RectTransform>(); }

    const RectTransform* asRect() const override { return this; }
    Vector2 anchorMin() const { return anchorMin_; }
    Vector2 anchorMax() const { return anchorMax_; }
    Vector2 pivot() const { return pivot_; }
    Vector2 sizeDelta() const { return sizeDelta_; }
    // Each setter keeps the anchored position (the pivot setter keeps it too, so the rectangle moves).
    void SetAnchorMin(Vector2 value);
    void SetAnchorMax(Vector2 value);
    void SetAnchors(Vector2 min, Vector2 max);
    void SetPivot(Vector2 value);
    void SetSizeDelta(Vector2 value);

    Vector2 anchoredPosition() const;
    void SetAnchoredPosition(Vector2 value);

    // The rectangle in the element's own space (origin at the pivot).
    Rect rect() const;
    // Resizes along one axis keeping the anchors: width 0 is x, 1 is y.
    void SetSizeWithCurrentAnchors(int axis, float size);

    // The world positions of the corners: bottom-left, top-left, top-right, bottom-right.
    void GetWorldCorners(Vector3 (&corners)[4]) const;
    // The axis-aligned world rectangle around the corners.
    Rect worldRect() const;
    Vector3 worldScale() const { return lossyScale(); }
    // True when the world point lies on the element's rectangle (rotation and scale included).
    bool ContainsWorldPoint(Vector2 world) const;

    // The parent's rectangle in the parent's space; an element without a rectangle parent
    // sits in a zero-sized rectangle at the origin, so its anchored position is its position.
    Rect parentRect() const;

private:
    friend class Canvas;
    // The point of the parent's rectangle that the anchored position is measured from.
    Vector2 AnchorReference() const;
    // Runs a change of this rectangle while every descendant keeps its anchored position.
    template <class Change>
    void ChangeLayout(Change&& change);

    Vector2 anchorMin_{0.5f, 0.5f};
    Vector2 anchorMax_{0.5f, 0.5f};
    Vector2 pivot_{0.5f, 0.5f};
    Vector2 sizeDelta_{100, 100};
};

}  // namespace engine
