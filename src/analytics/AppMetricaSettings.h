#pragma once
// The AppMetrica settings asset ("AppMetricaSettings/AppMetricaSettings"): the app's AppMetrica
// API keys per platform. Data only: the system has no AppMetrica back-end, and nothing at run
// time reads this asset. Main thread only.
#include <string>

#include <nlohmann/json_fwd.hpp>

namespace vyn::api::analytics {

struct AppMetricaSettings {
    static constexpr const char* kResourcePath = "AppMetricaSettings/AppMetricaSettings";

    std::string apiKey_android;  // an account credential, kept in the asset alone
    std::string apiKey_iOS;
};

// Reads the fields the asset names; the others stay empty. A field that is not text refuses the
// asset.
void from_json(const nlohmann::json& json, AppMetricaSettings& settings);

}  // namespace vyn::api::analytics
