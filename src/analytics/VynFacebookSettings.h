#pragma once
// The Facebook settings asset ("VynFacebookSettings/VynFacebookSettings"): per-platform copies of
// the app's Facebook values as its authors keep them. Data only: the Facebook SDK reads its own
// settings, and nothing at run time reads this asset. Main thread only.
#include <string>

#include <nlohmann/json_fwd.hpp>

namespace vyn::api::analytics {

struct VynFacebookSettings {
    static constexpr const char* kResourcePath = "VynFacebookSettings/VynFacebookSettings";

    std::string appLabel;
    std::string appId_android;
    std::string clientToken_android;  // an account credential, kept in the asset alone
    std::string appId_iOS;
    std::string clientToken_iOS;
};

// Reads the fields the asset names; the others stay empty. A field that is not text refuses the
// asset.
void from_json(const nlohmann::json& json, VynFacebookSettings& settings);

}  // namespace vyn::api::analytics
