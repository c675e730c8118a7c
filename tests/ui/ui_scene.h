#pragma once
// A small interface scene for the framework's screen and widget tests: an event system, a root
// canvas, and helpers to build elements and tap them.
#include <string>

#include "UiBuilders.h"
#include "World.h"
#include "core/VynConfig.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/world/GameObject.h"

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
    void Tap(engine::Vector2 at) { host().Tap(at); }
    // The screen point of an element's centre.
    static engine::Vector2 CentreOf(engine::GameObject* object) {
        return engine::HeadlessHost::ScreenPointOf(object->transform()).value();
    }

    engine::GameObject* canvas;
};

}  // namespace ui_scene
