/*
 * Turns MAX ad data, error codes and positions into log text, works out screen density and tablet
 * size, and holds the slot through which callers reach the current SDK object. Get and Install
 * both go through that one slot, whose fallback type is a do-nothing implementation defined here.
 * The fallback still answers density and tablet questions with the same two device functions that
 * other code can call directly, so layout code gets real figures without an ad SDK.
 */
#include "platform/ads/max/MaxSdk.h"

#include <algorithm>

#include <fmt/format.h>

#include "engine/core/Application.h"
#include "platform/common/Installed.h"

namespace platform::max {

std::string AdInfo::ToString() const {
    // The arguments follow the numbers in the text, where the creative comes before the placement,
    // the reverse of the struct's field order. Both are strings, so swapping them would compile
    // and print wrong values.
    return fmt::format(
        "[AdInfo adUnitIdentifier: {0}, adFormat: {1}, networkName: {2}, networkPlacement: {3}, "
        "creativeIdentifier: {4}, placement: {5}, revenue: {6}, revenuePrecision: {7}, dspName: {8}]",
        AdUnitIdentifier, AdFormat, NetworkName, NetworkPlacement, CreativeIdentifier, Placement, Revenue,
        RevenuePrecision, DspName);
}

const char* ToString(ErrorCode code) {
    // There is no default case, so a compiler that checks switches over enums can point out an
    // enumerator added without a name. A number outside the enum, such as a cast 7, leaves the
    // switch and reads as "Unspecified".
    switch (code) {
        case ErrorCode::NoFill:
            return "NoFill";
        case ErrorCode::AdLoadFailed:
            return "AdLoadFailed";
        case ErrorCode::AdDisplayFailed:
            return "AdDisplayFailed";
        case ErrorCode::NetworkError:
            return "NetworkError";
        case ErrorCode::NetworkTimeout:
            return "NetworkTimeout";
        case ErrorCode::NoNetwork:
            return "NoNetwork";
        case ErrorCode::FullscreenAdAlreadyShowing:
            return "FullscreenAdAlreadyShowing";
        case ErrorCode::FullscreenAdNotReady:
            return "FullscreenAdNotReady";
        case ErrorCode::Unspecified:
            break;
    }
    return "Unspecified";
}

std::string ErrorInfo::ToString() const {
    return fmt::format(
        "[ErrorInfo code: {0}, message: {1}, mediatedNetworkErrorCode: {2}, "
        "mediatedNetworkErrorMessage: {3}]",
        max::ToString(Code), Message, MediatedNetworkErrorCode, MediatedNetworkErrorMessage);
}

const char* ToString(AdViewPosition position) {
    switch (position) {
        case AdViewPosition::TopLeft:
            return "TopLeft";
        case AdViewPosition::TopCenter:
            return "TopCenter";
        case AdViewPosition::TopRight:
            return "TopRight";
        case AdViewPosition::Centered:
            return "Centered";
        case AdViewPosition::CenterLeft:
            return "CenterLeft";
        case AdViewPosition::CenterRight:
            return "CenterRight";
        case AdViewPosition::BottomLeft:
            return "BottomLeft";
        case AdViewPosition::BottomCenter:
            return "BottomCenter";
        case AdViewPosition::BottomRight:
            return "BottomRight";
    }
    // Reached only by a value that is none of the enumerators, such as one cast from an integer.
    return "Unknown";
}

float DeviceScreenDensity() {
    const float dpi = engine::Screen::dpi();
    // A dpi of zero or less counts as 160, so the result is always positive and can be divided by.
    // 320 dpi gives 2.
    return dpi > 0 ? dpi / 160.0f : 1.0f;
}

bool DeviceIsTablet() {
    // Taking the smaller side makes the answer independent of rotation. 1080 x 1920 at 480 dpi is
    // 1080 / 3 = 360 dp, not a tablet; 1600 x 2560 at 320 dpi is 800 dp, a tablet.
    const float shortSide = static_cast<float>(std::min(engine::Screen::width(), engine::Screen::height()));
    return shortSide / DeviceScreenDensity() >= 600;
}

namespace {

class NoMaxSdk final : public MaxSdk {
public:
    std::string Version() const override { return ""; }
    void SetSdkKey(const std::string&) override {}
    void SetVerboseLogging(bool) override {}
    void SetTestDeviceAdvertisingIdentifiers(const std::vector<std::string>&) override {}
    // Raises no event, so work that waits for OnSdkInitializedEvent does not start with this
    // implementation.
    void InitializeSdk() override {}
    bool IsInitialized() const override { return false; }
    SdkConfiguration GetSdkConfiguration() const override { return {}; }
    MaxSdkCallbacks& Callbacks() override { return callbacks_; }
    void ShowMediationDebugger() override {}
    void LoadAppOpenAd(const std::string&) override {}
    bool IsAppOpenAdReady(const std::string&) const override { return false; }
    void ShowAppOpenAd(const std::string&, const std::string&) override {}
    void LoadInterstitial(const std::string&) override {}
    bool IsInterstitialReady(const std::string&) const override { return false; }
    void ShowInterstitial(const std::string&, const std::string&) override {}
    void LoadRewardedAd(const std::string&) override {}
    bool IsRewardedAdReady(const std::string&) const override { return false; }
    void ShowRewardedAd(const std::string&, const std::string&) override {}
    void CreateBanner(const std::string&, AdViewPosition) override {}
    void CreateBanner(const std::string&, float, float) override {}
    void SetBannerExtraParameter(const std::string&, const std::string&, const std::string&) override {}
    void SetBannerBackgroundColor(const std::string&, Color) override {}
    void ShowBanner(const std::string&) override {}
    void HideBanner(const std::string&) override {}
    void DestroyBanner(const std::string&) override {}
    float GetAdaptiveBannerHeight(float) const override { return 0; }
    void CreateMRec(const std::string&, AdViewPosition) override {}
    void CreateMRec(const std::string&, float, float) override {}
    void ShowMRec(const std::string&) override {}
    void HideMRec(const std::string&) override {}
    void DestroyMRec(const std::string&) override {}
    float GetScreenDensity() const override { return DeviceScreenDensity(); }
    bool IsTablet() const override { return DeviceIsTablet(); }

private:
    // Real event objects, so callers can subscribe and unsubscribe without checking which
    // implementation they have; nothing in this class raises them. Subscriptions are kept in this
    // object and belong to it alone.
    MaxSdkCallbacks callbacks_;
};

using Slot = Installed<MaxSdk, NoMaxSdk>;

}  // namespace

std::shared_ptr<MaxSdk> MaxSdk::Get() {
    // The caller receives shared ownership, so the object it holds stays alive during its calls
    // even if another is installed meanwhile.
    return Slot::Get();
}

void MaxSdk::Install(std::shared_ptr<MaxSdk> implementation) {
    Slot::Install(std::move(implementation));
}

}  // namespace platform::max
