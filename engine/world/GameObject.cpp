/*
 * Creates game objects, keeps their effective active state in step with their ancestors, and tears
 * them down. Creation gives the object to a scene first, then parents it, then refreshes its
 * active state, which is what activates the components. Destroy only queues an object with the
 * frame loop, while DestroyImmediate acts at once. A subtree is destroyed in passes: mark every
 * object, run all the hooks, and only then release handles and memory.
 */
#include "engine/world/GameObject.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/world/FrameLoop.h"
#include "engine/world/RoutineRunner.h"
#include "engine/world/SceneManager.h"
#include "engine/world/World.h"

namespace engine {

GameObject::GameObject(std::string name, std::unique_ptr<Transform> transform) : name_(std::move(name)) {
    transform_ = transform.get();
    transform->gameObject_ = this;
    components_.push_back(std::move(transform));
}

GameObject::~GameObject() = default;

GameObject* GameObject::CreateWith(std::string name, std::unique_ptr<Transform> transform,
                                   Transform* parent) {
    // The constructor is private, so std::make_unique cannot call it.
    std::unique_ptr<GameObject> object(new GameObject(std::move(name), std::move(transform)));
    GameObject* raw = object.get();
    Scene* scene = parent ? parent->gameObject().scene_ : &SceneManager::Current().activeScene();
    scene->Adopt(std::move(object));
    if (parent) raw->transform_->SetParent(parent, false);
    // activeInHierarchy_ starts false, so components wake here if it now turns true; under an
    // inactive parent they stay asleep.
    raw->RefreshActiveInHierarchy();
    return raw;
}

// The back pointer and the list entry are set before Activate, so a hook can already find the
// component through its object.
void GameObject::Attach(std::unique_ptr<Component> component) {
    Component* raw = component.get();
    raw->gameObject_ = this;
    components_.push_back(std::move(component));
    World::Current().NoteObjectChange(*this);
    if (activeInHierarchy_) raw->Activate();
}

void GameObject::SetActive(bool active) {
    if (activeSelf_ == active) return;
    activeSelf_ = active;
    RefreshActiveInHierarchy();
}

// Reads the parent's stored result, so parents must be settled before children. With activeSelf_
// true under an inactive parent, now is true && false, and no hook runs.
void GameObject::RefreshActiveInHierarchy() {
    if (destroying_) return;
    const Transform* parent = transform_->parent();
    const bool now = activeSelf_ && (!parent || parent->gameObject().activeInHierarchy_);
    if (now != activeInHierarchy_) {
        // Stored before the hooks run, so a nested refresh compares with the new state and does
        // not repeat the change.
        activeInHierarchy_ = now;
        World::Current().NoteObjectChange(*this);
        RoutineRunner& routines = World::Current().routines();
        // Indexed: a hook may add components to this object.
        for (size_t i = 0; i < components_.size(); ++i) {
            Component* c = components_[i].get();
            if (now) {
                c->Activate();
            } else {
                c->RefreshLive();
                routines.StopAll(c);  // deactivating an object stops its routines
            }
            if (destroying_) return;
        }
    }
    // Children follow; a copy, because a hook may reparent.
    const std::vector<Transform*> children = transform_->children();
    for (Transform* child : children)
        child->gameObject().RefreshActiveInHierarchy();
}

// A scene lists children separately from their parents, so each object of the subtree has to
// change owner by itself.
void GameObject::MoveToScene(Scene* scene) {
    if (scene_ == scene) return;
    scene->Adopt(scene_->Release(this));
    for (Transform* child : transform_->children())
        child->gameObject().MoveToScene(scene);
}

void GameObject::DestroyComponentNow(Component* component) {
    if (component == transform_) {
        Log::Error(
            "Destroying the transform would leave its game object without one; destroy the object instead.");
        return;
    }
    component->RunDestroy();
    // Hooks of this object may be iterating the list: the entry is taken out with its memory
    // after the frame's destroys (the handle already reads as absent).
    World::Current().frame().QueueSweep(this);
}

void GameObject::SweepDeadComponents() {
    std::erase_if(components_, [](const std::unique_ptr<Component>& c) { return c->destroyed_; });
    World::Current().NoteHierarchyChange();
}

void GameObject::DestroyNow() {
    if (destroying_) return;
    // The whole subtree, parents before children.
    std::vector<GameObject*> subtree{this};
    // Indexed because push_back may move the vector. If A has children B and C, and B has D, the
    // list becomes A, B, C, D.
    for (size_t i = 0; i < subtree.size(); ++i) {
        subtree[i]->destroying_ = true;
        for (Transform* child : subtree[i]->transform_->children())
            subtree.push_back(&child->gameObject());
    }
    // No memory is freed until every hook has run, so an OnDestroy can still reach the other
    // objects of the subtree.
    for (GameObject* object : subtree) {
        for (size_t i = 0; i < object->components_.size(); ++i)
            object->components_[i]->RunDestroy();
    }
    transform_->DetachFromParent();
    std::vector<std::unique_ptr<GameObject>> owned;
    for (GameObject* object : subtree) {
        object->ReleaseHandles();
        owned.push_back(object->scene_->Release(object));
    }
    // This can free the object itself, so no member may be touched afterwards.
    owned.clear();
}

void Destroy(Object* object) {
    if (!object || !object->IsAlive()) return;
    World::Current().frame().QueueDestroy(object);
    object->MarkDestroyRequested();
    World::Current().NoteHierarchyChange();  // it no longer counts as present
}

void DestroyImmediate(Object* object) {
    // Tests the handle and not IsAlive, because an object already passed to Destroy must still be
    // destroyable here.
    if (!object || !object->life()->object) return;
    if (auto* go = dynamic_cast<GameObject*>(object)) {
        go->DestroyNow();
        return;
    }
    if (auto* component = dynamic_cast<Component*>(object))
        component->gameObject().DestroyComponentNow(component);
}

void DontDestroyOnLoad(GameObject* object) {
    if (!object || !object->IsAlive()) return;
    GameObject* root = object;
    while (root->transform().parent())
        root = &root->transform().parent()->gameObject();
    // Only the root carries the mark, but MoveToScene takes the whole subtree along.
    root->survivesSceneLoads_ = true;
    root->MoveToScene(&SceneManager::Current().survivingScene());
}

}  // namespace engine
