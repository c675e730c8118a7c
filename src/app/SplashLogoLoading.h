#pragma once
// The logo of the first loading screen: each time it is enabled it fades the logo in and zooms it
// up to its full size; when the zoom ends it may punch the logo's size back and forth without end
// and fade it away. Main thread only.
#include "engine/ui/Image.h"
#include "engine/world/Component.h"

namespace vyn {

class SplashLogoLoading : public engine::Component {
public:
    engine::Ref<engine::Image> logo;
    bool zoomIn = true;
    float zoomInFrom = 0.5f;
    float zoonInDuration = 1.5f;
    bool punchZoom = false;
    float punchZoomBonus = 0.3f;
    float punchZoomDuration = 0.3f;
    float fadeInDuration = 0.3f;
    bool fadeOut = true;
    float fadeOutDuration = 0.3f;
    float fadeOutDelay = 0.2f;

protected:
    void OnEnable() override;

private:
    void OnZoomedIn();
};

}  // namespace vyn
