/*
 * Keeps root canvases fitted to the screen and works out their scale. A scaler turns the screen
 * size into a factor, stores it on the canvas of its own object and refits that canvas at once.
 * The canvas repeats the fit when enabled and on each late update, so a factor set by hand takes
 * hold too. Enabled canvases and scalers register in live sets, where the forced update finds
 * them.
 */
#include "engine/ui/Canvas.h"

#include <algorithm>

#include "engine/core/Application.h"
#include "engine/ui/GridLayoutGroup.h"
#include "engine/world/ComponentCasts.h"
#include "engine/world/Find.h"
#include "engine/world/GameObject.h"
#include "engine/world/LiveSet.h"
#include "engine/world/World.h"

namespace engine {

bool Canvas::isRootCanvas() const {
    for (Transform* t = transform().parent(); t; t = t->parent())
        if (t->gameObject().GetComponent<Canvas>()) return false;
    return true;
}

Canvas* Canvas::rootCanvas() {
    Canvas* root = this;
    for (Transform* t = transform().parent(); t; t = t->parent())
        if (auto* canvas = t->gameObject().GetComponent<Canvas>()) root = canvas;
    return root;
}

void Canvas::SetOverrideSorting(bool value) {
    if (value == overrideSorting_) return;
    overrideSorting_ = value;
    World::Current().NoteHierarchyChange();
}

void Canvas::SetSortingOrder(int value) {
    if (value == sortingOrder_) return;
    sortingOrder_ = value;
    World::Current().NoteHierarchyChange();
}

void Canvas::SetScaleFactor(float value) {
    // UpdateRootRect divides by this factor, so zero, negative and NaN values become 1.
    scaleFactor_ = value > 0 ? value : 1;
}

RectTransform* Canvas::rectTransform() const {
    return ComponentCasts::Current().Cast<RectTransform>(&transform());
}

// On a 2160 by 3840 screen with factor 2 the size becomes 1080 by 1920 units, and the local scale
// stretches it back over the whole screen. The pivot is the centre, so the position is half the
// screen.
void Canvas::UpdateRootRect() {
    RectTransform* rect = rectTransform();
    if (!rect || !isRootCanvas()) return;
    const float width = static_cast<float>(Screen::width());
    const float height = static_cast<float>(Screen::height());
    rect->SetLocalScale({scaleFactor_, scaleFactor_, 1});
    rect->SetLocalEulerAngles({});
    rect->SetAnchors({0, 0}, {0, 0});
    rect->SetPivot({0.5f, 0.5f});
    rect->SetSizeDelta({width / scaleFactor_, height / scaleFactor_});
    rect->SetLocalPosition({width / 2, height / 2, 0});
}

void Canvas::OnEnable() {
    LiveSet<Canvas>::Add(this);
    UpdateRootRect();
}

void Canvas::OnDisable() {
    LiveSet<Canvas>::Remove(this);
}

void CanvasScaler::OnEnable() {
    LiveSet<CanvasScaler>::Add(this);
    Apply();
}

void CanvasScaler::OnDisable() {
    LiveSet<CanvasScaler>::Remove(this);
}

void Canvas::LateUpdate() {
    UpdateRootRect();
}

// The order matters: scalers set the factors, canvas sizes are divided by them, and flexible grids
// count columns from the resulting widths.
void Canvas::ForceUpdateCanvases() {
    for (CanvasScaler* scaler : LiveSet<CanvasScaler>::Snapshot())
        scaler->Apply();
    for (Canvas* canvas : LiveSet<Canvas>::Snapshot())
        canvas->UpdateRootRect();
    for (GridLayoutGroup* grid : LiveSet<GridLayoutGroup>::Snapshot())
        grid->SetLayout();
}

void CanvasScaler::SetReferenceResolution(Vector2 value) {
    referenceResolution_ = value;
    Apply();
}

void CanvasScaler::SetMatchWidthOrHeight(float value) {
    matchWidthOrHeight_ = value;
    Apply();
}

float CanvasScaler::ComputeScaleFactor() const {
    if (referenceResolution_.x <= 0 || referenceResolution_.y <= 0) return 1;
    const float w = static_cast<float>(Screen::width()) / referenceResolution_.x;
    const float h = static_cast<float>(Screen::height()) / referenceResolution_.y;
    // A 1080 by 2400 screen against a 1080 by 1920 reference gives w = 1 and h = 1.25, so a match
    // of 0.5 yields 1.125.
    const float factor = w + (h - w) * Clamp01(matchWidthOrHeight_);
    return factor > 0 ? factor : 1;
}

void CanvasScaler::Apply() {
    auto* canvas = GetComponent<Canvas>();
    if (!canvas) return;
    canvas->SetScaleFactor(ComputeScaleFactor());
    canvas->UpdateRootRect();
}

}  // namespace engine
