#pragma once
// A scroll view: a content rectangle moved vertically inside a viewport, by dragging or through
// the normalised vertical position (0 shows the bottom of the content, 1 its top).
// Main thread only.
#include "engine/ui/EventSystem.h"
#include "engine/ui/RectTransform.h"
#include "engine/world/Object.h"

namespace engine {

class ScrollRect : public Component, public IDragHandler {
public:
    RectTransform* content() const { return content_.get(); }
    void SetContent(RectTransform* value) { content_ = value; }
    // The visible window; the scroll view's own rectangle when not set.
    RectTransform* viewport() const;
    void SetViewport(RectTransform* value) { viewport_ = value; }

    float verticalNormalizedPosition() const;
    void SetVerticalNormalizedPosition(float value);

    void OnDrag(const PointerEventData& eventData) override;

private:
    // How far the content can move: its height beyond the viewport's (0 when it fits).
    float ScrollRange() const;

    Ref<RectTransform> content_;
    Ref<RectTransform> viewport_;
};

}  // namespace engine
