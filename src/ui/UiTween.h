#pragma once
// Tweens of interface values that the engine's shortcuts do not cover: a graphic's opacity and
// an element's anchored position per axis. Each tween targets (for kill-by-target) and is linked
// to the object it changes, so it dies with it. Main thread only.
#include "engine/tween/Tween.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"

namespace vyn {

engine::Tween FadeTo(engine::Graphic& graphic, float alpha, float duration);
// The anchored position of a rectangle; the local position of any other transform.
engine::Tween AnchorPosX(engine::Transform& transform, float x, float duration);
engine::Tween AnchorPosY(engine::Transform& transform, float y, float duration);
engine::Vector2 AnchoredPosition(const engine::Transform& transform);
void SetAnchoredPosition(engine::Transform& transform, engine::Vector2 position);

}  // namespace vyn
