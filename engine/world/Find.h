/*
 * Searches by walking every loaded scene's objects on each call, so the cost grows with the object
 * count and callers should keep the result.
 */
#pragma once
// Finding components among the loaded scenes' active objects. Main thread only.
#include <vector>

#include "engine/world/GameObject.h"
#include "engine/world/SceneManager.h"

namespace engine {

// Returns the first match in scene and object order, or null when there is none.
template <class T>
T* FindObjectOfType() {
    for (Scene* scene : SceneManager::Current().loadedScenes()) {
        for (GameObject* object : scene->AllObjects()) {
            if (!object->activeInHierarchy()) continue;
            if (T* found = object->GetComponent<T>()) return found;
        }
    }
    return nullptr;
}

// An object holding several matching components contributes each of them.
template <class T>
std::vector<T*> FindObjectsOfType() {
    std::vector<T*> found;
    for (Scene* scene : SceneManager::Current().loadedScenes())
        for (GameObject* object : scene->AllObjects())
            if (object->activeInHierarchy())
                for (T* t : object->GetComponents<T>())
                    found.push_back(t);
    return found;
}

}  // namespace engine
