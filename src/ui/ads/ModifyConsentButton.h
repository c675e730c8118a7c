#pragma once
// The button that opens the consent library's privacy-options form, on an object with a
// ButtonEffect: the object is present only when the library says that the form is required, and
// once the form is dismissed the button stays pressable only while it still is. Main thread only;
// the library's answer is handed to the main thread through the scheduler.
#include "engine/world/Component.h"

namespace vyn::api::ads {

class ModifyConsentButton : public engine::Component {
public:
    void OnClick();

protected:
    void Start() override;
    void OnDestroy() override;

private:
    void OnFormDismissed();
};

}  // namespace vyn::api::ads
