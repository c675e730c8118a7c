#pragma once
// The overlays of guided steps. TutorialManager2D darkens the screen, shows a copy of the
// interface control to press with a bouncing arrow, and ends the step when the copy is clicked.
// TutorialManager3D cuts a hole over an object of the scene (seen through the main camera) and
// ends the step when its event arrives. TutorialMask does the 2D part as a screen of its own.
// Persistent resource singletons (templates "TutorialManager2D/TutorialManager2D" and
// "TutorialManager3D/TutorialManager3D"). Main thread only.
#include <functional>
#include <string>

#include <fmt/format.h>

#include "core/Logs.h"
#include "core/SingletonBehaviour.h"
#include "core/events/EventDispatcher.h"
#include "engine/core/TypeName.h"
#include "engine/graphics/Renderer.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "ui/Frame.h"
#include "ui/TutorialSystem.h"

namespace vyn {

namespace detail {
// Shows `arrow` `lift` units above `where` (world), bouncing its vertical position by `bounce`.
void ShowArrow(engine::RectTransform& arrow, engine::Vector3 where, float lift, float bounce, bool local);
// A clickable copy of `target` under `parent`, centred on the target's world position.
engine::GameObject* CopyControl(const engine::Button& target, engine::Transform& parent);

template <class S, class E>
void LogNullTarget() {
    Logs::LogError("[Tutorial] ShowMask trigger but NULL target: type=" + engine::SimpleTypeName<S>() +
                   ", event=" + engine::SimpleTypeName<E>());
}
}  // namespace detail

class TutorialManager2D : public SingletonBehaviourResourcesDontDestroy<TutorialManager2D> {
public:
    engine::Ref<engine::Image> maskBg;
    engine::Ref<engine::RectTransform> arrowIcon;

    template <class S, class E>
    void ShowMask(engine::Button* target, std::function<void()> onCompleted) {
        if (!target) {
            detail::LogNullTarget<S, E>();
            return;
        }
        Logs::Log("<color=magenta>[Tutorial] Show mask target=" + target->gameObject().name() + "</color>");
        if (!maskBg) return;
        maskBg->gameObject().SetActive(true);
        engine::GameObject* copy = detail::CopyControl(*target, maskBg->transform());
        if (arrowIcon) detail::ShowArrow(*arrowIcon, copy->transform().position(), 100, 50, false);
        auto* button = copy->GetComponent<engine::Button>();
        if (!button) return;
        engine::Ref<TutorialManager2D> self(this);
        engine::Ref<engine::GameObject> copied(copy);
        button->onClick()
            .Subscribe([self, copied, onCompleted] {
                if (onCompleted) onCompleted();
                if (!self) return;
                if (self->arrowIcon) self->arrowIcon->gameObject().SetActive(false);
                if (copied) engine::Destroy(copied.get());
                if (self->maskBg) self->maskBg->gameObject().SetActive(false);
                TutorialSystem::Instance()->RemoveStep<S, E>();
            })
            .Release();
    }

protected:
    void OnAwake() override {}
};

class TutorialManager3D : public SingletonBehaviourResourcesDontDestroy<TutorialManager3D> {
public:
    engine::Ref<engine::GameObject> maskBg;
    engine::Ref<engine::RectTransform> unmaskRect;
    engine::Ref<engine::Button> unMaskButton;
    engine::Ref<engine::RectTransform> arrowIcon;
    std::function<void()> onStepCompleted;

    template <class S, class E>
    void RunStep(engine::Renderer* target, std::function<void()> onStepInteract,
                 std::function<void()> onCompleted) {
        if (!target) {
            detail::LogNullTarget<S, E>();
            return;
        }
        Logs::Log(fmt::format("<color=magenta>[Tutorial] Show mask target={0}_{1}</color>", target->name(),
                              target->GetInstanceID()));
        if (maskBg) maskBg->SetActive(true);
        PlaceHole(*target);
        if (arrowIcon && unmaskRect) detail::ShowArrow(*arrowIcon, unmaskRect->position(), 50, 50, false);
        if (unMaskButton) {
            unMaskButton->onClick().Clear();
            unMaskButton->onClick()
                .Subscribe([onStepInteract] {
                    if (onStepInteract) onStepInteract();
                })
                .Release();
        }
        onStepCompleted = std::move(onCompleted);
        EventDispatcher::Instance()->AddListener(Listen<&TutorialManager3D::DoneStep<E>>(this));
    }

    template <class E>
    void DoneStep(const E& event) {
        (void)event;
        if (onStepCompleted) {
            auto completed = std::move(onStepCompleted);
            onStepCompleted = nullptr;
            completed();
        }
        if (maskBg) maskBg->SetActive(false);
        EventDispatcher::Instance()->RemoveListener(Listen<&TutorialManager3D::DoneStep<E>>(this));
    }

protected:
    void OnAwake() override {}

private:
    void PlaceHole(const engine::Renderer& target);
};

// A screen that shows a copy of a control with an arrow; clicking the copy closes it.
class TutorialMask : public Frame {
public:
    engine::Ref<engine::RectTransform> arrow;

    void ShowMask(engine::Button* target);
};

}  // namespace vyn
