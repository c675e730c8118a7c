#pragma once
// The screen manager of a scene: knows the scene's frames, keeps the stack of shown frames
// (`activings`, top last), runs the shared dimming background behind them, and closes the top
// frame on the back key (Escape) or a tap on the background. T is the concrete manager, a scene
// singleton. Animations run in real time; their completions arrive in later frames, and the busy
// flag only guards the back key. Main thread only.
#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "core/Logs.h"
#include "core/SingletonBehaviour.h"
#include "engine/core/TypeName.h"
#include "engine/input/Input.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Button.h"
#include "engine/ui/UiTween.h"
#include "ui/Frame.h"
#include "ui/UiFind.h"

namespace vyn {

template <class T>
class HUD : public SingletonBehaviour<T> {
public:
    bool keepLastFrame = true;
    engine::Ref<engine::Button> backgroundButton;
    std::vector<engine::Ref<Frame>> frames;
    std::vector<engine::Ref<Frame>> activings;
    // Opacity of the background image; below 0 until it is sampled from the image.
    float backgroundAlpha = -1;

    // The frame of type F: the first in `frames`, else one found in the scene (inactive objects
    // included), which is then added to `frames`.
    template <class F>
    F* Get() {
        for (const engine::Ref<Frame>& frame : frames)
            if (auto* found = dynamic_cast<F*>(frame.get())) return found;
        if (F* found = FindObjectOfTypeIncludingInactive<F>()) {
            frames.emplace_back(found);
            return found;
        }
        Logs::LogError(this->gameObject().name() + " Type " + engine::SimpleTypeName<F>() +
                       " was not assign!");
        return nullptr;
    }

    template <class F>
    F* Show(bool anim = true, std::function<void()> callback = {}, bool deactiveCurrent = false,
            bool overrideCurrent = false) {
        F* frame = Get<F>();
        if (!frame) {
            Call(callback);
            return nullptr;
        }
        PruneActivings();
        if (auto shown = FindActiving(frame); shown != activings.end()) {
            if (frame->isActiveAndEnabled()) {
                Call(callback);
                return frame;
            }
            activings.erase(shown);  // stale: the frame was closed behind the manager's back
        }
        if (deactiveCurrent && HasActiving()) activings.back()->Hide(anim, {});
        if (overrideCurrent) HideCurrent(anim, {}, false);

        StartBusy();
        activings.emplace_back(frame);
        frame->Show(anim, std::move(callback));
        ShowBackgroundFor(*frame, anim);
        return frame;
    }

    template <class F>
    void Hide(bool anim = true, std::function<void()> callback = {}) {
        F* frame = Get<F>();
        if (!frame || !frame->gameObject().activeSelf()) {
            if (frame) RemoveActiving(frame);
            Call(callback);
            return;
        }
        RemoveActiving(frame);
        engine::Ref<HUD> self(this);
        frame->Hide(anim, [self, callback] {
            Call(callback);
            if (self) self->EndBusy();
        });
        if (!activings.empty() || !BackgroundShown()) return;
        if (anim && backgroundAlpha > 0) {
            FadeOutBackground([self] {
                if (self) self->EndBusy();
            });
            return;
        }
        backgroundButton->gameObject().SetActive(false);
        EndBusy();
    }

    // A page comes in from the left (`fromLeft`) or the right, replacing the current frame.
    template <class F>
    F* ShowPage(bool fromLeft, std::function<void()> callback = {}) {
        return Show<F>(fromLeft, std::move(callback), true, true);
    }
    template <class F>
    void HidePage(bool toLeft, std::function<void()> callback = {}) {
        Hide<F>(toLeft, std::move(callback));
    }

    void HideCurrent(bool anim = true, std::function<void()> calback = {}, bool restorePrevious = true) {
        PruneActivings();
        if (activings.empty()) {
            Logs::Log("Nothing activing to Hide!");
            Call(calback);
            return;
        }
        isBusy_ = true;
        engine::Ref<Frame> top = activings.back();
        top->Hide(anim, std::move(calback));
        RemoveActiving(top.get());
        engine::Ref<HUD> self(this);
        if (restorePrevious && HasActiving()) {
            activings.back()->Show(anim, [self] {
                if (self) self->EndBusy();
            });
            return;
        }
        if (BackgroundShown()) {
            if (anim && backgroundAlpha > 0) {
                FadeOutBackground([self] {
                    if (self) self->isBusy_ = false;
                });
                return;
            }
            backgroundButton->gameObject().SetActive(false);
        }
        isBusy_ = false;
    }

    // Hides every known frame; the background is left as it is.
    void HideAll(bool anim = false, std::function<void()> hideAction = {}) {
        activings.clear();
        const std::vector<engine::Ref<Frame>> known = frames;
        for (const engine::Ref<Frame>& frame : known)
            if (frame) frame->Hide(anim, {});
        isBusy_ = false;
        Call(hideAction);
    }

    void OnBack() { HideCurrent(true, {}, true); }

    bool HasActiving() const { return !activings.empty(); }
    bool IsBusy() const { return isBusy_; }
    void StartBusy() { isBusy_ = true; }
    void EndBusy() { isBusy_ = false; }

    void ForceBind() {
        frames.clear();
        for (Frame* frame : this->gameObject().template GetComponentsInChildren<Frame>())
            frames.emplace_back(frame);
        if (frames.empty()) Logs::LogError(this->gameObject().name() + " No one frame was assign!");
    }
    void BindAllFrame() {
        if (frames.empty()) ForceBind();
    }

protected:
    virtual void OnStart() {}

    void Start() override {
        if (backgroundButton) {
            engine::Ref<HUD> self(this);
            backgroundClick_ = backgroundButton->onClick().Subscribe([self] {
                if (self) self->OnBack();
            });
        }
        OnStart();
    }

    void Update() override {
        if (isBusy_ || !engine::Input::GetKeyDown(engine::KeyCode::Escape)) return;
        PruneActivings();
        if (keepLastFrame && activings.size() == 1) return;
        HideCurrent(true, {}, true);
    }

private:
    static void Call(const std::function<void()>& callback) {
        if (callback) callback();
    }

    auto FindActiving(const Frame* frame) {
        return std::find_if(activings.begin(), activings.end(),
                            [frame](const engine::Ref<Frame>& f) { return f.get() == frame; });
    }
    void RemoveActiving(const Frame* frame) {
        std::erase_if(activings, [frame](const engine::Ref<Frame>& f) { return f.get() == frame; });
    }
    // Frames destroyed while shown leave the stack.
    void PruneActivings() {
        std::erase_if(activings, [](const engine::Ref<Frame>& f) { return !f; });
    }

    bool BackgroundShown() const {
        return backgroundButton && backgroundButton->gameObject().activeInHierarchy();
    }

    float BackgroundAlpha() {
        engine::Image* image = backgroundButton ? backgroundButton->targetGraphic() : nullptr;
        if (backgroundAlpha < 0 && image) backgroundAlpha = image->alpha();
        return backgroundAlpha;
    }

    void ShowBackgroundFor(const Frame& frame, bool anim) {
        if (!backgroundButton) {
            EndBusy();
            return;
        }
        backgroundButton->gameObject().SetActive(true);
        const bool clickable = frame.HideOnTapBg();
        engine::Image* image = backgroundButton->targetGraphic();
        if (!anim || BackgroundAlpha() <= 0 || !image) {
            backgroundButton->SetInteractable(clickable);
            EndBusy();
            return;
        }
        engine::Tweens::Kill(image);
        image->SetAlpha(0);
        engine::Ref<HUD> self(this);
        engine::FadeTo(*image, backgroundAlpha, frame.AnimDuration())
            .SetUpdate(true)
            .OnComplete([self, clickable] {
                if (!self) return;
                if (self->backgroundButton) self->backgroundButton->SetInteractable(clickable);
                self->EndBusy();
            });
    }

    // Fades the background away over 0.1 s, deactivates it, then runs `done`.
    void FadeOutBackground(std::function<void()> done) {
        engine::Image* image = backgroundButton->targetGraphic();
        if (!image) {
            backgroundButton->gameObject().SetActive(false);
            done();
            return;
        }
        engine::Ref<engine::Button> button = backgroundButton;
        engine::FadeTo(*image, 0, 0.1f).SetUpdate(true).OnComplete([button, done] {
            if (button) button->gameObject().SetActive(false);
            done();
        });
    }

    bool isBusy_ = false;
    engine::Connection backgroundClick_;
};

}  // namespace vyn
