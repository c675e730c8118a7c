#pragma once
// Clips the interface below it to its own rectangle: graphics on its object and its descendants
// are drawn only inside the rectangle and are hit only there. Nested masks clip to the overlap of
// their rectangles. The clip is the rectangle's axis-aligned bounds on the screen. Main thread only.
#include <optional>

#include "engine/core/Application.h"
#include "engine/ui/Graphic.h"
#include "engine/world/Component.h"

namespace engine {

class RectMask2D : public Component {};

// The screen rectangle (screen pixels, origin bottom-left) that the enabled masks on the graphic's
// object and its ancestors leave visible; absent when no mask clips it. An empty rectangle (zero
// width or height) hides the graphic.
std::optional<Rect> ClipRectOf(const Graphic& graphic);

// Whether a point lies in what the masks leave of the graphic (true when no mask clips it).
bool InsideClip(const Graphic& graphic, Vector2 screenPoint);

}  // namespace engine
