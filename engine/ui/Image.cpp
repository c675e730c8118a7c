/*
 * Cuts an element's rectangle down to its filled share and limits hits to what remains.
 */
#include "engine/ui/Image.h"

namespace engine {

Rect Image::VisibleRect() const {
    const RectTransform* rect = rectTransform();
    if (!rect) return {};
    Rect r = rect->rect();
    if (type_ != Type::Filled) return r;
    if (fillMethod_ == FillMethod::Horizontal) {
        const float width = r.width * fillAmount_;
        // Must precede the width change, since xMax() needs the full width: x -100, width 200 and
        // fill 0.25 give x 50, width 50.
        if (fillOrigin_ == FillOrigin::End) r.x = r.xMax() - width;
        r.width = width;
    } else {
        const float height = r.height * fillAmount_;
        if (fillOrigin_ == FillOrigin::End) r.y = r.yMax() - height;
        r.height = height;
    }
    return r;
}

bool Image::Raycast(Vector2 screenPoint) const {
    if (!Graphic::Raycast(screenPoint)) return false;
    if (type_ != Type::Filled) return true;
    // VisibleRect() is in the element's own space, so the point is converted first.
    const Vector3 local = transform().InverseTransformPoint({screenPoint.x, screenPoint.y, 0});
    const Rect r = VisibleRect();
    return local.x >= r.x && local.x <= r.xMax() && local.y >= r.y && local.y <= r.yMax();
}

}  // namespace engine
