#pragma once
// Finding components where the engine's finders do not look: up the hierarchy, and among the
// inactive objects of the loaded scenes. Main thread only.
#include "engine/world/GameObject.h"
#include "engine/world/SceneManager.h"

namespace vyn {

// The object itself first, then its ancestors; inactive ones included.
template <class T>
T* FindInParents(const engine::Transform& from) {
    for (const engine::Transform* t = &from; t; t = t->parent())
        if (T* found = t->gameObject().template GetComponent<T>()) return found;
    return nullptr;
}

template <class T>
T* FindObjectOfTypeIncludingInactive() {
    for (engine::Scene* scene : engine::SceneManager::Current().loadedScenes())
        for (engine::GameObject* object : scene->AllObjects())
            if (T* found = object->GetComponent<T>()) return found;
    return nullptr;
}

}  // namespace vyn
