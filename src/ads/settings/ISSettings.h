#pragma once
// The IronSource settings asset ("ISSettings/ISSettings"). No adapter serves IronSource: every
// format reads as off, its identifiers as empty, and switching a format on does nothing. Loaded on
// first use, and again while it is missing. Main thread only.
#include <string>

#include <nlohmann/json_fwd.hpp>

#include "ads/settings/IAdSettings.h"

namespace vyn::api::ads {

class ISSettings final : public IAdSettings {
public:
    static constexpr const char* kResourcePath = "ISSettings/ISSettings";

    // The loaded asset; absent (after the error line) when it is not in the resources.
    static ISSettings* Instance();

    bool UseAOAAd() const override { return false; }
    void SetUseAOAAd(bool) override {}
    bool UseNativeAd() const override { return false; }
    void SetUseNativeAd(bool) override {}
    bool UseInterstitialAd() const override { return false; }
    void SetUseInterstitialAd(bool) override {}
    bool UseRewardedVideoAd() const override { return false; }
    void SetUseRewardedVideoAd(bool) override {}
    bool UseRewardedInterstitialAd() const override { return false; }
    void SetUseRewardedInterstitialAd(bool) override {}
    bool UseBannerAd() const override { return false; }
    void SetUseBannerAd(bool) override {}
    bool UseBannerAdaptive() const override { return false; }
    void SetUseBannerAdaptive(bool) override {}
    std::string BannerID() const override { return ""; }
    bool UseMRecAd() const override { return false; }
    void SetUseMRecAd(bool) override {}
    std::string MRecID() const override { return ""; }
    std::string InterstitialID() const override { return ""; }
};

// The asset has no fields: any object is read as it is.
void from_json(const nlohmann::json& json, ISSettings& settings);

}  // namespace vyn::api::ads
