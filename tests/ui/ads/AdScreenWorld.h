#pragma once
// The screen ad components' fixture: the mediation adapters' world (a headless engine with the
// simulated Mobile Ads SDK, consent library and MAX SDK in manual mode) with an interface scene
// (event system and canvas), the notice and the transition cover, and a real ad manager started on
// the settings assets a test gives.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "../../ads/mediation/MediationWorld.h"
#include "ads/AdsManager.h"
#include "app/Transition.h"
#include "engine/resources/Resources.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/RectTransform.h"
#include "engine/world/GameObject.h"
#include "engine/world/SceneManager.h"
#include "engine/world/Template.h"
#include "overlay/NoticeText.h"

namespace ad_screen_test {

using vyn::api::ads::AdsManager;

class AdScreenWorld : public mediation_test::MediationWorld {
protected:
    AdScreenWorld() { BuildScene(); }

    // A new run (see MediationWorld::NextRun) with the scene built again.
    void NextScreenRun(bool freshInstall = false) {
        NextRun(freshInstall);
        BuildScene();
    }

    // Starts the ad manager on the two assets and runs until its networks have started and their
    // first loads have answered (the manager waits 5 s for a remote consent switch that never
    // comes: no Firebase here).
    AdsManager& StartAds(const nlohmann::json& admob,
                         const nlohmann::json& max = mediation_test::MaxAsset()) {
        UseAssets(admob, max);
        AdsManager& ads = *AdsManager::Instance();
        Pump(9);
        return ads;
    }

    // `seconds` of the engine's clock, frame by frame, with the simulators' clocks alongside.
    void Run(double seconds) {
        const double frame = host().frameSeconds();
        const auto step =
            std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::duration<double>(frame));
        for (int n = static_cast<int>(std::lround(seconds / frame)); n > 0; --n) {
            gma_->Advance(step);
            ump_->Advance(step);
            max_->Advance(step);
            Step();
        }
    }

    // An interface element under the canvas (or `parent`), built inactive so that a test sets a
    // component's fields before its Awake.
    engine::GameObject* Element(const std::string& name, engine::Transform* parent = nullptr) {
        engine::GameObject* object =
            engine::GameObject::Create<engine::RectTransform>(name, parent ? parent : &canvas->transform());
        object->SetActive(false);
        return object;
    }

    engine::GameObject* canvas = nullptr;

private:
    void BuildScene() {
        engine::Resources::RegisterTemplate(
            "NoticeText/NoticeText",
            std::make_shared<engine::Template>(
                "NoticeText", [](engine::GameObject& root) { root.AddComponent<NoticeText>(); },
                engine::RectTransform::Make));
        engine::Resources::RegisterTemplate("Transition/Transition", vyn::Transition::DefaultTemplate());
        engine::GameObject::Create("EventSystem")->AddComponent<engine::EventSystem>();
        canvas = engine::GameObject::Create<engine::RectTransform>("Canvas");
        canvas->AddComponent<engine::Canvas>();
    }
};

}  // namespace ad_screen_test
