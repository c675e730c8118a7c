#pragma once
// Loads content assets by key through the engine's addressable assets and reports each result
// once: a log line on success, an exception report to analytics on failure, and the asset (or
// nothing) to the callback, which runs exactly once on the main thread. Loaded assets stay
// loaded for the run. T is read from the asset's JSON with from_json. Main thread only.
#include <functional>
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "analytics/Tracking.h"
#include "core/Logs.h"
#include "core/Service.h"
#include "engine/resources/Addressables.h"

namespace vyn {

class AddressableLoader : public Service<AddressableLoader> {
public:
    // The callback gets the asset, or none when the load failed.
    template <class T>
    void LoadAsset(const std::string& assetKey, std::function<void(std::shared_ptr<T>)> callback) {
        engine::Addressables::LoadAssetAsync(assetKey,
                                             [assetKey, callback](engine::AddressableResult operation) {
                                                 OnAsyncComplete<T>(assetKey, std::move(operation), callback);
                                             });
    }

protected:
    void Initialize() override {}

private:
    template <class T>
    static void OnAsyncComplete(const std::string& assetKey, engine::AddressableResult operation,
                                const std::function<void(std::shared_ptr<T>)>& callback) {
        std::shared_ptr<T> asset;
        if (operation.succeeded && operation.result && !operation.result->is_null()) {
            try {
                asset = std::make_shared<T>(operation.result->template get<T>());
            } catch (const std::exception& e) {
                operation.succeeded = false;
                operation.error = e.what();
            }
        }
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
