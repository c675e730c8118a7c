#pragma once
// The AdMob network for the ad manager: runs Google's consent flow first when the AdMob settings
// ask for it (time stands still and the loading mask shows until it ends, whatever the outcome),
// starts the Mobile Ads SDK with the test devices, and once the SDK is ready creates one slot per
// format the settings enable. Every slot callback is relayed to a class-wide event naming the
// network as admob; calls that need a slot before the SDK is ready are queued and run, in order,
// once the slots exist. It owns the collapsible banner's timing.
// A persistent singleton created by the ad manager. Main thread only.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "ads/MediationEvents.h"
#include "core/AdSlotFormat.h"
#include "core/Mediation.h"
#include "core/SingletonBehaviour.h"
#include "engine/core/Math.h"
#include "platform/ads/gma/GmaTypes.h"

namespace vyn::api::ads {

class AdmobSettings;
class AOAAdmob;
class BannerAdmob;
class InterstitialAdmob;
class MRecAdmob;
class RewardedInterstitialAdmob;
class RewardedVideoAdmob;

class AdmobMediation : public SingletonBehaviourDontDestroy<AdmobMediation>, public IMediation {
public:
    using MRecPixelSize = std::optional<std::pair<int, int>>;

    // Class-wide events: the ad manager subscribes before it creates the adapter.
    static MediationEvents<platform::gma::AdValue>& Events();

    AdmobMediation();
    ~AdmobMediation() override;

    bool HasAOA() const;
    bool HasInterstitial() const;
    bool HasRewardVideo() const;
    bool HasRewardInterstitial() const;

    void ShowAOA(const std::string& placement, std::function<void()> callback);
    void ShowInterstitial(const std::string& placement, std::function<void()> onAdClosed);
    void ShowRewardVideo(const std::string& placement, std::function<void()> onGetRewardSuccess,
                         std::function<void()> onAdClosed);
    void ShowRewardInterstitial(const std::string& placement, std::function<void()> onGetRewardSuccess,
                                std::function<void()> onAdClosed);

    void RequestInterstitial();
    void RequestRewardVideo();
    void SetInterAutoRequest(bool value);
    void SetRewardVideoAutoRequest(bool value);
    void SetRewardInterAutoRequest(bool value);
    void SetBannerAutoRequest(bool value);
    void SetMRecAutoRequest(bool value);

    void ShowBanner(const std::string& placement);
    void ShowBanner(const std::string& placement, bool loadCollapsible);
    void HideBanner();
    void DestroyBanner();
    float BannerHeight() const;
    float BannerHeightEstimate() const;
    float BannerHeightEstimateDp() const;
    void SetCollapsibleBannerAutoRefresh(bool value);

    void ShowMRec(const std::string& placement, float yPadding, MRecPixelSize size);
    void ShowMRec(const std::string& placement);
    void HideMRec();
    void DestroyMRec();
    engine::Vector2 MRecSize() const;
    engine::Vector2 MRecSizeEstimate() const;

    void HideInterstitial();
    void HideRewardVideo();
    void HideRewardInterstitial();
    void DestroyInterstitial();
    void DestroyRewardVideo();
    void DestroyRewardInterstitial();
    void DestroyAOA();

    void SetLogEnable(bool logEnable);
    // Whether CollapsibleReloadInterval seconds of game clock have passed since the banner last
    // reported a positive height.
    bool CollapsibleIntervalReady() const;
    bool SdkInitCompleted() const { return sdkInitCompleted; }

protected:
    void OnAwake() override;

private:
    void SendConsentRequest();
    void OnStartUMP();
    void OnConsentInfoUpdated(const std::optional<std::string>& consentError);
    void OnConsentFormAnswered(const std::optional<std::string>& formError);
    void OnFinishedUMP();
    void StartRequestAds();
    void OnInitialize();

    void InitAOA(AdmobSettings& settings);
    void InitInterstitialAd(AdmobSettings& settings);
    void InitRewardedVideoAd(AdmobSettings& settings);
    void InitRewardedInterstitialAd(AdmobSettings& settings);
    void InitBannerAd(AdmobSettings& settings);
    void InitMRecAd(AdmobSettings& settings);
    void OnBannerChanged(float height);

    std::unique_ptr<BannerAdmob> banner;
    std::unique_ptr<MRecAdmob> mrec;
    std::unique_ptr<InterstitialAdmob> interstitial;
    std::unique_ptr<RewardedInterstitialAdmob> rewardInter;
    std::unique_ptr<RewardedVideoAdmob> rewardVideo;
    std::unique_ptr<AOAAdmob> aoa;
    bool sdkInitCompleted = false;
    std::vector<std::function<void()>> callOnAvailable;
    float lastCollapsibleShownTime = -1000;
    float cacheYPadding = 0;
    MRecPixelSize cacheSize;
    // Answers of the SDK threads find the adapter through this; it expires with the adapter.
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace vyn::api::ads
