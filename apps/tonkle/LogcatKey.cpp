/*
 * Polls one key every frame and, when it is pressed, forces the log console to show.
 */
#include "LogcatKey.h"

#include "debug/IngameLogcat.h"
#include "engine/world/GameObject.h"

namespace tonkle_app {

LogcatKey* LogcatKey::Add() {
    engine::GameObject* object = engine::GameObject::Create("LogcatKey");
    engine::DontDestroyOnLoad(object);
    return object->AddComponent<LogcatKey>();
}

void LogcatKey::Update() {
    // Initialized() is asked first, so Instance() is not reached before the console exists.
    if (!engine::Input::GetKeyDown(kKey) || !vyn::logcat::IngameLogcat::Initialized()) return;
    vyn::logcat::IngameLogcat::Instance()->ForceShowing();
}

}  // namespace tonkle_app
