#pragma once
// A reference to one addressable asset, as content holds it: the key it loads by and the name of
// the asset inside it (the sub-object name, which the framework writes in its log lines). Its own
// loads go through Addressables. A value; main thread only.
#include <string>
#include <utility>

#include "engine/resources/Addressables.h"

namespace engine {

struct AssetReference {
    std::string key;
    std::string subObjectName;

    void LoadAssetAsync(Addressables::Completion completion) const {
        Addressables::LoadAssetAsync(key, std::move(completion));
    }
    void LoadTemplateAsync(Addressables::Completion completion) const {
        Addressables::LoadTemplateAsync(key, std::move(completion));
    }
};

}  // namespace engine
