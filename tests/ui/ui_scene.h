#pragma once
// A small interface scene for the framework's screen and widget tests: an event system, a root
// canvas, and helpers to build elements and tap them.
#include <string>

#include "UiBuilders.h"
#include "World.h"
#include "core/VynConfig.h"
#include "engine/world/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"

namespace ui_scene {

using ui_support::Element;
using ui_support::Picture;
using ui_support::Rect;

class UiWorld : public testing_support::World {
protected:
    explicit UiWorld(bool audio = false) : World(audio) {
        vyn::VynConfig::SetLogEnable(true);
        engine::GameObject::Create("EventSystem")->AddComponent<engine::EventSystem>();
        canvas = engine::GameObject::Create<engine::RectTransform>("Canvas");
        canvas->AddComponent<engine::Canvas>();
    }
    // A press and a release at one screen point, a frame apart.
    void Tap(engine::Vector2 at) {
        host().Touch(0, at, engine::TouchPhase::Began);
        Step();
        host().Touch(0, at, engine::TouchPhase::Ended);
        Step();
    }
    // The screen point of an element's centre.
    static engine::Vector2 CentreOf(engine::GameObject* object) {
        const engine::Rect r = Rect(object).worldRect();
        return {r.x + r.width / 2, r.y + r.height / 2};
    }

    engine::GameObject* canvas;
};

}  // namespace ui_scene
