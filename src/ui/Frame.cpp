/*
 * Switches a frame on and off through its object's active flag, which also decides whether a call
 * has anything to animate. Show activates first and then tweens; Hide tweens first and deactivates
 * on completion, so the frame counts as active until the scale tween ends. Both read the
 * background's opacity through BgAlpha before changing it, because the first reading is the value
 * later shows fade back to.
 */
#include "ui/Frame.h"

#include "engine/ui/UiTween.h"
#include "engine/world/GameObject.h"

namespace vyn {

namespace {
void Call(const std::function<void()>& callback) {
    if (callback) callback();
}
}  // namespace

engine::Transform* Frame::MainFrame() {
    if (mainFrame) return mainFrame.get();
    engine::Transform& own = transform();
    mainFrame = own.childCount() == 1 ? own.GetChild(0) : &own;
    return mainFrame.get();
}

float Frame::BgAlpha() {
    if (bgAlpha < 0 && bg) bgAlpha = bg->alpha();
    return bgAlpha;
}

void Frame::Show(bool animate, std::function<void()> callback) {
    if (gameObject().activeSelf()) {
        onShowTrigger.Invoke();
        Call(callback);
        return;
    }
    gameObject().SetActive(true);
    onShowTrigger.Invoke();
    engine::Transform* panel = MainFrame();
    if (!animate) {
        if (bg) bg->SetAlpha(BgAlpha());
        panel->SetLocalScale(engine::Vector3::one());
        Call(callback);
        return;
    }
    if (bg) {
        const float alpha = BgAlpha();
        engine::Tweens::Kill(bg.get());
        bg->SetAlpha(0);
        engine::FadeTo(*bg, alpha, animTime).SetUpdate(true);
    }
    // An unanimated Hide can cut a show short and leave its tween on the panel, where it would
    // compete with the new one.
    engine::Tweens::Kill(panel);
    panel->SetLocalScale({0.5f, 0.5f, 0.5f});
    engine::Tweens::Scale(*panel, 1, animTime)
        .SetEase(showType)
        .SetUpdate(true)
        .OnComplete(std::move(callback));
}

void Frame::Hide(bool animate, std::function<void()> callback) {
    onHideTrigger.Invoke();
    if (!gameObject().activeSelf()) {
        Call(callback);
        return;
    }
    if (!animate) {
        gameObject().SetActive(false);
        Call(callback);
        return;
    }
    if (bg) {
        // The result is unused: the call stores the opacity before the fade to 0 overwrites it.
        BgAlpha();
        engine::FadeTo(*bg, 0, animTime).SetUpdate(true);
    }
    engine::Ref<Frame> self(this);
    engine::Tweens::Scale(*MainFrame(), 0, animTime).SetUpdate(true).OnComplete([self, callback] {
        if (self) self->gameObject().SetActive(false);
        Call(callback);
    });
}

void Frame::OnDestroy() {
    if (bg) engine::Tweens::Kill(bg.get());
    if (mainFrame) engine::Tweens::Kill(mainFrame.get());
}

}  // namespace vyn
