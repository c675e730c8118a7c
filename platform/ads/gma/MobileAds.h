#pragma once
// The Google Mobile Ads SDK, shaped like the vendor's C++ SDK (firebase::gma): start-up with the
// adapters' statuses, the request configuration, one object per loaded full-screen ad (app-open,
// interstitial, rewarded, rewarded interstitial) and banner views (banners and medium rectangles).
// A load answers with the ad or a load error. Every callback and listener call comes on an SDK
// thread, as on a device; listeners are kept alive by the ad that calls them.
// Calls from any thread; an ad's own methods from the thread that shows it (the main thread).
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/ads/gma/GmaTypes.h"

namespace platform::gma {

// What a full-screen ad reports while it is on screen.
class FullScreenContentListener {
public:
    virtual ~FullScreenContentListener() = default;
    virtual void OnAdClicked() {}
    virtual void OnAdDismissedFullScreenContent() {}
    virtual void OnAdFailedToShowFullScreenContent(const AdError& error) { (void)error; }
    virtual void OnAdImpression() {}
    virtual void OnAdShowedFullScreenContent() {}
};

// Revenue of an ad, reported after its impression.
class PaidEventListener {
public:
    virtual ~PaidEventListener() = default;
    virtual void OnPaidEvent(const AdValue& value) = 0;
};

// The reward of a rewarded ad, reported once the user watched long enough.
class UserEarnedRewardListener {
public:
    virtual ~UserEarnedRewardListener() = default;
    virtual void OnUserEarnedReward(const AdReward& reward) = 0;
};

// What a banner view reports.
class AdListener {
public:
    virtual ~AdListener() = default;
    virtual void OnAdLoaded() {}
    virtual void OnAdFailedToLoad(const LoadAdError& error) { (void)error; }
    virtual void OnAdOpened() {}  // the user opened the ad's overlay (a click, an expansion)
    virtual void OnAdClosed() {}  // ... and came back
    virtual void OnAdClicked() {}
    virtual void OnAdImpression() {}
};

// A loaded full-screen ad. It can be shown once; an app-open ad expires four hours after it loaded.
class FullScreenAd {
public:
    virtual ~FullScreenAd() = default;
    // Loaded, not shown yet, not expired and not destroyed.
    virtual bool CanShowAd() const = 0;
    virtual void SetFullScreenContentListener(std::shared_ptr<FullScreenContentListener> listener) = 0;
    virtual void SetPaidEventListener(std::shared_ptr<PaidEventListener> listener) = 0;
    // Frees the ad; it calls no listener afterwards.
    virtual void Destroy() = 0;
    virtual const std::string& ad_unit_id() const = 0;
};

class AppOpenAd : public FullScreenAd {
public:
    virtual void Show() = 0;
};

class InterstitialAd : public FullScreenAd {
public:
    virtual void Show() = 0;
};

class RewardedAd : public FullScreenAd {
public:
    virtual void Show(std::shared_ptr<UserEarnedRewardListener> listener) = 0;
};

class RewardedInterstitialAd : public FullScreenAd {
public:
    virtual void Show(std::shared_ptr<UserEarnedRewardListener> listener) = 0;
};

// A banner or medium rectangle on screen. A loaded view shows itself unless it was hidden.
class AdView {
public:
    virtual ~AdView() = default;
    virtual void SetAdListener(std::shared_ptr<AdListener> listener) = 0;
    virtual void SetPaidEventListener(std::shared_ptr<PaidEventListener> listener) = 0;
    // Loads (again); a view loads one ad at a time.
    virtual void LoadAd(const AdRequest& request) = 0;
    virtual void Show() = 0;
    virtual void Hide() = 0;
    // Removes the view; it calls no listener afterwards.
    virtual void Destroy() = 0;
    virtual AdSize ad_size() const = 0;
    // The view's size on screen in pixels.
    virtual float GetHeightInPixels() const = 0;
    virtual float GetWidthInPixels() const = 0;
};

// A load's answer: the ad, or the error (and no ad).
template <class Ad>
using LoadCallback = std::function<void(std::shared_ptr<Ad> ad, std::optional<LoadAdError> error)>;

class MobileAds {
public:
    virtual ~MobileAds() = default;

    // Starts the SDK and its mediation adapters; `completion` runs once on an SDK thread. Loads
    // before it has run fail with AdErrorCode::Uninitialized.
    virtual void Initialize(std::function<void(const AdapterInitializationStatus&)> completion) = 0;
    virtual void SetRequestConfiguration(const RequestConfiguration& configuration) = 0;
    virtual RequestConfiguration GetRequestConfiguration() const = 0;
    // iOS: pause the application while a full-screen ad is up.
    virtual void SetiOSAppPauseOnBackground(bool pause) = 0;
    // Ask the SDK to raise ad events on the application's main thread where it can.
    virtual void SetRaiseAdEventsOnMainThread(bool raise) = 0;

    // Each `completion` runs once, on an SDK thread.
    virtual void LoadAppOpenAd(const std::string& adUnitId, const AdRequest& request,
                               LoadCallback<AppOpenAd> completion) = 0;
    virtual void LoadInterstitialAd(const std::string& adUnitId, const AdRequest& request,
                                    LoadCallback<InterstitialAd> completion) = 0;
    virtual void LoadRewardedAd(const std::string& adUnitId, const AdRequest& request,
                                LoadCallback<RewardedAd> completion) = 0;
    virtual void LoadRewardedInterstitialAd(const std::string& adUnitId, const AdRequest& request,
                                            LoadCallback<RewardedInterstitialAd> completion) = 0;

    // A banner view anchored at `position`, or with its top-left corner at (x, y) dp.
    virtual std::shared_ptr<AdView> CreateAdView(const std::string& adUnitId, const AdSize& size,
                                                 AdPosition position) = 0;
    virtual std::shared_ptr<AdView> CreateAdView(const std::string& adUnitId, const AdSize& size, int x,
                                                 int y) = 0;

    // The installed implementation; without one, a device without the SDK: it never reports
    // started, loads fail at once and banner views never load. Never null.
    static std::shared_ptr<MobileAds> Get();
    // Every later Get answers `implementation`; nullptr puts the default back.
    static void Install(std::shared_ptr<MobileAds> implementation);
};

}  // namespace platform::gma
