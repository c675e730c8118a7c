#pragma once
// An interface element that knows its rectangle in world space and can test it against another
// element's: the base of screens, stage slots and item icons. The own rectangle is cached
// (UpdateRect) so that a drag can test against where the element was last placed.
// Main thread only.
#include "engine/core/Application.h"
#include "engine/ui/RectTransform.h"
#include "engine/world/Component.h"
#include "engine/world/Object.h"

class UIComponent : public engine::Component {
public:
    // The element's rectangle transform; the first fetch also caches the world rectangle.
    engine::RectTransform* RectTransform();

    // size = size delta x world scale per axis, centred on the world position of the local centre.
    static engine::Rect GetWorldSpace(const engine::RectTransform& rect);
    void UpdateRect();
    // Strict on all four sides: rectangles that share an edge do not collide.
    bool IsCollideWith(const engine::RectTransform& other, bool updateMyRect);
    void SetWidth(float size);
    void SetHeight(float size);

    const engine::Rect& myRect() const { return myRect_; }

private:
    engine::Ref<engine::RectTransform> m_RectTransform;
    engine::Rect myRect_;
};
