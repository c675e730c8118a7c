#pragma once
// Tweens of interface values beside the tween service's own shortcuts: a graphic's opacity and
// an element's anchored position per axis. Each tween targets (for kill-by-target) and is linked
// to the object it changes, so it dies with it. Main thread only.
#include "engine/tween/Tween.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"

namespace engine {

Tween FadeTo(Graphic& graphic, float alpha, float duration);
// The anchored position of a rectangle; the local position of any other transform.
Tween AnchorPosX(Transform& transform, float x, float duration);
Tween AnchorPosY(Transform& transform, float y, float duration);
Vector2 AnchoredPosition(const Transform& transform);
void SetAnchoredPosition(Transform& transform, Vector2 position);

}  // namespace engine
