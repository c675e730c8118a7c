/*
 * Cycles a label through a list of messages while the component is enabled; each enabling starts
 * again from the first one. Showing and hiding switch the whole object, while the fades touch only
 * the label's alpha.
 */
#include "app/LoadingText.h"

#include "engine/tween/Tween.h"
#include "engine/ui/UiTween.h"
#include "engine/world/GameObject.h"

namespace vyn {

namespace {
engine::Tween FadeLabel(engine::Text& label, float to, float duration) {
    engine::Tweens::Kill(&label);
    return engine::FadeTo(label, to, duration).SetEase(engine::Ease::Linear);
}
}  // namespace

void LoadingText::OnEnable() {
    // The defaults must be in place before the first NextMessage, which does nothing on an empty
    // list.
    if (message.empty()) message = {"Loading", "Loading.", "Loading..", "Loading..."};
    idx = 0;
    // The first message at once, then one every half second.
    NextMessage();
    InvokeRepeating([this] { NextMessage(); }, 0.5f, 0.5f);
}

void LoadingText::NextMessage() {
    if (!text || message.empty()) return;
    // Both idx and message are public, so the index is checked again before use; with four
    // messages, 3 is followed by 0.
    if (idx >= static_cast<int>(message.size())) idx = 0;
    text->SetText(message[static_cast<size_t>(idx)]);
    idx = (idx + 1) % static_cast<int>(message.size());
}

void LoadingText::Show() {
    gameObject().SetActive(true);
}
void LoadingText::Hide() {
    gameObject().SetActive(false);
}

void LoadingText::FadeIn(float duration, float toAlpha) {
    if (text) FadeLabel(*text, toAlpha, duration);
}

void LoadingText::FadeOut(float duration) {
    if (text) FadeLabel(*text, 0, duration);
}

}  // namespace vyn
