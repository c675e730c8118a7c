/*
 * Drives a button's feedback through scale tweens on its transform and passes clicks to listeners.
 * Press, release and the attention pulse all scale that one transform relative to originScale, so
 * each kills the running tween before starting its own. Release leads back into the pulse when
 * isAttention is set. Clicks arrive by two paths: the pointer handler invokes onClick, while the
 * engine button's own click calls OnClickButton.
 */
#include "ui/ButtonEffect.h"

#include "audio/SFX.h"
#include "audio/SoundEvent.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiTween.h"
#include "engine/world/GameObject.h"

namespace vyn {

// A failed lookup is not kept: it is repeated on each call until a button is found, so callers
// test for null.
engine::Button* ButtonEffect::Button() {
    if (!btn_) btn_ = GetComponent<engine::Button>();
    return btn_.get();
}

// After Start this also drops the subscription made there, so the engine button no longer calls
// OnClickButton.
void ButtonEffect::RemoveAllListener() {
    if (engine::Button* button = Button()) button->onClick().Clear();
    onClick.Clear();
}

bool ButtonEffect::Interactable() {
    engine::Button* button = Button();
    return button && button->interactable();
}

void ButtonEffect::SetInteractable(bool value) {
    if (engine::Button* button = Button()) button->SetInteractable(value);
}

bool ButtonEffect::CanTouch() {
    return Interactable();
}

void ButtonEffect::SetText(const std::string& text) {
    if (auto* label = gameObject().GetComponentInChildren<engine::Text>(true)) label->SetText(text);
}

void ButtonEffect::SetImage(engine::SpriteRef sprite) {
    engine::Button* button = Button();
    if (engine::Image* image = button ? button->targetGraphic() : nullptr)
        image->SetSprite(std::move(sprite));
}

void ButtonEffect::SetImageColor(engine::Color color) {
    engine::Button* button = Button();
    if (engine::Image* image = button ? button->targetGraphic() : nullptr) image->SetColor(color);
}

void ButtonEffect::SetOverrideSprite(engine::SpriteRef sprite) {
    engine::Button* button = Button();
    if (engine::Image* image = button ? button->targetGraphic() : nullptr)
        image->SetOverrideSprite(std::move(sprite));
}

void ButtonEffect::Start() {
    // Captured before the pulse starts, as the pulse changes the scale. A SetOriginScale made
    // before Start is overwritten here.
    originScale = transform().localScale();
    badge = gameObject().GetComponentInChildren<BageIcon>(true);
    if (isAttention) RunAttention();
    if (autoAssignOnClick) {
        if (engine::Button* button = Button()) {
            engine::Ref<ButtonEffect> self(this);
            assignedClick_ = button->onClick().Subscribe([self] {
                if (self) self->OnClickButton();
            });
        }
    }
    OnStart();
}

void ButtonEffect::OnDestroy() {
    engine::Tweens::Kill(&transform());
}

void ButtonEffect::OnPointerDown(const engine::PointerEventData& eventData) {
    (void)eventData;
    if (!CanTouch() || !scaleEffect) return;
    engine::Tweens::Kill(&transform());
    engine::Tweens::Scale(transform(), originScale * scaleValue, 0.2f).SetUpdate(true);
}

void ButtonEffect::OnPointerUp(const engine::PointerEventData& eventData) {
    (void)eventData;
    if (!CanTouch() || !scaleEffect) return;
    engine::Tweens::Kill(&transform());
    engine::Ref<ButtonEffect> self(this);
    // The pulse restarts only once the scale is back at rest, 0.1 seconds after the release.
    engine::Tweens::Scale(transform(), originScale, 0.1f).SetUpdate(true).OnComplete([self] {
        if (self && self->isAttention) self->RunAttention();
    });
}

void ButtonEffect::OnPointerClick(const engine::PointerEventData& eventData) {
    (void)eventData;
    if (!CanTouch()) return;
    if (playSound) {
        if (SFX* sfx = SFX::Instance()) {
            sfx->PlaySound(SoundEvent::ButtonClicked, 1.0f);
            sfx->VibrateSelection();
        }
    }
    onClick.Invoke();
    // Hidden after the listeners ran, so a badge shown by one of them is hidden again.
    if (badge) badge->Hide();
}

void ButtonEffect::RunAttention() {
    if (!Interactable()) return;
    isAttention = true;
    engine::Tweens::Kill(&transform());
    AttentionStep(true);
}

// Each step starts the opposite one on completion: with an originScale of 1, the targets 0.97 and
// 1.03 alternate, half a second each. The chain never reads isAttention, so clearing the flag does
// not end it; killing the transform's tweens does.
void ButtonEffect::AttentionStep(bool shrink) {
    engine::Ref<ButtonEffect> self(this);
    engine::Tweens::Scale(transform(), originScale * (shrink ? 0.97f : 1.03f), 0.5f)
        .SetUpdate(true)
        .OnComplete([self, shrink] {
            if (self) self->AttentionStep(!shrink);
        });
}

void ButtonEffect::StopAttention() {
    engine::Tweens::Kill(&transform());
    transform().SetLocalScale(originScale);
}

void ButtonEffect::SetSelecting(bool isSelecting, bool withScaleEffect) {
    // The rest positions are read once, before the first slide moves anything; a later read could
    // catch unselect away from its own place.
    if (!originPosCached) {
        if (selecting) originPosSelecting = selecting->anchoredPosition();
        if (unselect) originPosUnSelect = unselect->anchoredPosition();
        originPosCached = true;
    }
    if (!unselect) return;
    // An unfinished selection slide could otherwise complete later and hide unselect after a
    // deselect.
    engine::Tweens::Kill(unselect.get());
    if (isSelecting) {
        engine::Ref<ButtonEffect> self(this);
        // Selecting slides unselect to the height of selecting and swaps the two only when it
        // arrives.
        engine::AnchorPosY(*unselect, originPosSelecting.y, selectAnimTime)
            .SetUpdate(true)
            .OnComplete([self] {
                if (!self) return;
                if (self->selecting) self->selecting->gameObject().SetActive(true);
                if (self->unselect) self->unselect->gameObject().SetActive(false);
            });
        if (withScaleEffect) unselect->SetLocalScale({1.58f, 1.58f, 1.58f});
        return;
    }
    // Deselecting swaps first, then slides unselect back to its own height.
    if (selecting) selecting->gameObject().SetActive(false);
    unselect->gameObject().SetActive(true);
    engine::AnchorPosY(*unselect, originPosUnSelect.y, selectAnimTime).SetUpdate(true);
    if (withScaleEffect) unselect->SetLocalScale(engine::Vector3::one());
}

void ToggleEffect::ApplyLook() {
    engine::Button* button = Button();
    if (engine::Image* image = button ? button->targetGraphic() : nullptr) {
        image->SetOverrideSprite(state ? onSprite : offSprite);
        image->SetColor(state ? onColor : offColor);
    }
}

void ToggleEffect::SetState(bool on) {
    state = on;
    ApplyLook();
    if (!dotIcon) return;
    engine::Tweens::Kill(dotIcon.get());
    const float width = dotIcon->rect().width;
    // The offset follows the dot's own width: a dot 50 wide goes to x 30 when on and -30 when off.
    engine::AnchorPosX(*dotIcon, (on ? 0.6f : -0.6f) * width, 0.1f).SetUpdate(true);
}

}  // namespace vyn
