/*
 * Instances move between two maps: pooledObjects holds the inactive ones by template address,
 * spawnedObjects the handed-out ones by instance address. Spawn takes an instance from the first
 * map or creates one, and records it in the second; Recycle drops that record and either pools the
 * object or destroys it. The bulk calls go through Recycle, so its hooks run for them too. Objects
 * may be destroyed elsewhere at any time, which leaves empty references in both maps; the code
 * tests references before use and sweeps them out in passing. PoolExtensions forwards to the
 * singleton when there is one.
 */
#include "core/pooling/PoolManager.h"

namespace vyn {

bool PoolManager::IsPoolable(const engine::GameObject* obj) {
    return obj && obj->GetComponent<IPoolable>();
}

// Tops the pool up to initialPoolSize inactive instances; those handed out are not counted. A size
// of zero still creates the pool entry, which is enough for Spawn to track the template's
// instances.
void PoolManager::RegisterPool(const engine::TemplateRef& prefab, int initialPoolSize) {
    if (!prefab) return;
    Pool& pool = pooledObjects[prefab.get()];
    pool.prefab = prefab;
    std::erase_if(pool.items, [](const auto& item) { return !item; });
    // With two live items left and a size of 5, three are created; a pool already larger is not
    // trimmed.
    while (static_cast<int>(pool.items.size()) < initialPoolSize) {
        engine::GameObject* instance = engine::Instantiate(*prefab, &transform());
        if (!instance) return;
        instance->SetActive(false);
        pool.items.emplace_back(instance);
    }
}

engine::GameObject* PoolManager::Spawn(const engine::TemplateRef& prefab, engine::Transform* parent) {
    return Spawn(prefab, parent, prefab ? prefab->position : engine::Vector3{},
                 prefab ? prefab->localScale : engine::Vector3::one(),
                 prefab ? prefab->eulerAngles : engine::Vector3{}, true);
}

// Returns null when the prefab is null, when no instance can be made, or when the instance does
// not survive its activation.
engine::GameObject* PoolManager::Spawn(const engine::TemplateRef& prefab, engine::Transform* parent,
                                       engine::Vector3 position, engine::Vector3 scale,
                                       engine::Vector3 rotation, bool createPoolIfNeed) {
    if (!prefab) {
        Logs::LogError("[PoolManager] Cannot spawn a null prefab!");
        return nullptr;
    }
    // The flag creates no pool here: it only has the instance recorded, and Recycle may later
    // create the pool.
    bool tracking = createPoolIfNeed;
    engine::GameObject* instance = nullptr;
    if (auto found = pooledObjects.find(prefab.get()); found != pooledObjects.end()) {
        auto& items = found->second.items;
        // Instances destroyed elsewhere are skipped.
        while (!instance && !items.empty()) {
            // Taken from the front while Recycle adds at the back, so the instance idle longest is
            // reused first.
            instance = items.front().get();
            items.erase(items.begin());
        }
        tracking = true;
    }
    if (!instance) instance = engine::Instantiate(*prefab, position, rotation, parent);
    if (!instance) return nullptr;
    // A template whose instances are poolable is tracked whatever the caller asked.
    tracking = tracking || IsPoolable(instance);

    // A reused instance still has the parent and scale it was left with, so placement is set anew
    // for both sources, and before activation.
    instance->transform().SetParent(parent, true);
    instance->transform().SetPosition(position);
    instance->transform().SetLocalScale(scale);
    instance->transform().SetEulerAngles(rotation);
    instance->SetActive(true);
    if (!instance->IsAlive()) return nullptr;
    // Recorded before the hook runs, so a hook that recycles its own object finds the entry.
    // Assigning also replaces a stale entry left by a destroyed object at the same address.
    if (tracking) spawnedObjects[instance] = {engine::Ref<engine::GameObject>(instance), prefab};
    if (auto* poolable = instance->GetComponent<IPoolable>()) poolable->OnSpawnCallback();
    return instance;
}

// The hook runs first, while the object still has its parent and active state from use. A tracked
// object then goes to its template's pool, or starts one if it is poolable; any other object is
// destroyed.
void PoolManager::Recycle(engine::GameObject* obj) {
    if (!obj || !obj->IsAlive()) return;
    if (auto* poolable = obj->GetComponent<IPoolable>()) poolable->OnRecycleCallback();
    obj->transform().SetParent(&transform(), true);
    obj->SetActive(false);
    if (auto spawned = spawnedObjects.find(obj); spawned != spawnedObjects.end()) {
        // Copied out because erasing the entry destroys the reference it holds.
        engine::TemplateRef prefab = spawned->second.prefab;
        spawnedObjects.erase(spawned);
        if (auto pool = pooledObjects.find(prefab.get()); pool != pooledObjects.end()) {
            pool->second.items.emplace_back(obj);
            return;
        }
        if (IsPoolable(obj)) {
            pooledObjects[prefab.get()] = Pool{prefab, {engine::Ref<engine::GameObject>(obj)}};
            return;
        }
    }
    engine::Destroy(obj);
}

// Works from a copied list, since Recycle erases from the map being walked. The list holds
// references, not raw pointers, so an instance destroyed by an earlier hook reads as null and is
// skipped.
void PoolManager::RecycleAll(const engine::TemplateRef& prefab) {
    std::vector<engine::Ref<engine::GameObject>> out;
    for (auto& [instance, spawned] : spawnedObjects)
        if (spawned.prefab == prefab) out.push_back(spawned.instance);
    for (auto& instance : out)
        Recycle(instance.get());
    // Entries of instances destroyed elsewhere are dropped.
    std::erase_if(spawnedObjects,
                  [&](const auto& entry) { return entry.second.prefab == prefab && !entry.second.instance; });
}

void PoolManager::RecycleAll() {
    std::vector<engine::Ref<engine::GameObject>> out;
    for (auto& [instance, spawned] : spawnedObjects)
        out.push_back(spawned.instance);
    for (auto& instance : out)
        Recycle(instance.get());
    std::erase_if(spawnedObjects, [](const auto& entry) { return !entry.second.instance; });
}

// True only when the template has a pool entry, even an empty one.
bool PoolManager::IsRegistered(const engine::TemplateRef& prefab) const {
    if (!prefab) {
        Logs::LogError("[PoolManager] Cannot check 'IsPoolable' with null game object.");
        return false;
    }
    return HasPooled(prefab);
}

// Wider than the template overload: any object with an IPoolable component counts, even one never
// spawned here.
bool PoolManager::IsRegistered(engine::GameObject* obj) const {
    if (!obj) {
        Logs::LogError("[PoolManager] Cannot check 'IsPoolable' with null game object.");
        return false;
    }
    return HasSpawned(obj) || IsPoolable(obj);
}

bool PoolManager::HasPooled(const engine::TemplateRef& prefab) const {
    return prefab && pooledObjects.count(prefab.get()) > 0;
}

bool PoolManager::HasSpawned(engine::GameObject* obj) const {
    if (!obj) return false;
    auto found = spawnedObjects.find(obj);
    // The address alone proves nothing, as the entry of a destroyed object can linger; its
    // reference must still be live.
    return found != spawnedObjects.end() && found->second.instance;
}

// Recycling comes first so that handed-out instances are back in the pool when it is emptied.
// Without a pool entry nothing happens, and tracked instances stay in use.
void PoolManager::UnRegisterPool(const engine::TemplateRef& prefab) {
    if (!prefab || !IsRegistered(prefab)) return;
    RecycleAll(prefab);
    DestroyPooled(prefab);
}

void PoolManager::DestroyPooled(const engine::TemplateRef& prefab) {
    if (!prefab) return;
    auto found = pooledObjects.find(prefab.get());
    if (found == pooledObjects.end()) return;
    for (auto& item : found->second.items)
        if (item) engine::Destroy(item.get());
    // Only the items go; the map entry stays, which lets DestroyAll call this while looping over
    // the map.
    found->second.items.clear();
}

void PoolManager::DestroyAll() {
    try {
        RecycleAll();
        for (auto& [key, pool] : pooledObjects)
            DestroyPooled(pool.prefab);
    } catch (...) {
        // Tearing down is best effort: a failing hook must not stop the rest of the shutdown.
    }
}

int PoolManager::PooledCount(const engine::TemplateRef& prefab) const {
    auto found = pooledObjects.find(prefab.get());
    if (found == pooledObjects.end()) return 0;
    int count = 0;
    // Destroyed items stay in the list until a later sweep, so the list's size could be too high:
    // three items with one destroyed count as 2.
    for (auto& item : found->second.items)
        count += item ? 1 : 0;
    return count;
}

// ---- PoolExtensions

void PoolExtensions::RegisterPool(const engine::TemplateRef& prefab, int initialPoolSize) {
    // Without a manager instance the forwarding calls do nothing, or return false or null.
    if (auto* pools = PoolManager::Instance()) pools->RegisterPool(prefab, initialPoolSize);
}
void PoolExtensions::UnRegisterPool(const engine::TemplateRef& prefab) {
    if (auto* pools = PoolManager::Instance()) pools->UnRegisterPool(prefab);
}
bool PoolExtensions::IsRegistered(const engine::TemplateRef& prefab) {
    auto* pools = PoolManager::Instance();
    return pools && pools->IsRegistered(prefab);
}
bool PoolExtensions::IsRegistered(engine::GameObject* obj) {
    auto* pools = PoolManager::Instance();
    return pools && pools->IsRegistered(obj);
}
bool PoolExtensions::HasPooled(const engine::TemplateRef& prefab) {
    auto* pools = PoolManager::Instance();
    return pools && pools->HasPooled(prefab);
}
bool PoolExtensions::HasSpawned(engine::GameObject* obj) {
    auto* pools = PoolManager::Instance();
    return pools && pools->HasSpawned(obj);
}
void PoolExtensions::Recycle(engine::GameObject* obj) {
    if (auto* pools = PoolManager::Instance()) pools->Recycle(obj);
}
void PoolExtensions::Recycle(engine::Component* obj) {
    if (auto* pools = PoolManager::Instance()) pools->Recycle(obj);
}
void PoolExtensions::RecycleAll(const engine::TemplateRef& prefab) {
    if (auto* pools = PoolManager::Instance()) pools->RecycleAll(prefab);
}
engine::GameObject* PoolExtensions::Spawn(const engine::TemplateRef& prefab, engine::Transform* parent,
                                          bool registerPoolIfNeed) {
    auto* pools = PoolManager::Instance();
    if (!pools) return nullptr;
    return pools->Spawn(prefab, parent, prefab ? prefab->position : engine::Vector3{},
                        prefab ? prefab->localScale : engine::Vector3::one(),
                        prefab ? prefab->eulerAngles : engine::Vector3{}, registerPoolIfNeed);
}
engine::GameObject* PoolExtensions::Spawn(const engine::TemplateRef& prefab, engine::Transform* parent,
                                          engine::Vector3 position, bool registerPoolIfNeed) {
    auto* pools = PoolManager::Instance();
    if (!pools) return nullptr;
    return pools->Spawn(prefab, parent, position, prefab ? prefab->localScale : engine::Vector3::one(),
                        prefab ? prefab->eulerAngles : engine::Vector3{}, registerPoolIfNeed);
}

}  // namespace vyn
