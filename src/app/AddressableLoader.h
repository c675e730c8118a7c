#pragma once
// Loads content assets by key (or through an asset reference) with the engine's addressable
// assets and reports each result once: a log line on success, an exception report to analytics on
// failure, and the asset (or nothing) to the callback, which runs exactly once on the main thread.
// Loaded assets stay loaded for the run. A data asset T is read from the asset's JSON with
// from_json; T = engine::Template loads a template registered by key, and its callback gets the
// shared template (engine::TemplateRef). Main thread only.
#include <functional>
#include <memory>
#include <string>
#include <type_traits>

#include <nlohmann/json.hpp>

#include "analytics/Tracking.h"
#include "core/Logs.h"
#include "core/Service.h"
#include "engine/resources/Addressables.h"
#include "engine/resources/AssetReference.h"
#include "engine/world/Template.h"

namespace vyn {

// What a load of T hands over: its own copy of a data asset, or the shared template.
template <class T>
using LoadedAsset =
    std::conditional_t<std::is_same_v<T, engine::Template>, engine::TemplateRef, std::shared_ptr<T>>;

class AddressableLoader : public Service<AddressableLoader> {
public:
    template <class T>
    using Callback = std::function<void(LoadedAsset<T>)>;

    // The callback gets the asset, or none when the load failed.
    template <class T>
    void LoadAsset(const std::string& assetKey, Callback<T> callback) {
        Start<T>(engine::AssetReference{assetKey, {}}, assetKey, std::move(callback));
    }
    // The same through the reference's own load; the log lines and reports name the reference's
    // sub-object name.
    template <class T>
    void LoadAsset(const engine::AssetReference& assetReference, Callback<T> callback) {
        Start<T>(assetReference, assetReference.subObjectName, std::move(callback));
    }

    // Loads like LoadAsset; a loaded template is instantiated once in the active scene. The callback
    // gets the loaded asset (the template), not the copy placed in the scene; a data asset has no
    // scene copy and is only handed over.
    template <class T>
    void SpawnAsset(const std::string& assetKey, Callback<T> callback) {
        LoadAsset<T>(assetKey, Spawning<T>(std::move(callback)));
    }
    template <class T>
    void SpawnAsset(const engine::AssetReference& assetReference, Callback<T> callback) {
        LoadAsset<T>(assetReference, Spawning<T>(std::move(callback)));
    }

protected:
    void Initialize() override {}

private:
    template <class T>
    static void Start(const engine::AssetReference& reference, const std::string& logKey,
                      Callback<T> callback) {
        auto complete = [logKey, callback = std::move(callback)](engine::AddressableResult operation) {
            OnAsyncComplete<T>(logKey, std::move(operation), callback);
        };
        if constexpr (std::is_same_v<T, engine::Template>) {
            reference.LoadTemplateAsync(std::move(complete));
        } else {
            reference.LoadAssetAsync(std::move(complete));
        }
    }

    template <class T>
    static Callback<T> Spawning(Callback<T> callback) {
        return [callback = std::move(callback)](LoadedAsset<T> asset) {
            if constexpr (std::is_same_v<T, engine::Template>) {
                if (asset) engine::Instantiate(*asset);
            }
            if (callback) callback(asset);
        };
    }

    // The asset of a finished load; a data asset that does not fit T turns the load into a failure.
    template <class T>
    static LoadedAsset<T> ReadResult(engine::AddressableResult& operation) {
        if constexpr (std::is_same_v<T, engine::Template>) {
            return operation.succeeded ? operation.prefab : nullptr;
        } else {
            if (!operation.succeeded || !operation.result || operation.result->is_null()) return nullptr;
            try {
                return std::make_shared<T>(operation.result->template get<T>());
            } catch (const std::exception& e) {
                operation.succeeded = false;
                operation.error = e.what();
                return nullptr;
            }
        }
    }

    template <class T>
    static void OnAsyncComplete(const std::string& assetKey, engine::AddressableResult operation,
                                const Callback<T>& callback) {
        LoadedAsset<T> asset = ReadResult<T>(operation);
        if (!operation.succeeded) {
            const std::string message = operation.error.empty() ? "Unknow" : operation.error;
            api::analytics::Tracking::LogException(
                "AddressableLoader", "LoadAsset",
                "Fail to load asset key=" + assetKey + ", errormsg=" + message);
            if (callback) callback(nullptr);
            return;
        }
        if (asset) {
            Logs::Log("[AddressableLoader] LoadAsset successfully, name=" + assetKey);
        } else {
            Logs::LogError("[AddressableLoader] LoadAsset success but result object is null! assetKey=" +
                           assetKey);
        }
        if (callback) callback(asset);
    }
};

}  // namespace vyn
