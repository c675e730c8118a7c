#pragma once
// An element as wide as the screen, in the units of the canvas it sits on. Main thread only.
#include "ui/UIComponent.h"

namespace vyn {

class FitWidthScreen : public UIComponent {
protected:
    void Start() override;
};

}  // namespace vyn
