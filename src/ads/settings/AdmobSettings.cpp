#include "ads/settings/AdmobSettings.h"

#include <nlohmann/json.hpp>

#include "core/DataAsset.h"
#include "core/VynConfig.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/resources/Resources.h"

namespace vyn::api::ads {

namespace {
constexpr const char* kPath = "AdmobSettings/AdmobSettings";
// AdMob's published test units for app-open advertisements.
constexpr const char* kTestAoaAndroid = "ca-app-pub-3940256099942544/9257395921";
constexpr const char* kTestAoaIOS = "ca-app-pub-3940256099942544/5575463023";
}  // namespace

AdmobSettings* AdmobSettings::Instance() {
    return LoadDataAsset<AdmobSettings>(kPath, "[Ads] AdmobConfig file not found at Resources/");
}

std::string AdmobSettings::AOAId() const {
    if (!useAOAAd) return "";
    const bool android = VynConfig::IsAndroid();
    if (UseTestAd) return android ? kTestAoaAndroid : kTestAoaIOS;
    return android ? aoaTierId_Android : aoaTierId_iOS;
}

void from_json(const nlohmann::json& json, AdmobSettings& settings) {
    settings.EnableLog = json.value("EnableLog", settings.EnableLog);
    settings.UseTestAd = json.value("UseTestAd", settings.UseTestAd);
    settings.useAOAAd = json.value("useAOAAd", settings.useAOAAd);
    settings.aoaTierId_Android = json.value("aoaTierId_Android", settings.aoaTierId_Android);
    settings.aoaTierId_iOS = json.value("aoaTierId_iOS", settings.aoaTierId_iOS);
    settings.aoaOpenEnable = json.value("aoaOpenEnable", settings.aoaOpenEnable);
    settings.aoaOpenFirstInstallEnable =
        json.value("aoaOpenFirstInstallEnable", settings.aoaOpenFirstInstallEnable);
}

}  // namespace vyn::api::ads
