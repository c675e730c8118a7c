#pragma once
// The progress bar of the cover and the first loading screen: a background, a horizontally
// filled image, an optional handle riding on the end of the fill, and a "Loading" caption.
// Main thread only.
#include "app/LoadingText.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/world/Component.h"

namespace vyn {

class LoadingProgressBar : public engine::Component {
public:
    engine::Ref<engine::Image> bg;
    engine::Ref<LoadingText> loadingText;
    engine::Ref<engine::Image> progressFill;
    engine::Ref<engine::Image> handlerIcon;
    engine::Ref<engine::RectTransform> handerTf;

    // The bar's background: taken from this object on first use.
    engine::Image* Background();
    float CurrentProgress() const;
    float CurrentProgressOffset() const;

    void Show(bool showText, bool fadeIn);
    void SetProgress(float progress, bool showText);
    void DoFill(float progress, float duration);
    void FadeIn(float duration);
    void FadeOut(float duration);
    void Hide();
    void HideHandler();

private:
    void UpdateHandleIcon();
    void FadeAll(float to, float duration);
};

}  // namespace vyn
