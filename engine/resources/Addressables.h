#pragma once
// Assets by text key, loaded asynchronously: <content>/Addressables/<key>.json is read and parsed
// on the engine's background thread, and the result is handed to the main thread, where the
// callback runs at the start of a later frame. Templates are code, not files: they are registered
// by key and their loads answer on a later frame in the same way. Registrations belong to the
// running engine. Main thread only (the callback too).
#include <functional>
#include <memory>
#include <string>

#include <nlohmann/json_fwd.hpp>

#include "engine/world/Template.h"

namespace engine {

struct AddressableResult {
    bool succeeded = false;
    // Present when succeeded and the file held data (include <nlohmann/json.hpp> to read it).
    std::shared_ptr<const nlohmann::json> result;
    // A template load's template, present when succeeded.
    TemplateRef prefab;
    std::string error;  // why it failed
};

class Addressables {
public:
    using Completion = std::function<void(AddressableResult)>;
    static void LoadAssetAsync(const std::string& key, Completion completion);
    // Reads at once (for tools and tests); the same answer the asynchronous load gives.
    static AddressableResult Load(const std::string& contentPath, const std::string& key);

    static void RegisterTemplate(const std::string& key, TemplateRef source);
    // Answers the template registered under `key` (as it is at the call), or a failure naming the key.
    static void LoadTemplateAsync(const std::string& key, Completion completion);
};

}  // namespace engine
