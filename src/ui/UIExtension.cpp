#include "ui/UIExtension.h"

#include "engine/core/Application.h"
#include "engine/ui/GridLayoutGroup.h"

void UIExtension::SetWidth(engine::RectTransform& rect, float size) {
    rect.SetSizeWithCurrentAnchors(0, size);
}
void UIExtension::SetHeight(engine::RectTransform& rect, float size) {
    rect.SetSizeWithCurrentAnchors(1, size);
}
float UIExtension::GetWidth(const engine::RectTransform& rect) {
    return rect.rect().width;
}
float UIExtension::GetHeight(const engine::RectTransform& rect) {
    return rect.rect().height;
}
void UIExtension::ForceUpdateLayout(engine::RectTransform& rect) {
    engine::LayoutRebuilder::ForceRebuildLayoutImmediate(rect);
}
void UIExtension::ForceUpdateCanvas() {
    engine::Canvas::ForceUpdateCanvases();
}

float UIExtension::CaculateScaleFactor(const engine::CanvasScaler* scaler) {
    if (!scaler) return 1;
    const engine::Vector2 reference = scaler->referenceResolution();
    const float w = static_cast<float>(engine::Screen::width()) / reference.x;
    const float h = static_cast<float>(engine::Screen::height()) / reference.y;
    const float match = scaler->matchWidthOrHeight();
    if (match == 0) return w;
    if (match == 1) return h;
    return w + (h - w) * engine::Clamp01(match);
}
