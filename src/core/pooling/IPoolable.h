#pragma once
// Objects handed out and given back by the pool manager: a component implementing IPoolable marks
// its object as poolable and hears when it is spawned and recycled. Main thread only.
#include "engine/world/Component.h"

namespace vyn {

class IPoolable {
public:
    virtual ~IPoolable() = default;
    virtual void OnSpawnCallback() = 0;
    virtual void OnRecycleCallback() = 0;
};

// The base for poolable components; both callbacks do nothing unless overridden.
class Poolable : public engine::Component, public IPoolable {
public:
    void OnRecycleCallback() override {}
    void OnSpawnCallback() override {}
};

}  // namespace vyn
