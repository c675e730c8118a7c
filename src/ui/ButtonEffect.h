#pragma once
// Every clickable control of the interface: wraps the engine button on the same object, bounces
// on press, plays the click sound with a short vibration, hides its badge on click, can pulse for
// attention, switches between a selected and an unselected look (tab bars), and keeps its own
// click listeners. Animations run in real time. Main thread only.
#include <string>

#include "engine/core/Signal.h"
#include "engine/ui/Button.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/RectTransform.h"
#include "ui/BadgeIcon.h"
#include "ui/ListenerList.h"

namespace vyn {

class ButtonEffect : public engine::Component,
                     public engine::IPointerDownHandler,
                     public engine::IPointerUpHandler,
                     public engine::IPointerClickHandler {
public:
    bool playSound = true;
    bool scaleEffect = true;
    float scaleValue = 1.1f;
    bool isAttention = false;
    bool autoAssignOnClick = true;
    float selectAnimTime = 0.1f;
    engine::Ref<engine::RectTransform> selecting;
    engine::Ref<engine::RectTransform> unselect;
    engine::Vector3 originScale = engine::Vector3::one();
    bool originPosCached = false;
    engine::Vector2 originPosSelecting;
    engine::Vector2 originPosUnSelect;
    engine::Ref<BageIcon> badge;
    ListenerList onClick;

    // The engine button on the same object, found on first use.
    engine::Button* Button();

    void AddListener(Listener<> callback) { onClick.Add(callback); }
    void RemoveListener(Listener<> callback) { onClick.Remove(callback); }
    // Also removes every listener of the engine button's own click.
    void RemoveAllListener();

    bool Interactable();
    void SetInteractable(bool value);
    bool CanTouch();

    void SetText(const std::string& text);
    void SetImage(engine::SpriteRef sprite);
    void SetImageColor(engine::Color color);
    void SetOverrideSprite(engine::SpriteRef sprite);
    void SetOriginScale(engine::Vector3 scale) { originScale = scale; }

    void RunAttention();
    // Back to the resting scale. The attention state stays, so the next release pulses again.
    void StopAttention();
    void SetSelecting(bool isSelecting, bool withScaleEffect);

    void OnPointerDown(const engine::PointerEventData& eventData) override;
    void OnPointerUp(const engine::PointerEventData& eventData) override;
    void OnPointerClick(const engine::PointerEventData& eventData) override;

protected:
    virtual void OnStart() {}
    // Called by the engine button's own click when autoAssignOnClick.
    virtual void OnClickButton() {}

    void Start() override;
    void OnDestroy() override;

private:
    void AttentionStep(bool shrink);

    engine::Ref<engine::Button> btn_;
    engine::Connection assignedClick_;
};

// A ButtonEffect with an on/off state shown by sprite, colour and a sliding dot. A click does not
// flip it: its listeners decide the new state and call SetState.
class ToggleEffect : public ButtonEffect {
public:
    bool state = true;
    engine::Ref<engine::RectTransform> dotIcon;
    engine::Color onColor = engine::Color::white();
    engine::Color offColor = engine::Color::white();
    engine::SpriteRef onSprite;
    engine::SpriteRef offSprite;

    bool IsOn() const { return state; }
    bool State() const { return state; }
    void SetState(bool on);
    // The look of the current state at once, without the dot's slide (as the editor shows it).
    void ApplyLook();

protected:
    void OnClickButton() override {}
};

}  // namespace vyn
