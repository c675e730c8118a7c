#pragma once
// Canvases: the roots of the interface. A root canvas covers the screen (its rectangle is the
// screen divided by the scale factor, so one canvas unit is one reference pixel); a nested canvas
// may override the sorting order to be drawn, and hit, above or below its parent's content.
// Screen pixels and world units coincide for the interface (origin bottom-left).
// Main thread only.
#include "engine/ui/RectTransform.h"
#include "engine/world/Component.h"

namespace engine {

class Canvas : public Component {
public:
    bool overrideSorting() const { return overrideSorting_; }
    void SetOverrideSorting(bool value);
    int sortingOrder() const { return sortingOrder_; }
    void SetSortingOrder(int value);

    // No canvas among the ancestors, inactive ones included.
    bool isRootCanvas() const;
    Canvas* rootCanvas();
    // A nested canvas with overrideSorting, or a root canvas, is drawn as a layer of its own.
    bool isLayer() const { return overrideSorting_ || isRootCanvas(); }

    float scaleFactor() const { return scaleFactor_; }
    // Set by the canvas scaler (or by hand when there is none); takes effect on the next update.
    void SetScaleFactor(float value);

    RectTransform* rectTransform() const;
    // Fits a root canvas to the screen. Nested canvases follow their parents.
    void UpdateRootRect();

    // Brings every live root canvas up to date with the screen and its scaler, then runs every
    // enabled layout group, so that rectangles are final before they are read, drawn or hit.
    static void ForceUpdateCanvases();

protected:
    void OnEnable() override;
    void OnDisable() override;
    void LateUpdate() override;

private:
    bool overrideSorting_ = false;
    int sortingOrder_ = 0;
    float scaleFactor_ = 1;
};

// Scales a root canvas with the screen: the canvas follows the screen's width (match 0), its
// height (match 1), or a blend of the two factors in between.
class CanvasScaler : public Component {
public:
    Vector2 referenceResolution() const { return referenceResolution_; }
    void SetReferenceResolution(Vector2 value);
    float matchWidthOrHeight() const { return matchWidthOrHeight_; }
    void SetMatchWidthOrHeight(float value);

    // The factor for the current screen: w + (h - w) * match, with w = screen width / reference
    // width and h = screen height / reference height. Linear, as the framework's size helpers assume.
    float ComputeScaleFactor() const;
    // Hands the factor to the canvas on the same object and refits it.
    void Apply();

protected:
    void OnEnable() override;
    void OnDisable() override;
    void Update() override { Apply(); }

private:
    Vector2 referenceResolution_{1080, 1920};
    float matchWidthOrHeight_ = 0;
};

}  // namespace engine
