/*
 * Owns a scene's objects, children as well as roots, in a list where each object knows its own
 * place, so taking one out needs no search. Release empties the place and hands ownership to the
 * caller, and CloseUp removes the gaps once they outnumber the filled places. Loops over the list
 * must therefore expect null entries. DestroyAll keeps the gaps while it walks, so places do not
 * shift under it.
 */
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
    // An object awaiting its end-of-frame destruction is still in the list, but IsAlive leaves it
    // out.
    for (auto& object : objects_)
        if (object && object->IsAlive() && !object->transform().parent()) roots.push_back(object.get());
    return roots;
}

std::vector<GameObject*> Scene::AllObjects() const {
    std::vector<GameObject*> all;
    all.reserve(objectCount());
    for (auto& object : objects_)
        if (object && object->IsAlive()) all.push_back(object.get());
    return all;
}

void Scene::Adopt(std::unique_ptr<GameObject> object) {
    object->scene_ = this;
    object->sceneIndex_ = objects_.size();
    objects_.push_back(std::move(object));
    World::Current().NoteHierarchyChange();
}

std::unique_ptr<GameObject> Scene::Release(GameObject* object) {
    const size_t index = object->sceneIndex_;
    // An object that is not at its recorded place here gives null, and the list stays unchanged.
    if (index >= objects_.size() || objects_[index].get() != object) return nullptr;
    std::unique_ptr<GameObject> owned = std::move(objects_[index]);
    // With 10 places, the fifth release leaves the gaps (10 > 10 is false) and the sixth closes
    // them (12 > 10), leaving 4.
    ++released_;
    // Not while every object is destroyed: DestroyAll walks the places.
    if (!destroyingAll_ && released_ * 2 > objects_.size()) CloseUp();
    World& world = World::Current();
    world.NoteHierarchyChange();
    world.NoteLayoutChange();  // nothing may point to its transform any more
    return owned;
}

// Keeps the scene order and renumbers the objects: places A, empty, B become A at 0 and B at 1.
void Scene::CloseUp() {
    size_t kept = 0;
    for (size_t i = 0; i < objects_.size(); ++i) {
        if (!objects_[i]) continue;
        objects_[i]->sceneIndex_ = kept;
        if (kept != i) objects_[kept] = std::move(objects_[i]);
        ++kept;
    }
    objects_.resize(kept);
    released_ = 0;
}

void Scene::DestroyAll() {
    // Roots one by one, in scene order: an OnDestroy may create or destroy other objects, so the
    // walk goes round the places until none is left.
    destroyingAll_ = true;
    size_t next = 0;
    while (objectCount() > 0) {
        GameObject* root = nullptr;
        GameObject* first = nullptr;
        for (size_t looked = 0; looked < objects_.size() && !root; ++looked) {
            if (next >= objects_.size()) next = 0;
            GameObject* object = objects_[next].get();
            if (object && !first) first = object;
            // next stays on a root that was found; once that root is destroyed its place is empty
            // and the next search steps over it.
            if (object && !object->transform().parent()) {
                root = object;
            } else {
                ++next;
            }
        }
        // When every object left has a parent, the first one found is taken so that the loop still
        // advances.
        if (!root) root = first;
        const size_t before = objectCount();
        DestroyImmediate(root);
        if (objectCount() == before) Release(root);  // already being destroyed higher up
    }
    objects_.clear();
    released_ = 0;
    destroyingAll_ = false;
}

}  // namespace engine
