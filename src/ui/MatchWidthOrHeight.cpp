/*
 * Sets the canvas scaler's match value once on Awake, from the safe area rather than the full
 * screen.
 */
#include "ui/MatchWidthOrHeight.h"

#include <fmt/format.h>

#include "core/Logs.h"
#include "engine/core/Application.h"
#include "engine/ui/Canvas.h"
#include "engine/world/GameObject.h"

namespace vyn {

void MatchWidthOrHeight::Awake() {
    auto* scaler = GetComponent<engine::CanvasScaler>();
    if (!scaler) return;
    const engine::Rect safe = engine::Screen::safeArea();
    // A safe area of 1080 by 1920 gives 0.5625 and match 0; 1536 by 2048 gives 0.75 and match 1.
    // Zero height counts as narrow.
    const float ratio = safe.height > 0 ? safe.width / safe.height : 0;
    const float match = ratio >= Size_10x16 ? 1.0f : 0.0f;
    scaler->SetMatchWidthOrHeight(match);
    Logs::Log(fmt::format("{0} Apply MatchWidthOrHeight={1} safe area ratio={2}", gameObject().name(), match,
                          ratio));
}

}  // namespace vyn
