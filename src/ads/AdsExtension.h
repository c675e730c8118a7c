#pragma once
// Ad sizes in screen pixels from density-independent pixels, with the density the MAX SDK reports.
// The clamped density scales small densities up and large ones down, so that ads keep a readable
// size on every screen. Static; any thread.
#include "engine/core/Math.h"

namespace vyn::api::ads {

class AdsExtension {
public:
    // The MAX SDK's screen density d (pixels per dp); with forceClamp, d × ClampFactor(d).
    static float GetScreenDensity(bool forceClamp);
    // The clamp's factor f(d): 2.0 up to d = 1, down to 1.3 at d = 2 and to 0.73 from d = 3 on.
    static float ClampFactor(float density);
    // dp × the clamped density, truncated.
    static int DpToPixel(float dp);
    static engine::Vector2 DpToPixel(float widthDp, float heightDp);
    // pixel / the unclamped density, truncated.
    static int PixelToDp(float pixel);
};

}  // namespace vyn::api::ads
