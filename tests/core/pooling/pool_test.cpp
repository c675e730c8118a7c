/*
 * Checks a pool manager that hands out instances of templates and takes them back for reuse. Spawn
 * reuses an idle instance or makes one, Recycle returns it to its pool or destroys it, and
 * tracking decides which of the two happens. The tests tell reuse from creation by comparing
 * pointers, and use Ref where an object may be destroyed, since a Ref turns false once its object
 * is gone.
 */
#include <gtest/gtest.h>

#include "World.h"
#include "core/pooling/PoolManager.h"
#include "engine/world/SceneManager.h"

using testing_support::World;

namespace {

// Counts its callbacks, so a test can tell a first spawn from a reuse of the same instance.
class Bullet : public vyn::Poolable {
public:
    int spawns = 0, recycles = 0;
    void OnSpawnCallback() override { ++spawns; }
    void OnRecycleCallback() override { ++recycles; }
};

class Pools : public World {
protected:
    engine::TemplateRef plain = std::make_shared<engine::Template>("Plain", nullptr);
    // The function adds the component to each instance built from the template; the plain template
    // has none, so its instances aren't poolable.
    engine::TemplateRef bullet = std::make_shared<engine::Template>(
        "Bullet", [](engine::GameObject& root) { root.AddComponent<Bullet>(); });
    vyn::PoolManager& pools() { return *vyn::PoolManager::Instance(); }
};

TEST_F(Pools, RegisterFillsUpToTheSizeOnce) {
    pools().RegisterPool(plain, 3);
    // Registering again with the same size must not add three more. The child count shows that
    // idle instances hang under the manager.
    pools().RegisterPool(plain, 3);
    EXPECT_EQ(pools().PooledCount(plain), 3);
    EXPECT_EQ(pools().transform().childCount(), 3);
}

TEST_F(Pools, ARegisteredTemplateReusesItsInstances) {
    // Size 0 registers the template without filling the pool, so the first Spawn has to create an
    // instance.
    pools().RegisterPool(plain, 0);
    auto* parent = engine::GameObject::Create("parent");
    engine::GameObject* first = pools().Spawn(plain, &parent->transform());
    ASSERT_NE(first, nullptr);
    EXPECT_TRUE(pools().HasSpawned(first));
    EXPECT_EQ(first->transform().parent(), &parent->transform());

    pools().Recycle(first);
    EXPECT_FALSE(first->activeSelf());
    EXPECT_EQ(pools().PooledCount(plain), 1);
    EXPECT_EQ(pools().Spawn(plain, &parent->transform()), first);
    EXPECT_TRUE(first->activeSelf());
}

TEST_F(Pools, AnUntrackedInstanceIsDestroyedWhenRecycled) {
    // The last argument declines tracking. With neither tracking nor a Poolable component, Recycle
    // has no pool to return the object to.
    engine::GameObject* loose = pools().Spawn(plain, nullptr, {}, engine::Vector3::one(), {}, false);
    EXPECT_FALSE(pools().HasSpawned(loose));
    engine::Ref<engine::GameObject> ref(loose);
    pools().Recycle(loose);
    // The destruction is checked after a frame has passed.
    Step();
    EXPECT_FALSE(ref);
}

TEST_F(Pools, PoolableInstancesGetTheirCallbacksAndMakeTheirPoolOnFirstRecycle) {
    engine::GameObject* object = pools().Spawn(bullet, nullptr, {}, engine::Vector3::one(), {}, false);
    auto* b = object->GetComponent<Bullet>();
    EXPECT_EQ(b->spawns, 1);
    EXPECT_TRUE(pools().HasSpawned(object)) << "poolable instances are tracked whatever the caller asked";
    EXPECT_FALSE(pools().HasPooled(bullet));
    pools().Recycle(object);
    EXPECT_EQ(b->recycles, 1);
    EXPECT_TRUE(pools().HasPooled(bullet));
    EXPECT_EQ(pools().Spawn(bullet, nullptr), object);
    EXPECT_EQ(b->spawns, 2);
}

TEST_F(Pools, RecycleAllAfterASceneLoadGivesBackWhatSurvivedAndDropsTheRest) {
    auto& scenes = engine::SceneManager::Current();
    scenes.Register(1, "Home", nullptr);
    pools().RegisterPool(bullet, 0);
    auto* parent = engine::GameObject::Create("parent");
    pools().Spawn(bullet, &parent->transform());
    engine::Ref<engine::GameObject> tracked(pools().Spawn(plain, &parent->transform()));  // tracked, no pool
    // The first bullet is still in use, so this is a second instance. Recycling it moves it to the
    // manager, out of reach of the scene load.
    engine::GameObject* pooled = pools().Spawn(bullet, nullptr);
    pools().Recycle(pooled);
    scenes.LoadScene(1);  // destroys the parent and what hangs under it
    EXPECT_FALSE(tracked);
    pools().RecycleAll();
    // The two objects under the parent were destroyed while still tracked. RecycleAll has to drop
    // them, so the count stays at the one instance recycled earlier.
    EXPECT_EQ(pools().PooledCount(bullet), 1) << "the pooled instance survived with the pool manager";
}

TEST_F(Pools, DestroyPooledEmptiesThePoolButKeepsTheTemplateRegistered) {
    pools().RegisterPool(plain, 2);
    pools().DestroyPooled(plain);
    Step();
    EXPECT_EQ(pools().PooledCount(plain), 0);
    // HasPooled tells whether a pool exists, not whether it has stock: it holds here with a count
    // of 0.
    EXPECT_TRUE(pools().HasPooled(plain));
}

TEST_F(Pools, AbsentTemplatesAndObjectsAreReported) {
    EXPECT_EQ(pools().Spawn(nullptr, nullptr), nullptr);
    EXPECT_FALSE(pools().IsRegistered(static_cast<engine::GameObject*>(nullptr)));
    EXPECT_EQ(log_.Count("[PoolManager] Cannot spawn a null prefab!"), 1);
    EXPECT_EQ(log_.Count("[PoolManager] Cannot check 'IsPoolable' with null game object."), 1);
}

}  // namespace
