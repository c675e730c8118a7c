#pragma once
// Pre-fills pools from a list set up with the scene, on creation or when the scene starts it.
// Main thread only.
#include <vector>

#include "engine/world/Component.h"
#include "engine/world/Template.h"

namespace vyn {

enum class StartupPoolMode { None = 0, Awake = 1, Start = 2 };

struct ObjectPool {
    engine::TemplateRef prefab;
    int size = 0;
};

class PoolRegister : public engine::Component {
public:
    StartupPoolMode startupPoolMode = StartupPoolMode::None;
    std::vector<ObjectPool> pools;

    void RegisterPools();
    void UnRegisterPools(bool destroyOnFinished);

protected:
    void Awake() override;
    void Start() override;
};

}  // namespace vyn
