/*
 * Sends pointer clicks and scripted clicks through one check, so both raise the signal only while
 * the button is interactable and live.
 */
#include "engine/ui/Button.h"

#include "engine/world/GameObject.h"

namespace engine {

Image* Button::targetGraphic() const {
    if (targetGraphic_) return targetGraphic_.get();
    return GetComponent<Image>();
}

void Button::Click() {
    if (!interactable_ || !isActiveAndEnabled()) return;
    onClick_.Raise();
}

void Button::OnPointerClick(const PointerEventData& eventData) {
    (void)eventData;
    Click();
}

}  // namespace engine
