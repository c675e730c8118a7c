/*
 * Maps vertical scrolling to a position from 1 at the top to 0 at the bottom. The position is not
 * stored but read from where the content sits, and dragging goes through the setter, which moves
 * the content.
 */
#include "engine/ui/ScrollRect.h"

#include <algorithm>

namespace engine {

RectTransform* ScrollRect::viewport() const {
    if (viewport_) return viewport_.get();
    return dynamic_cast<RectTransform*>(&transform());
}

float ScrollRect::ScrollRange() const {
    RectTransform* view = viewport();
    if (!content_ || !view) return 0;
    // Content 500 high in a view of 200 can travel 300; shorter content gives 0.
    return std::max(0.0f, content_->rect().height - view->rect().height);
}

// The content's top edge sits on the viewport's top at position 1 and `range` above it at 0.
float ScrollRect::verticalNormalizedPosition() const {
    const float range = ScrollRange();
    if (range <= 0) return 1;
    RectTransform* view = viewport();
    const Vector3 contentTop = content_->TransformPoint({0, content_->rect().yMax(), 0});
    const Vector3 viewTop = view->TransformPoint({0, view->rect().yMax(), 0});
    const float offset = view->InverseTransformPoint(contentTop).y - view->InverseTransformPoint(viewTop).y;
    return std::clamp(1 - offset / range, 0.0f, 1.0f);
}

void ScrollRect::SetVerticalNormalizedPosition(float value) {
    const float range = ScrollRange();
    if (!content_) return;
    const float current = verticalNormalizedPosition();
    // Lowering the position raises the content: from 0.75 to 0.5 with range 300 it moves up 75.
    const float shift = (current - Clamp01(value)) * range;
    const Vector2 position = content_->anchoredPosition();
    content_->SetAnchoredPosition({position.x, position.y + shift});
}

void ScrollRect::OnDrag(const PointerEventData& eventData) {
    const float range = ScrollRange();
    if (!content_ || range <= 0) return;
    const float scale = content_->lossyScale().y;
    if (scale == 0) return;
    const float current = verticalNormalizedPosition();
    // A drag of 30 at scale 2 and range 300 lowers the position by 0.05, which is 15 content
    // units.
    SetVerticalNormalizedPosition(current - eventData.delta.y / scale / range);
}

}  // namespace engine
