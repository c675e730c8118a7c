/*
 * Draws progress through the fill image's fill amount, which is the only place the value is kept:
 * the getters read it and the handle is placed from it. SetProgress sets it at once, DoFill
 * animates it, and the fades change only the alpha of the parts. Parts that are not assigned are
 * skipped.
 */
#include "app/LoadingProgressBar.h"

#include <algorithm>

#include "engine/tween/Tween.h"
#include "engine/ui/UiTween.h"
#include "engine/world/GameObject.h"

namespace vyn {

namespace {
// Ends earlier tweens on the graphic first, so that two fades do not pull its alpha in different
// directions.
void FadeGraphic(engine::Graphic* graphic, float to, float duration) {
    if (!graphic) return;
    engine::Tweens::Kill(graphic);
    engine::FadeTo(*graphic, to, duration).SetEase(engine::Ease::Linear);
}
}  // namespace

engine::Image* LoadingProgressBar::Background() {
    if (!bg) bg = GetComponent<engine::Image>();
    return bg.get();
}

float LoadingProgressBar::CurrentProgress() const {
    return progressFill ? progressFill->fillAmount() : 0.0f;
}

float LoadingProgressBar::CurrentProgressOffset() const {
    if (!progressFill || !progressFill->rectTransform()) return 0;
    // Distance from the start of the bar to the end of the fill: an amount of 0.25 on a bar 700
    // wide gives 175.
    return progressFill->fillAmount() * progressFill->rectTransform()->rect().width;
}

void LoadingProgressBar::Show(bool showText, bool fadeIn) {
    (void)fadeIn;  // the bar appears at once; fading is FadeIn's job
    gameObject().SetActive(true);
    if (!loadingText) return;
    if (showText) {
        loadingText->Show();
    } else {
        loadingText->Hide();
    }
}

void LoadingProgressBar::SetProgress(float progress, bool showText) {
    // showText counts only when this call activates the bar; on a bar that is already active the
    // caption stays as it was.
    if (!gameObject().activeSelf()) Show(showText, false);
    // Out-of-range input is cut to the ends: 1.2 fills the bar, -0.1 empties it.
    if (progressFill) progressFill->SetFillAmount(std::clamp(progress, 0.0f, 1.0f));
    UpdateHandleIcon();
}

void LoadingProgressBar::DoFill(float progress, float duration) {
    if (!progressFill) return;
    engine::Image* fill = progressFill.get();
    engine::Tweens::Kill(fill);
    engine::Ref<engine::Image> ref(fill);
    // Starts from the current amount, read through the getter. The lambdas use ref untested, so
    // the link, which ends the tween along with the image, has to stay.
    engine::Tweens::Float([ref] { return ref->fillAmount(); }, [ref](float v) { ref->SetFillAmount(v); },
                          progress, duration)
        .SetTarget(fill)
        .SetLink(*fill)
        .SetEase(engine::Ease::Linear);
    UpdateHandleIcon();
}

void LoadingProgressBar::UpdateHandleIcon() {
    if (!handlerIcon) return;
    if (!handerTf) handerTf = handlerIcon->rectTransform();
    handlerIcon->gameObject().SetActive(true);
    if (!handerTf) return;
    engine::Vector2 position = handerTf->anchoredPosition();
    // Adds the fill's length to the left edge of the handle's own rectangle: with an edge at -20
    // and a fill length of 175, x becomes 155. The y position is kept.
    position.x = handerTf->rect().x + CurrentProgressOffset();
    handerTf->SetAnchoredPosition(position);
}

void LoadingProgressBar::FadeAll(float to, float duration) {
    if (loadingText && loadingText->text) FadeGraphic(loadingText->text.get(), to, duration);
    FadeGraphic(progressFill.get(), to, duration);
    FadeGraphic(handlerIcon.get(), to, duration);
    // Goes through Background() so that an unassigned bg is looked up before the fade.
    FadeGraphic(Background(), to, duration);
}

void LoadingProgressBar::FadeIn(float duration) {
    FadeAll(1, duration);
}
void LoadingProgressBar::FadeOut(float duration) {
    FadeAll(0, duration);
}

void LoadingProgressBar::Hide() {
    gameObject().SetActive(false);
    if (loadingText) loadingText->Hide();
    // Emptied so that the next showing does not start with the old amount.
    if (progressFill) progressFill->SetFillAmount(0);
}

void LoadingProgressBar::HideHandler() {
    if (handlerIcon) handlerIcon->gameObject().SetActive(false);
}

}  // namespace vyn
