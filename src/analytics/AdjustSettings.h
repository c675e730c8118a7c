#pragma once
// The Adjust settings asset ("AdjustSettings/AdjustSettings"): the app's Adjust tokens per
// platform and the environment its events would go to. Data only: the system has no Adjust
// back-end, and nothing at run time reads this asset. Main thread only.
#include <string>

#include <nlohmann/json_fwd.hpp>

namespace vyn::api::analytics {

struct AdjustSettings {
    static constexpr const char* kResourcePath = "AdjustSettings/AdjustSettings";

    std::string appToken_android;
    std::string appToken_iOS;
    std::string environment = "Sandbox";  // "Sandbox" or "Production"
};

// Reads the fields the asset names; the others keep their defaults. A field that is not text
// refuses the asset.
void from_json(const nlohmann::json& json, AdjustSettings& settings);

}  // namespace vyn::api::analytics
