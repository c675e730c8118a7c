#pragma once
// A headless engine for the settings assets: a test starts a new run, registers the assets it
// needs and reads them through their Instance, as the ad code does.
#include <nlohmann/json.hpp>

#include "World.h"
#include "engine/resources/Resources.h"

namespace testing_support {

class SettingsWorld : public World {
protected:
    using World::World;

    // T's asset read from `asset` in a new run (absent when refused).
    template <class T>
    T* LoadFresh(const nlohmann::json& asset) {
        Restart();
        return Load<T>(asset);
    }
    // The same in the current run; an asset already loaded in this run is kept as it is.
    template <class T>
    T* Load(const nlohmann::json& asset) {
        engine::Resources::RegisterData(T::kResourcePath, asset);
        return T::Instance();
    }
};

}  // namespace testing_support
