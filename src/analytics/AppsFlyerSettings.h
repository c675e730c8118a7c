#pragma once
// The AppsFlyer settings asset ("AppsFlyerSettings/AppsFlyerSettings"): the app's AppsFlyer
// developer key, a credential of the maker's account that lives in the asset alone and is never
// written to a log, and the iOS app id. Loaded on first use, and again while it is missing.
// Main thread only.
#include <string>

#include <nlohmann/json_fwd.hpp>

namespace vyn::api::analytics {

class AppsFlyerSettings {
public:
    static constexpr const char* kResourcePath = "AppsFlyerSettings/AppsFlyerSettings";

    // The loaded asset; absent (after the error line) when it is not in the resources.
    static AppsFlyerSettings* Instance();

    std::string devKey;
    std::string appId_iOS;

    const std::string& DevKey() const { return devKey; }
    // The app id of the running platform: AppsFlyer takes one on iOS only, so empty on Android.
    std::string AppID() const;
};

// Reads the fields the asset names; the others stay empty. A field that is not text refuses the
// asset (reported by the resource loader).
void from_json(const nlohmann::json& json, AppsFlyerSettings& settings);

}  // namespace vyn::api::analytics
