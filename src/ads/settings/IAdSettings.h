#pragma once
// What the ad manager and the remote rules read and switch in any network's settings asset: one
// flag per format (on only with a unit to serve it) and the unit identifiers that decide which
// rules are read. Main thread only.
#include <string>

namespace vyn::api::ads {

class IAdSettings {
public:
    virtual ~IAdSettings() = default;

    virtual bool UseAOAAd() const = 0;
    virtual void SetUseAOAAd(bool value) = 0;
    virtual bool UseNativeAd() const = 0;
    virtual void SetUseNativeAd(bool value) = 0;
    virtual bool UseInterstitialAd() const = 0;
    virtual void SetUseInterstitialAd(bool value) = 0;
    virtual bool UseRewardedVideoAd() const = 0;
    virtual void SetUseRewardedVideoAd(bool value) = 0;
    virtual bool UseRewardedInterstitialAd() const = 0;
    virtual void SetUseRewardedInterstitialAd(bool value) = 0;
    virtual bool UseBannerAd() const = 0;
    virtual void SetUseBannerAd(bool value) = 0;
    virtual bool UseBannerAdaptive() const = 0;
    virtual void SetUseBannerAdaptive(bool value) = 0;
    // Empty while the format is off.
    virtual std::string BannerID() const = 0;
    virtual bool UseMRecAd() const = 0;
    virtual void SetUseMRecAd(bool value) = 0;
    virtual std::string MRecID() const = 0;
    virtual std::string InterstitialID() const = 0;

protected:
    IAdSettings() = default;
    IAdSettings(const IAdSettings&) = default;
    IAdSettings& operator=(const IAdSettings&) = default;
};

}  // namespace vyn::api::ads
