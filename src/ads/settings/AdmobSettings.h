#pragma once
// The AdMob settings asset ("AdmobSettings/AdmobSettings"): the switches of AdMob and of the ad
// manager that the game's authors set when they build the game. It holds the log and test-ad
// switches and the app-open advertisement's settings; remote rules and the ad manager may change
// them for the rest of the run (nothing writes them back). Loaded on first use, and again while it
// is missing. Main thread only.
#include <memory>
#include <string>

#include <nlohmann/json_fwd.hpp>

namespace vyn::api::ads {

class AdmobSettings {
public:
    // The loaded asset; absent (after the error line) when it is not in the resources.
    static AdmobSettings* Instance();

    bool EnableLog = false;
    bool UseTestAd = false;  // AdMob's published test identifiers instead of the configured ones

    bool useAOAAd = false;
    std::string aoaTierId_Android;
    std::string aoaTierId_iOS;
    bool aoaOpenEnable = true;               // an app-open advertisement when the game starts
    bool aoaOpenFirstInstallEnable = false;  // ... also in the first run after installation

    // The app-open unit of the running platform (AdMob's test unit with UseTestAd); empty while
    // app-open advertisements are off.
    std::string AOAId() const;
    bool UseAOAAd() const { return useAOAAd && !AOAId().empty(); }
    void SetUseAOAAd(bool value) { useAOAAd = value; }
    bool AoaOpenEnable() const { return UseAOAAd() && aoaOpenEnable; }
    void SetAoaOpenEnable(bool value) { aoaOpenEnable = value; }
    bool AoaOpenFirstInstallEnable() const { return UseAOAAd() && aoaOpenFirstInstallEnable; }
    void SetAoaOpenFirstInstallEnable(bool value) { aoaOpenFirstInstallEnable = value; }
};

// Reads the fields the asset names; the others keep a new asset's values. A field of the wrong
// type refuses the asset (reported by the resource loader).
void from_json(const nlohmann::json& json, AdmobSettings& settings);

}  // namespace vyn::api::ads
