#pragma once
// A spacer that stays exactly as tall as the advertising banner: its rectangle's height follows
// the ad manager's banner height, in canvas units (SafeArea::canvasRatio), plus `bonusDelta`
// while a banner is present, and 0 without one; its width is left as it is. Main thread only.
#include "core/Mediation.h"
#include "engine/core/Signal.h"
#include "engine/ui/RectTransform.h"
#include "engine/world/Component.h"

namespace vyn {

class BannerAdListener : public engine::Component {
public:
    float bonusDelta = 0;  // extra height while a banner is present
    // The rectangle whose height follows the banner; the element's own when not set.
    engine::Ref<engine::RectTransform> myRect;

    void OnBannerHeightChanged(Mediation mediation, float height);

protected:
    void Awake() override;
    void Start() override;
    void OnDestroy() override;

private:
    engine::Connection bannerChanged_;
};

}  // namespace vyn
