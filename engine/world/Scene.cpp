#include "engine/world/Scene.h"

#include <algorithm>

#include "engine/world/GameObject.h"
#include "engine/world/World.h"

namespace engine {

Scene::Scene(int buildIndex, std::string name) : buildIndex_(buildIndex), name_(std::move(name)) {}

Scene::~Scene() {
    DestroyAll();
}

std::vector<GameObject*> Scene::GetRootGameObjects() const {
    std::vector<GameObject*> roots;
    for (auto& object : objects_)
        if (object->IsAlive() && !object->transform().parent()) roots.push_back(object.get());
    return roots;
}

std::vector<GameObject*> Scene::AllObjects() const {
    std::vector<GameObject*> all;
    all.reserve(objects_.size());
    for (auto& object : objects_)
        if (object->IsAlive()) all.push_back(object.get());
    return all;
}

void Scene::Adopt(std::unique_ptr<GameObject> object) {
    object->scene_ = this;
    objects_.push_back(std::move(object));
    World::Current().NoteHierarchyChange();
}

std::unique_ptr<GameObject> Scene::Release(GameObject* object) {
    auto found = std::find_if(objects_.begin(), objects_.end(), [&](auto& o) { return o.get() == object; });
    if (found == objects_.end()) return nullptr;
    std::unique_ptr<GameObject> owned = std::move(*found);
    objects_.erase(found);
    World::Current().NoteHierarchyChange();
    return owned;
}

void Scene::DestroyAll() {
    // Roots one by one: an OnDestroy may create or destroy other objects.
    while (!objects_.empty()) {
        GameObject* root = nullptr;
        for (auto& object : objects_) {
            if (!object->transform().parent()) {
                root = object.get();
                break;
            }
        }
        if (!root) root = objects_.front().get();
        const size_t before = objects_.size();
        DestroyImmediate(root);
        if (objects_.size() == before) Release(root);  // already being destroyed higher up
    }
}

}  // namespace engine
