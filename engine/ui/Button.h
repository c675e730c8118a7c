#pragma once
// A clickable element: raises `onClick` when clicked while interactable and live. Its target
// image is the picture that shows its state (the image on the same object unless set).
// Main thread only.
#include "engine/core/Signal.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"

namespace engine {

class Button : public Component, public IPointerClickHandler {
public:
    bool interactable() const { return interactable_; }
    void SetInteractable(bool value) { interactable_ = value; }

    Image* targetGraphic() const;
    void SetTargetGraphic(Image* image) { targetGraphic_ = image; }

    Signal<>& onClick() { return onClick_; }
    // Clicks it as the event system would (nothing when not interactable or not live).
    void Click();

    void OnPointerClick(const PointerEventData& eventData) override;

private:
    bool interactable_ = true;
    Ref<Image> targetGraphic_;
    Signal<> onClick_;
};

}  // namespace engine
