/*
 * Divides the screen's pixel width by the scale factor of the canvas scaler looked up from the
 * parent, once at start.
 */
#include "ui/FitWidthScreen.h"

#include "engine/core/Application.h"
#include "engine/ui/Canvas.h"
#include "ui/UIExtension.h"
#include "ui/UiFind.h"

namespace vyn {

void FitWidthScreen::Start() {
    const auto* scaler =
        transform().parent() ? FindInParents<engine::CanvasScaler>(*transform().parent()) : nullptr;
    SetWidth(static_cast<float>(engine::Screen::width()) / UIExtension::CaculateScaleFactor(scaler));
}

}  // namespace vyn
