#pragma once
// The AppLovin MAX network for the ad manager: starts the MAX SDK with the SDK key and the test
// devices and, once the SDK is ready, creates one slot per format the MAX settings enable
// (app-open, interstitial, rewarded video, banner, MREC). Every slot callback is relayed to a
// class-wide event naming the network as appLovin (the interstitial and rewarded new-request
// events name admob after a close, so that the ad manager keeps MAX loading next); calls that need
// a slot before the SDK is ready are queued and run, in order, once the slots exist.
// A persistent singleton created by the ad manager. Main thread only.
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "ads/MediationEvents.h"
#include "core/Mediation.h"
#include "core/SingletonBehaviour.h"
#include "engine/core/Math.h"
#include "platform/ads/max/MaxSdk.h"

namespace vyn::api::ads {

class AdmobSettings;
class MaxSettings;
class AOAMax;
class BannerMax;
class InterstitialMax;
class MRecMax;
class RewardedVideoMax;

class MaxMediation : public SingletonBehaviourDontDestroy<MaxMediation>, public IMediation {
public:
    // Class-wide events: the ad manager subscribes before it creates the adapter. The
    // rewarded-interstitial events are declared for symmetry and never raised.
    static MediationEvents<platform::max::AdInfo>& Events();

    MaxMediation();
    ~MaxMediation() override;

    bool HasAOA() const;
    bool HasInterstitial() const;
    bool HasRewardVideo() const;

    void ShowAOA(const std::string& placement, std::function<void()> callback);
    void ShowInterstitial(const std::string& placement, std::function<void()> onAdClosed);
    void ShowRewardVideo(const std::string& placement, std::function<void()> onGetRewardSuccess,
                         std::function<void()> onAdClosed);
    void DestroyAOA();

    void RequestInterstitial();
    void RequestRewardVideo();
    void SetInterAutoRequest(bool value);
    void SetRewardVideoAutoRequest(bool value);
    void SetBannerAutoRequest(bool value);
    void SetMRecAutoRequest(bool value);

    void ShowBanner(const std::string& placement);
    void HideBanner();
    void DestroyBanner();
    float BannerHeight() const;
    float BannerHeightEstimate() const;
    float BannerHeightEstimateDp() const;
    // The banner follows the MAX settings' adaptive switch.
    void SetBannerAdaptive();

    // yPadding > 0 moves the MREC to that many dp from its edge (destroying the current one).
    void ShowMRec(const std::string& placement, float yPadding);
    void ShowMRec(const std::string& placement);
    void SetMRecPosition(float yPadding, bool destroyCurrent);
    void HideMRec();
    void DestroyMRec();
    engine::Vector2 MRecSize() const;
    engine::Vector2 MRecSizeEstimate() const;

    void SetLogEnable(bool logEnable);
    // Opens the SDK's mediation debugger once the SDK is ready; nothing before.
    void ShowDebugger();
    bool SdkInitCompleted() const { return sdkInitCompleted; }

protected:
    void OnAwake() override;

private:
    void OnSdkInitialized();
    // Makes the slots and runs the queued calls, as a task scheduled once the SDK reported
    // initialised.
    void InitSlots();
    void InitAppOpenAd(MaxSettings& settings, AdmobSettings& admob);
    void InitInterstitialAd(MaxSettings& settings, bool enableLog);
    void InitRewardedVideoAd(MaxSettings& settings, bool enableLog);
    void InitBannerAd(MaxSettings& settings, bool enableLog);
    void InitMRecAd(MaxSettings& settings, bool enableLog);
    // Queues `call` while the SDK is not ready; false when it was not queued.
    bool QueueUntilAvailable(std::function<void()> call);

    std::unique_ptr<AOAMax> aoa;
    std::unique_ptr<MRecMax> mrec;
    std::unique_ptr<BannerMax> banner;
    std::unique_ptr<InterstitialMax> interstitial;
    std::unique_ptr<RewardedVideoMax> rewardVideo;
    bool sdkInitCompleted = false;
    std::vector<std::function<void()>> callOnAvailable;
    // The SDK started in OnAwake: its initialised event is unsubscribed from it, whatever is
    // installed by then.
    std::shared_ptr<platform::max::MaxSdk> sdk_;
    platform::max::MaxEvent<const platform::max::SdkConfiguration&>::Token initializedToken_ = 0;
    // Answers of the SDK thread find the adapter through this; it expires with the adapter.
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace vyn::api::ads
