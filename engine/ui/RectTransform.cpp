/*
 * Computes an interface element's rectangle from its parent's and keeps anchored positions steady
 * when it changes. The resulting size is not stored: rect() works up through the parents on each
 * call, while the position lives in the transform. Setters that alter a rectangle therefore go
 * through ChangeLayout, which records anchored positions, applies the change and writes new local
 * positions.
 */
#include "engine/ui/RectTransform.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "engine/world/GameObject.h"

namespace engine {

namespace {
struct Saved {
    RectTransform* element;
    Vector2 anchored;
};

// Adds a parent before its children. A child that is a plain transform is not recorded, but its
// subtree is still searched.
void SaveDescendants(const Transform& parent, std::vector<Saved>& out) {
    for (Transform* child : parent.children()) {
        if (auto* rect = dynamic_cast<RectTransform*>(child)) out.push_back({rect, rect->anchoredPosition()});
        SaveDescendants(*child, out);
    }
}
}  // namespace

template <class Change>
void RectTransform::ChangeLayout(Change&& change) {
    NoteLayoutChange();
    std::vector<Saved> saved;
    // Anchored positions are derived from the current rectangles, so they must be read before the
    // change. With a parent 100 wide and a centred pivot, a child anchored at the right edge with
    // local x 40 has -10; at width 200 it moves to 90.
    saved.push_back({this, anchoredPosition()});
    SaveDescendants(*this, saved);
    change();
    // Parents come before their children, so each one is placed in its parent's new rectangle.
    for (const Saved& s : saved) {
        const Vector2 reference = s.element->AnchorReference();
        const Vector3 local = s.element->localPosition();
        s.element->SetLocalPosition({reference.x + s.anchored.x, reference.y + s.anchored.y, local.z});
    }
}

// An unchanged value changes no layout: the canvases set their root's values every frame, and
// a layout change walks the whole tree below.
void RectTransform::SetAnchorMin(Vector2 value) {
    if (value == anchorMin_) return;
    ChangeLayout([&] { anchorMin_ = value; });
}
void RectTransform::SetAnchorMax(Vector2 value) {
    if (value == anchorMax_) return;
    ChangeLayout([&] { anchorMax_ = value; });
}
void RectTransform::SetAnchors(Vector2 min, Vector2 max) {
    if (min == anchorMin_ && max == anchorMax_) return;
    ChangeLayout([&] {
        // Both anchors change in one pass, so the subtree is placed again only once.
        anchorMin_ = min;
        anchorMax_ = max;
    });
}
void RectTransform::SetPivot(Vector2 value) {
    if (value == pivot_) return;
    ChangeLayout([&] { pivot_ = value; });
}
void RectTransform::SetSizeDelta(Vector2 value) {
    if (value == sizeDelta_) return;
    ChangeLayout([&] { sizeDelta_ = value; });
}

Rect RectTransform::parentRect() const {
    const RectTransform* parentRectTransform = parent() ? parent()->asRect() : nullptr;
    return parentRectTransform ? parentRectTransform->rect() : Rect{};
}

Vector2 RectTransform::AnchorReference() const {
    const Rect p = parentRect();
    // The pivot picks the point between the anchors: anchors 0 and 1 with pivot 0.5 give the
    // middle of the parent.
    const float ax = Lerp(anchorMin_.x, anchorMax_.x, pivot_.x);
    const float ay = Lerp(anchorMin_.y, anchorMax_.y, pivot_.y);
    return {p.x + p.width * ax, p.y + p.height * ay};
}

Vector2 RectTransform::anchoredPosition() const {
    const Vector2 reference = AnchorReference();
    const Vector3 local = localPosition();
    return {local.x - reference.x, local.y - reference.y};
}

void RectTransform::SetAnchoredPosition(Vector2 value) {
    const Vector2 reference = AnchorReference();
    const Vector3 local = localPosition();
    // Only the position moves; no rectangle changes size, so descendants need no new placing.
    SetLocalPosition({reference.x + value.x, reference.y + value.y, local.z});
}

Rect RectTransform::rect() const {
    const Rect p = parentRect();
    // The delta is added to the span between the anchors: parent 400, anchors 0 and 1 and delta
    // -20 give 380, and pivot 0.5 puts x at -190.
    const float width = p.width * (anchorMax_.x - anchorMin_.x) + sizeDelta_.x;
    const float height = p.height * (anchorMax_.y - anchorMin_.y) + sizeDelta_.y;
    return {-pivot_.x * width, -pivot_.y * height, width, height};
}

void RectTransform::SetSizeWithCurrentAnchors(int axis, float size) {
    const Rect p = parentRect();
    Vector2 delta = sizeDelta_;
    if (axis == 0) {
        // Solves the width formula of rect() for the delta: size 300 in a parent of 400 with
        // anchors 0.25 and 0.75 needs 100.
        delta.x = size - p.width * (anchorMax_.x - anchorMin_.x);
    } else {
        delta.y = size - p.height * (anchorMax_.y - anchorMin_.y);
    }
    SetSizeDelta(delta);
}

void RectTransform::GetWorldCorners(Vector3 (&corners)[4]) const {
    const Rect r = rect();
    corners[0] = TransformPoint({r.x, r.y, 0});
    corners[1] = TransformPoint({r.x, r.yMax(), 0});
    corners[2] = TransformPoint({r.xMax(), r.yMax(), 0});
    corners[3] = TransformPoint({r.xMax(), r.y, 0});
}

Rect RectTransform::worldRect() const {
    Vector3 corners[4];
    GetWorldCorners(corners);
    // Rotation can make any corner the extreme one, so all four are compared.
    float minX = corners[0].x, maxX = corners[0].x, minY = corners[0].y, maxY = corners[0].y;
    for (const Vector3& c : corners) {
        minX = std::min(minX, c.x);
        maxX = std::max(maxX, c.x);
        minY = std::min(minY, c.y);
        maxY = std::max(maxY, c.y);
    }
    return {minX, minY, maxX - minX, maxY - minY};
}

bool RectTransform::ContainsWorldPoint(Vector2 world) const {
    const Vector3 scale = lossyScale();
    if (scale.x == 0 || scale.y == 0) return false;  // a collapsed element cannot be hit
    const Vector3 local = InverseTransformPoint({world.x, world.y, 0});
    const Rect r = rect();
    return local.x >= r.x && local.x <= r.xMax() && local.y >= r.y && local.y <= r.yMax();
}

}  // namespace engine
