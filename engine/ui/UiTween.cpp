/*
 * Builds tweens from a getter and a setter that work on a captured raw pointer. The link to the
 * same object ends the tween with it, which keeps that pointer from being used afterwards. The
 * axis tweens go through AnchoredPosition and SetAnchoredPosition, which choose between a
 * rectangle and a plain transform.
 */
#include "engine/ui/UiTween.h"

namespace engine {

Tween FadeTo(Graphic& graphic, float alpha, float duration) {
    Graphic* g = &graphic;
    Tween tween =
        Tweens::Float([g] { return g->alpha(); }, [g](float a) { g->SetAlpha(a); }, alpha, duration);
    tween.SetTarget(g).SetLink(*g);
    return tween;
}

Vector2 AnchoredPosition(const Transform& transform) {
    if (auto* rect = dynamic_cast<const RectTransform*>(&transform)) return rect->anchoredPosition();
    const Vector3 local = transform.localPosition();
    return {local.x, local.y};
}

void SetAnchoredPosition(Transform& transform, Vector2 position) {
    if (auto* rect = dynamic_cast<RectTransform*>(&transform)) {
        rect->SetAnchoredPosition(position);
        return;
    }
    // A plain transform keeps its depth: only x and y are replaced.
    const Vector3 local = transform.localPosition();
    transform.SetLocalPosition({position.x, position.y, local.z});
}

namespace {
Tween AnchorPos(Transform& transform, int axis, float value, float duration) {
    Transform* t = &transform;
    Tween tween = Tweens::Float(
        [t, axis] {
            const Vector2 p = AnchoredPosition(*t);
            return axis == 0 ? p.x : p.y;
        },
        [t, axis](float v) {
            // The position is read afresh on each step and one axis replaced, so an X and a Y
            // tween can run on the same element together.
            Vector2 p = AnchoredPosition(*t);
            (axis == 0 ? p.x : p.y) = v;
            SetAnchoredPosition(*t, p);
        },
        value, duration);
    tween.SetTarget(t).SetLink(*t);
    return tween;
}
}  // namespace

Tween AnchorPosX(Transform& transform, float x, float duration) {
    return AnchorPos(transform, 0, x, duration);
}
Tween AnchorPosY(Transform& transform, float y, float duration) {
    return AnchorPos(transform, 1, y, duration);
}

}  // namespace engine
