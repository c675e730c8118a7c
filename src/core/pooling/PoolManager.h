#pragma once
// Reuses scene objects instead of creating and destroying them: instances made from a template
// are taken from the template's pool of inactive instances when one is there, and given back
// (recycled) into it. It also tracks every instance it handed out and its template, so that all
// instances of a template, or all of them, can be recycled in one call.
// Its own object is the parent of every pooled instance. Main thread only.
#include <map>
#include <vector>

#include "core/SingletonBehaviour.h"
#include "core/pooling/IPoolable.h"
#include "engine/world/Template.h"

namespace vyn {

class PoolManager : public SingletonBehaviourDontDestroy<PoolManager> {
public:
    void RegisterPool(const engine::TemplateRef& prefab, int initialPoolSize);

    engine::GameObject* Spawn(const engine::TemplateRef& prefab, engine::Transform* parent,
                              engine::Vector3 position, engine::Vector3 scale, engine::Vector3 rotation,
                              bool createPoolIfNeed);
    // At the template's own position, local scale and rotation; creates tracking as if asked to.
    engine::GameObject* Spawn(const engine::TemplateRef& prefab, engine::Transform* parent);
    template <class T>
    T* Spawn(const engine::TemplateRef& prefab, engine::Transform* parent) {
        engine::GameObject* object = Spawn(prefab, parent);
        return object ? object->GetComponent<T>() : nullptr;
    }

    void Recycle(engine::GameObject* obj);
    void Recycle(engine::Component* obj) { Recycle(obj ? &obj->gameObject() : nullptr); }
    void RecycleAll(const engine::TemplateRef& prefab);
    void RecycleAll();

    bool IsRegistered(const engine::TemplateRef& prefab) const;
    bool IsRegistered(engine::GameObject* obj) const;
    bool HasPooled(const engine::TemplateRef& prefab) const;
    bool HasSpawned(engine::GameObject* obj) const;

    void UnRegisterPool(const engine::TemplateRef& prefab);
    void DestroyPooled(const engine::TemplateRef& prefab);
    void DestroyAll();

    // Inactive instances in the template's pool (for tests and diagnostics).
    int PooledCount(const engine::TemplateRef& prefab) const;

protected:
    void OnAwake() override {}

private:
    struct Pool {
        engine::TemplateRef prefab;
        std::vector<engine::Ref<engine::GameObject>> items;
    };
    struct Spawned {
        engine::Ref<engine::GameObject> instance;
        engine::TemplateRef prefab;
    };

    static bool IsPoolable(const engine::GameObject* obj);

    std::map<const engine::Template*, Pool> pooledObjects;
    std::map<const engine::GameObject*, Spawned> spawnedObjects;
};

// Short forms on PoolManager::Instance().
class PoolExtensions {
public:
    static void RegisterPool(const engine::TemplateRef& prefab, int initialPoolSize = 0);
    static void UnRegisterPool(const engine::TemplateRef& prefab);
    static bool IsRegistered(const engine::TemplateRef& prefab);
    static bool IsRegistered(engine::GameObject* obj);
    static bool HasPooled(const engine::TemplateRef& prefab);
    static bool HasSpawned(engine::GameObject* obj);
    static void Recycle(engine::GameObject* obj);
    static void Recycle(engine::Component* obj);
    static void RecycleAll(const engine::TemplateRef& prefab);
    static engine::GameObject* Spawn(const engine::TemplateRef& prefab, engine::Transform* parent,
                                     bool registerPoolIfNeed);
    static engine::GameObject* Spawn(const engine::TemplateRef& prefab, engine::Transform* parent,
                                     engine::Vector3 position, bool registerPoolIfNeed);
    template <class T>
    static T* Spawn(const engine::TemplateRef& prefab, engine::Transform* parent, bool registerPoolIfNeed) {
        engine::GameObject* object = Spawn(prefab, parent, registerPoolIfNeed);
        return object ? object->GetComponent<T>() : nullptr;
    }
};

}  // namespace vyn
