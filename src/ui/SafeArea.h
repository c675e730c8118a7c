#pragma once
// A full-screen panel that keeps inside the screen's safe area, blacks out the bands above and
// below it, and gives up the advertising banner's height on the side away from its pivot.
// Main thread only.
#include "core/Mediation.h"
#include "engine/core/Signal.h"
#include "engine/ui/RectTransform.h"
#include "engine/world/Component.h"

namespace vyn {

class SafeArea : public engine::Component {
public:
    bool maskTop = true;
    bool maskBottom = true;
    bool adjustOnBannerChanged = true;
    engine::Signal<> onBannerShowing;
    engine::Signal<> onBannerHide;
    engine::Ref<engine::RectTransform> recTransform;
    engine::Vector2 safeAnchorMin;
    engine::Vector2 safeAnchorMax;
    // From banner pixels to canvas units; process-wide, back to 1 at the start of every run.
    static float canvasRatio();

    void OnBannerHeighChanged(Mediation mediation, float height);

protected:
    void Awake() override;
    void Start() override;
    void OnDestroy() override;

private:
    void CreateMask(const char* name, int sortingOrder, engine::Vector2 anchor, engine::Vector2 pivot);

    engine::Connection bannerChanged_;
};

}  // namespace vyn
