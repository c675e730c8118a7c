#pragma once
// A game object: a name, an active flag, a transform with parent and children, its components,
// its scene, and a mark to survive scene loads. Its scene owns it; it owns its components.
// Main thread only.
#include <memory>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/world/Component.h"
#include "engine/world/ComponentCasts.h"
#include "engine/world/Transform.h"

namespace engine {

class Scene;

class GameObject : public Object {
public:
    // A new object in the active scene (or under `parent`, in its scene), with a plain Transform
    // or another transform type such as a rectangle.
    template <class TransformT = Transform>
    static GameObject* Create(std::string name, Transform* parent = nullptr) {
        return CreateWith(std::move(name), std::make_unique<TransformT>(), parent);
    }
    static GameObject* CreateWith(std::string name, std::unique_ptr<Transform> transform, Transform* parent);

    ~GameObject() override;

    const std::string& name() const { return name_; }
    void SetName(std::string name) { name_ = std::move(name); }
    bool activeSelf() const { return activeSelf_; }
    bool activeInHierarchy() const { return activeInHierarchy_; }
    void SetActive(bool active);

    Transform& transform() const { return *transform_; }
    Scene* scene() const { return scene_; }
    bool survivesSceneLoads() const { return survivesSceneLoads_; }
    // True while its destruction runs (from the first OnDestroy of its subtree on).
    bool destroying() const { return destroying_; }

    template <class T, class... Args>
    T* AddComponent(Args&&... args) {
        static_assert(std::is_base_of_v<Component, T>);
        auto component = std::make_unique<T>(std::forward<Args>(args)...);
        T* raw = component.get();
        Attach(std::move(component));
        return raw;
    }
    template <class T>
    T* GetComponent() const {
        ComponentCasts& casts = ComponentCasts::Current();
        for (auto& c : components_) {
            if (c->IsAlive())
                if (auto* t = casts.Cast<T>(c.get())) return t;
        }
        return nullptr;
    }
    template <class T>
    std::vector<T*> GetComponents() const {
        ComponentCasts& casts = ComponentCasts::Current();
        std::vector<T*> found;
        for (auto& c : components_)
            if (c->IsAlive())
                if (auto* t = casts.Cast<T>(c.get())) found.push_back(t);
        return found;
    }
    // Depth first, this object first; inactive objects only when asked.
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const {
        if (!includeInactive && !activeInHierarchy_) return nullptr;
        if (auto* t = GetComponent<T>()) return t;
        for (Transform* child : transform_->children())
            if (auto* t = child->gameObject().GetComponentInChildren<T>(includeInactive)) return t;
        return nullptr;
    }
    template <class T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const {
        std::vector<T*> found;
        CollectInChildren(found, includeInactive);
        return found;
    }
    template <class T>
    T* GetOrAddComponent() {
        if (auto* t = GetComponent<T>()) return t;
        return AddComponent<T>();
    }

    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

private:
    friend class Transform;
    friend class Scene;
    friend class SceneManager;
    friend void Destroy(Object* object);
    friend void DestroyImmediate(Object* object);
    friend void DontDestroyOnLoad(GameObject* object);
    friend class FrameLoop;

    GameObject(std::string name, std::unique_ptr<Transform> transform);
    void Attach(std::unique_ptr<Component> component);
    void RefreshActiveInHierarchy();
    void MoveToScene(Scene* scene);
    void DestroyNow();
    void DestroyComponentNow(Component* component);
    void SweepDeadComponents();

    template <class T>
    void CollectInChildren(std::vector<T*>& found, bool includeInactive) const {
        if (!includeInactive && !activeInHierarchy_) return;
        for (T* t : GetComponents<T>())
            found.push_back(t);
        for (Transform* child : transform_->children())
            child->gameObject().CollectInChildren(found, includeInactive);
    }

    std::string name_;
    bool activeSelf_ = true;
    bool activeInHierarchy_ = false;
    bool survivesSceneLoads_ = false;
    bool destroying_ = false;
    Scene* scene_ = nullptr;
    size_t sceneIndex_ = 0;  // its place in the scene's list
    Transform* transform_ = nullptr;
    std::vector<std::unique_ptr<Component>> components_;
};

// Destroy at the end of the frame (a game object with its children, or one component).
void Destroy(Object* object);
// Destroy at once, running OnDisable and OnDestroy now.
// WARNING: never from a hook of the object being destroyed (an Awake that finds a duplicate, say):
// the engine still uses the component when the hook returns. Destroy is the form for that.
void DestroyImmediate(Object* object);
// Marks the object's root to survive scene loads.
void DontDestroyOnLoad(GameObject* object);

template <class T>
T* Component::GetComponent() const {
    return gameObject_->GetComponent<T>();
}

}  // namespace engine
