/*
 * Polls one key every frame and toggles the ad test screen when it is pressed.
 */
#include "TestAdsKey.h"

#include "engine/world/GameObject.h"
#include "ui/ads/TestAdsScreen.h"

namespace tonkle_app {

TestAdsKey* TestAdsKey::Add() {
    engine::GameObject* object = engine::GameObject::Create("TestAdsKey");
    engine::DontDestroyOnLoad(object);
    return object->AddComponent<TestAdsKey>();
}

void TestAdsKey::Update() {
    // No open state is kept here; the screen tracks it.
    if (engine::Input::GetKeyDown(kKey)) vyn::TestAdsScreen::Toggle();
}

}  // namespace tonkle_app
