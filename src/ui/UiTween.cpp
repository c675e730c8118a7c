#include "ui/UiTween.h"

namespace vyn {

engine::Tween FadeTo(engine::Graphic& graphic, float alpha, float duration) {
    engine::Graphic* g = &graphic;
    engine::Tween tween =
        engine::Tweens::Float([g] { return g->alpha(); }, [g](float a) { g->SetAlpha(a); }, alpha, duration);
    tween.SetTarget(g).SetLink(*g);
    return tween;
}

engine::Vector2 AnchoredPosition(const engine::Transform& transform) {
    if (auto* rect = dynamic_cast<const engine::RectTransform*>(&transform)) return rect->anchoredPosition();
    const engine::Vector3 local = transform.localPosition();
    return {local.x, local.y};
}

void SetAnchoredPosition(engine::Transform& transform, engine::Vector2 position) {
    if (auto* rect = dynamic_cast<engine::RectTransform*>(&transform)) {
        rect->SetAnchoredPosition(position);
        return;
    }
    const engine::Vector3 local = transform.localPosition();
    transform.SetLocalPosition({position.x, position.y, local.z});
}

namespace {
engine::Tween AnchorPos(engine::Transform& transform, int axis, float value, float duration) {
    engine::Transform* t = &transform;
    engine::Tween tween = engine::Tweens::Float(
        [t, axis] {
            const engine::Vector2 p = AnchoredPosition(*t);
            return axis == 0 ? p.x : p.y;
        },
        [t, axis](float v) {
            engine::Vector2 p = AnchoredPosition(*t);
            (axis == 0 ? p.x : p.y) = v;
            SetAnchoredPosition(*t, p);
        },
        value, duration);
    tween.SetTarget(t).SetLink(*t);
    return tween;
}
}  // namespace

engine::Tween AnchorPosX(engine::Transform& transform, float x, float duration) {
    return AnchorPos(transform, 0, x, duration);
}
engine::Tween AnchorPosY(engine::Transform& transform, float y, float duration) {
    return AnchorPos(transform, 1, y, duration);
}

}  // namespace vyn
