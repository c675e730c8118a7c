/*
 * Converts between dp and pixels for ad sizes, using the density that MAX reports, scaled by
 * ClampFactor for dp to pixels and plain for the way back.
 */
#include "ads/AdsExtension.h"

#include "platform/ads/max/MaxSdk.h"

namespace vyn::api::ads {
namespace {

float ClampedLerp(float a, float b, float t) {
    return engine::Lerp(a, b, engine::Clamp01(t));
}

}  // namespace

// A density of 1.5 gives a factor of 1.65, and 2.5 gives about 1.015.
float AdsExtension::ClampFactor(float density) {
    if (density <= 2) return ClampedLerp(1.3f, 2.0f, 2 - density);
    if (density >= 3) return 0.73f;
    return ClampedLerp(1.3f, 0.73f, density - 2);
}

float AdsExtension::GetScreenDensity(bool forceClamp) {
    const float density = platform::max::MaxSdk::Get()->GetScreenDensity();
    return forceClamp ? density * ClampFactor(density) : density;
}

int AdsExtension::DpToPixel(float dp) {
    return static_cast<int>(GetScreenDensity(true) * dp);
}

engine::Vector2 AdsExtension::DpToPixel(float widthDp, float heightDp) {
    const float density = GetScreenDensity(true);
    return {static_cast<float>(static_cast<int>(density * widthDp)),
            static_cast<float>(static_cast<int>(density * heightDp))};
}

// Not the inverse of DpToPixel: at density 3, 50 dp become 109 pixels, but 109 pixels become 36
// dp.
int AdsExtension::PixelToDp(float pixel) {
    return static_cast<int>(pixel / GetScreenDensity(false));
}

}  // namespace vyn::api::ads
