#pragma once
// A screen (full panel or popup) that the screen manager shows and hides: showing activates it,
// fades its dimming image in and scales its panel up from half size; hiding fades and scales
// the panel away, then deactivates it. Animations run in real time. Main thread only.
#include <functional>

#include "engine/tween/Tween.h"
#include "engine/ui/Image.h"
#include "ui/IFrame.h"
#include "ui/ListenerList.h"
#include "ui/UIComponent.h"

namespace vyn {

class Frame : public UIComponent, public IFrame {
public:
    bool hideOnTapBg = false;
    engine::Ref<engine::Image> bg;
    engine::Ref<engine::Transform> mainFrame;
    engine::Ease showType = engine::Ease::OutBack;
    float animTime = 0.3f;
    ListenerList onShowTrigger;
    ListenerList onHideTrigger;
    // Opacity of bg when shown; below 0 until it is sampled from bg.
    float bgAlpha = -1;

    // The panel that is animated: mainFrame, else the only child, else the frame itself (remembered).
    engine::Transform* MainFrame();
    float AnimDuration() const { return animTime; }
    bool HideOnTapBg() const { return hideOnTapBg; }

    void Show(bool animate, std::function<void()> callback) override;
    void Hide(bool animate, std::function<void()> callback) override;

protected:
    void OnDestroy() override;
    // bgAlpha, sampled from bg the first time it is needed.
    float BgAlpha();
};

// A frame meant as a popup; it behaves as any frame.
class Popup : public Frame {};

}  // namespace vyn
