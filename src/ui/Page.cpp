/*
 * Slides screens in and out by animating the anchored position of their panel, Page sideways and
 * PageSlideUp from and to below. An animated Show activates the object, puts the panel one travel
 * distance away and moves it to 0; Hide moves it out and deactivates the object when the move
 * ends. FetchDistance works the distance out on first use and keeps it in screenSize, so later
 * changes of the screen do not alter it.
 */
#include "ui/Page.h"

#include "engine/core/Application.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/UiTween.h"
#include "engine/world/GameObject.h"
#include "ui/UiFind.h"

namespace vyn {

namespace {
void Call(const std::function<void()>& callback) {
    if (callback) callback();
}
float ScreenWidth() {
    return static_cast<float>(engine::Screen::width());
}
float ScreenHeight() {
    return static_cast<float>(engine::Screen::height());
}
}  // namespace

// Without a scaler, or with one that follows the width only, the distance is 1090. Otherwise the
// canvas is taken as 1920 units high: a 1536 by 2048 screen gives 1920 / 2048 * 1536 + 10 = 1450.
float Page::FetchDistance() {
    if (screenSize != 0) return screenSize;
    screenSize = 1090;
    const auto* scaler = FindInParents<engine::CanvasScaler>(transform());
    if (scaler && scaler->matchWidthOrHeight() != 0) screenSize = 1920 / ScreenHeight() * ScreenWidth() + 10;
    return screenSize;
}

// The flag picks the side, not whether to animate: true enters from the left, false from the
// right.
void Page::Show(bool fromLeft, std::function<void()> callback) {
    if (gameObject().activeSelf()) {
        Call(callback);
        return;
    }
    gameObject().SetActive(true);
    const float distance = FetchDistance();
    if (bg) {
        const float alpha = BgAlpha();
        bg->SetAlpha(0);
        engine::FadeTo(*bg, alpha, animTime).SetUpdate(true);
    }
    engine::Transform* panel = MainFrame();
    engine::Vector2 start = engine::AnchoredPosition(*panel);
    start.x = fromLeft ? -distance : distance;
    engine::SetAnchoredPosition(*panel, start);
    engine::AnchorPosX(*panel, 0, animTime).SetEase(showType).SetUpdate(true).OnComplete(std::move(callback));
}

void Page::Hide(bool toLeft, std::function<void()> callback) {
    if (!gameObject().activeSelf()) {
        Call(callback);
        return;
    }
    if (bg) {
        BgAlpha();
        engine::FadeTo(*bg, 0, animTime).SetUpdate(true);
    }
    const float distance = FetchDistance();
    engine::Ref<Page> self(this);
    engine::AnchorPosX(*MainFrame(), toLeft ? -distance : distance, animTime)
        .SetEase(showType)
        .SetUpdate(true)
        .OnComplete([self, callback] {
            // The callback runs while the page is still active, unlike in Frame::Hide, and it may
            // destroy the page, so self is tested after it.
            Call(callback);
            if (self) self->gameObject().SetActive(false);
        });
}

// The vertical counterpart: 1930 unless a scaler follows the width at least partly. Then the
// canvas is taken as 1080 units wide, and a 1080 by 2400 screen gives 2410.
float PageSlideUp::FetchDistance() {
    if (screenSize != 0) return screenSize;
    screenSize = 1930;
    const auto* scaler = FindInParents<engine::CanvasScaler>(transform());
    if (scaler && scaler->matchWidthOrHeight() != 1) screenSize = 1080 / ScreenWidth() * ScreenHeight() + 10;
    return screenSize;
}

void PageSlideUp::Show(bool anim, std::function<void()> callback) {
    if (gameObject().activeSelf()) {
        Call(callback);
        return;
    }
    gameObject().SetActive(true);
    const float distance = FetchDistance();
    engine::Transform* panel = MainFrame();
    if (!anim) {
        // Resets both axes, whereas the slide below keeps the panel's x.
        engine::SetAnchoredPosition(*panel, {0, 0});
        Call(callback);
        return;
    }
    engine::Vector2 start = engine::AnchoredPosition(*panel);
    start.y = -distance;
    engine::SetAnchoredPosition(*panel, start);
    engine::AnchorPosY(*panel, 0, 2 * animTime)
        .SetEase(showType)
        .SetUpdate(true)
        .OnComplete(std::move(callback));
}

void PageSlideUp::Hide(bool anim, std::function<void()> callback) {
    if (!gameObject().activeSelf()) {
        Call(callback);
        return;
    }
    if (!anim) {
        gameObject().SetActive(false);
        Call(callback);
        return;
    }
    const float distance = FetchDistance();
    engine::Ref<PageSlideUp> self(this);
    engine::AnchorPosY(*MainFrame(), -distance, 2 * animTime).SetUpdate(true).OnComplete([self, callback] {
        Call(callback);
        if (self) self->gameObject().SetActive(false);
    });
}

}  // namespace vyn
