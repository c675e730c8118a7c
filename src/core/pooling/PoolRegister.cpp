/*
 * Registers each listed entry that has a prefab, at its given size, during Awake or Start as the
 * mode picks. Mode None leaves both hooks idle, so RegisterPools must then be called explicitly.
 */
#include "core/pooling/PoolRegister.h"

#include "core/pooling/PoolManager.h"

namespace vyn {

void PoolRegister::Awake() {
    if (startupPoolMode == StartupPoolMode::Awake) RegisterPools();
}

void PoolRegister::Start() {
    if (startupPoolMode == StartupPoolMode::Start) RegisterPools();
}

void PoolRegister::RegisterPools() {
    for (const ObjectPool& pool : pools)
        if (pool.prefab) PoolExtensions::RegisterPool(pool.prefab, pool.size);
}

void PoolRegister::UnRegisterPools(bool destroyOnFinished) {
    for (const ObjectPool& pool : pools)
        PoolExtensions::UnRegisterPool(pool.prefab);
    if (destroyOnFinished) engine::Destroy(&gameObject());
}

}  // namespace vyn
