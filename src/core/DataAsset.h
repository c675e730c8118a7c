#pragma once
// Data assets with a loader of their own (not one of the singleton bases): the asset at `path` in
// the resources, read once per run and kept; a missing or unreadable one writes `missingLine`
// followed by the path to the engine's error log and reads as absent, and the next call tries
// again. Main thread only.
#include <memory>
#include <optional>
#include <string>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/resources/Resources.h"

namespace vyn {

template <class T>
T* LoadDataAsset(const char* path, const char* missingLine) {
    static std::unique_ptr<T> loaded;  // per run
    static const bool reset = [] {
        engine::Engine::AddRunReset([] { loaded.reset(); });
        return true;
    }();
    (void)reset;
    if (loaded) return loaded.get();
    std::optional<T> read = engine::Resources::Load<T>(path);
    if (!read) {
        engine::Log::Error(std::string(missingLine) + path);
        return nullptr;
    }
    loaded = std::make_unique<T>(std::move(*read));
    return loaded.get();
}

}  // namespace vyn
