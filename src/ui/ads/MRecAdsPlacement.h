#pragma once
// Shows an MREC while its element is active and sizes the element to it: enabling asks the ad
// manager for the MREC of `placement`; its display sizes the element to the MREC (and rebuilds
// the layout group around it); hiding the screen frame that contains the element, or disabling
// the element, hides the MREC. Main thread only.
#include <string>

#include "engine/core/Signal.h"
#include "engine/ui/RectTransform.h"
#include "engine/world/Component.h"
#include "ui/Frame.h"

namespace vyn::api::ads {

class MRecAdsPlacement : public engine::Component {
public:
    std::string placement;
    bool hideOnEnable = false;  // the element keeps no size until an MREC is displayed
    bool mrecDisplayed = false;
    engine::Ref<Frame> myFrame;  // the screen frame containing the element, if any

    void OnMRecDisplayed();
    // The hide step: hides the MREC when one is displayed. The frame's hide runs it too.
    void HideMRec();

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    void SetSize(engine::Vector2 size);

    engine::Connection mrecDisplayed_;
};

}  // namespace vyn::api::ads
