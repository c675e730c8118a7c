#pragma once
// Size and layout helpers for interface elements. Main thread only.
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"

class UIExtension {
public:
    // Resize along one axis keeping the anchors.
    static void SetWidth(engine::RectTransform& rect, float size);
    static void SetHeight(engine::RectTransform& rect, float size);
    static float GetWidth(const engine::RectTransform& rect);
    static float GetHeight(const engine::RectTransform& rect);
    static void ForceUpdateLayout(engine::RectTransform& rect);
    static void ForceUpdateCanvas();
    // 1 without a scaler; otherwise the scaler's factor for the current screen.
    static float CaculateScaleFactor(const engine::CanvasScaler* scaler);
};
