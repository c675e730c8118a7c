#pragma once
// The AppLovin MAX SDK, shaped like the vendor's plugin API (MaxSdk, MaxSdkCallbacks,
// MaxSdkUtils) in C++: start-up with an SDK key and an SDK configuration, per-format events
// whose handlers get the ad unit first (one event for all units of a format), loads, readiness
// and shows of full-screen ads by unit, banners and medium rectangles created at a position or at
// a point, shown, hidden and destroyed, and the mediation debugger. Events are raised on the SDK's
// own thread. Any thread.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/ads/max/MaxEvent.h"

namespace platform::max {

// What the SDK knows of a loaded or shown ad.
struct AdInfo {
    std::string AdUnitIdentifier;
    std::string AdFormat;  // "INTER", "REWARDED", "APPOPEN", "BANNER", "MREC"
    std::string NetworkName;
    std::string NetworkPlacement;
    std::string Placement;
    std::string CreativeIdentifier;
    double Revenue = 0;            // in US dollars; -1 when unknown
    std::string RevenuePrecision;  // "publisher_defined", "exact", "estimated", "undefined"
    std::string DspName;
    // "[AdInfo adUnitIdentifier: ..., adFormat: ..., networkName: ..., ...]" as the plugin prints it.
    std::string ToString() const;
};

enum class ErrorCode {
    Unspecified = -1,
    NoFill = 204,
    AdLoadFailed = -5001,
    AdDisplayFailed = -4205,
    NetworkError = -1000,
    NetworkTimeout = -1001,
    NoNetwork = -1009,
    FullscreenAdAlreadyShowing = -23,
    FullscreenAdNotReady = -24,
};

// The code's name as the plugin prints it ("NoFill", "AdLoadFailed", ...).
const char* ToString(ErrorCode code);

struct ErrorInfo {
    ErrorCode Code = ErrorCode::Unspecified;
    std::string Message;
    int MediatedNetworkErrorCode = 0;
    std::string MediatedNetworkErrorMessage;
    std::string ToString() const;
};

struct Reward {
    std::string Label;
    int Amount = 0;
    bool IsValid() const { return !Label.empty() && Amount > 0; }
};

struct SdkConfiguration {
    bool IsSuccessfullyInitialized = false;
    std::string CountryCode;  // two letters, "US"
    bool IsTestModeEnabled = false;
};

enum class AdViewPosition {
    TopLeft,
    TopCenter,
    TopRight,
    Centered,
    CenterLeft,
    CenterRight,
    BottomLeft,
    BottomCenter,
    BottomRight,
};

// "TopCenter", "BottomCenter", ...
const char* ToString(AdViewPosition position);

// The device's screen as the SDK's utilities see it: pixels per dp (dpi / 160), and a tablet
// when the short side is at least 600 dp.
float DeviceScreenDensity();
bool DeviceIsTablet();

struct Color {
    std::uint8_t r = 0, g = 0, b = 0, a = 255;
};

using UnitEvent = MaxEvent<const std::string&, const AdInfo&>;
using UnitErrorEvent = MaxEvent<const std::string&, const ErrorInfo&>;

struct FullScreenAdCallbacks {
    UnitEvent OnAdLoadedEvent;
    UnitErrorEvent OnAdLoadFailedEvent;
    UnitEvent OnAdDisplayedEvent;
    MaxEvent<const std::string&, const ErrorInfo&, const AdInfo&> OnAdDisplayFailedEvent;
    UnitEvent OnAdClickedEvent;
    UnitEvent OnAdHiddenEvent;
    UnitEvent OnAdRevenuePaidEvent;
};

struct RewardedAdCallbacks : FullScreenAdCallbacks {
    MaxEvent<const std::string&, const Reward&, const AdInfo&> OnAdReceivedRewardEvent;
};

// Banners and medium rectangles: no displayed or hidden events; expanded and collapsed when the
// user opens the ad's overlay and comes back.
struct AdViewCallbacks {
    UnitEvent OnAdLoadedEvent;
    UnitErrorEvent OnAdLoadFailedEvent;
    UnitEvent OnAdClickedEvent;
    UnitEvent OnAdRevenuePaidEvent;
    UnitEvent OnAdExpandedEvent;
    UnitEvent OnAdCollapsedEvent;
};

struct MaxSdkCallbacks {
    MaxEvent<const SdkConfiguration&> OnSdkInitializedEvent;
    FullScreenAdCallbacks AppOpen;
    FullScreenAdCallbacks Interstitial;
    RewardedAdCallbacks Rewarded;
    AdViewCallbacks Banner;
    AdViewCallbacks MRec;
};

class MaxSdk {
public:
    virtual ~MaxSdk() = default;

    virtual std::string Version() const = 0;
    virtual void SetSdkKey(const std::string& sdkKey) = 0;
    virtual void SetVerboseLogging(bool enabled) = 0;
    virtual void SetTestDeviceAdvertisingIdentifiers(const std::vector<std::string>& identifiers) = 0;
    // Starts the SDK; OnSdkInitializedEvent is raised once it has.
    virtual void InitializeSdk() = 0;
    virtual bool IsInitialized() const = 0;
    virtual SdkConfiguration GetSdkConfiguration() const = 0;
    virtual MaxSdkCallbacks& Callbacks() = 0;
    // Shows the SDK's mediation debugger (the networks, adapters and test units); needs the SDK
    // started.
    virtual void ShowMediationDebugger() = 0;

    virtual void LoadAppOpenAd(const std::string& adUnitId) = 0;
    virtual bool IsAppOpenAdReady(const std::string& adUnitId) const = 0;
    virtual void ShowAppOpenAd(const std::string& adUnitId, const std::string& placement) = 0;
    virtual void LoadInterstitial(const std::string& adUnitId) = 0;
    virtual bool IsInterstitialReady(const std::string& adUnitId) const = 0;
    virtual void ShowInterstitial(const std::string& adUnitId, const std::string& placement) = 0;
    virtual void LoadRewardedAd(const std::string& adUnitId) = 0;
    virtual bool IsRewardedAdReady(const std::string& adUnitId) const = 0;
    virtual void ShowRewardedAd(const std::string& adUnitId, const std::string& placement) = 0;

    // A banner starts loading when it is created, and refreshes by itself while it shows. (x, y)
    // is its top-left corner in dp.
    virtual void CreateBanner(const std::string& adUnitId, AdViewPosition position) = 0;
    virtual void CreateBanner(const std::string& adUnitId, float x, float y) = 0;
    virtual void SetBannerExtraParameter(const std::string& adUnitId, const std::string& key,
                                         const std::string& value) = 0;
    virtual void SetBannerBackgroundColor(const std::string& adUnitId, Color color) = 0;
    virtual void ShowBanner(const std::string& adUnitId) = 0;
    virtual void HideBanner(const std::string& adUnitId) = 0;
    virtual void DestroyBanner(const std::string& adUnitId) = 0;
    // The adaptive banner's height in pixels for `widthDp` (the screen's width when negative).
    virtual float GetAdaptiveBannerHeight(float widthDp) const = 0;

    // A medium rectangle (300 x 250 dp) starts loading when it is created.
    virtual void CreateMRec(const std::string& adUnitId, AdViewPosition position) = 0;
    virtual void CreateMRec(const std::string& adUnitId, float x, float y) = 0;
    virtual void ShowMRec(const std::string& adUnitId) = 0;
    virtual void HideMRec(const std::string& adUnitId) = 0;
    virtual void DestroyMRec(const std::string& adUnitId) = 0;

    // MaxSdkUtils: the screen's density (pixels per dp) and whether the device is a tablet.
    virtual float GetScreenDensity() const = 0;
    virtual bool IsTablet() const = 0;

    // The installed implementation; without one, a device without the SDK: it never reports
    // started, no ad is ever ready and every load, show and banner call does nothing. Never null.
    static std::shared_ptr<MaxSdk> Get();
    // Every later Get answers `implementation`; nullptr puts the default back.
    static void Install(std::shared_ptr<MaxSdk> implementation);
};

}  // namespace platform::max
