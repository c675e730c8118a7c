/*
 * Lets a test play both ad networks by hand. On the Mobile Ads side each full-screen load becomes
 * a Load record whose closures hold the caller's completion; running one hands over a fake ad or
 * an error, and the fake then keeps the attached listeners for the test to fire. On the MAX side
 * there are no ad objects: ad calls become text lines, readiness is a set of unit names, and
 * events go through one shared callbacks object. Listeners must be attached before the test fires
 * them, since the firing helpers use the stored pointers without a null check.
 */
#pragma once
// Deterministic stand-ins of the two ad SDKs for the slot tests. They answer nothing by
// themselves: a test answers the loads the fake recorded and fires the listeners or raises the
// events the real SDK would, from whichever thread it likes. Calls come from the main thread.
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include <fmt/format.h>

#include "engine/core/Application.h"
#include "engine/core/Time.h"
#include "platform/ads/gma/MobileAds.h"
#include "platform/ads/max/MaxSdk.h"

namespace fake_ads {

namespace gma = platform::gma;
namespace max = platform::max;

// What every fake full-screen ad shares; the test fires its listeners.
template <class Base>
class FakeAdCore : public Base {
public:
    // The concrete fakes inherit this constructor, which is why Record can build each of them from
    // the unit name alone.
    explicit FakeAdCore(std::string unit) : unit_(std::move(unit)) {}

    // An ad is good for one showing: after the first Show the counter is 1 and this turns false,
    // even while canShow is still true.
    bool CanShowAd() const override { return canShow && shows == 0 && !destroyed; }
    void SetFullScreenContentListener(std::shared_ptr<gma::FullScreenContentListener> listener) override {
        content = std::move(listener);
    }
    void SetPaidEventListener(std::shared_ptr<gma::PaidEventListener> listener) override {
        paid = std::move(listener);
    }
    // Only sets the flag. The listeners stay attached, so a test can still fire an event that
    // arrives after the destruction.
    void Destroy() override { destroyed = true; }
    const std::string& ad_unit_id() const override { return unit_; }

    // Runs the listener at once on the calling thread, so a test that wants a callback from a
    // worker thread calls this from that thread.
    void Showed() { content->OnAdShowedFullScreenContent(); }
    void Dismiss() { content->OnAdDismissedFullScreenContent(); }
    // The showing stays used up: shows is not lowered, so CanShowAd remains false after a failure
    // that followed Show.
    void FailToShow() {
        content->OnAdFailedToShowFullScreenContent(
            gma::AdError(gma::AdErrorCode::NotReady, gma::kErrorDomain, "not ready"));
    }
    void Click() { content->OnAdClicked(); }
    // The amount is in millionths of the currency unit: 2500 micros are 0.0025 USD.
    void Pay(std::int64_t micros) {
        paid->OnPaidEvent(gma::AdValue("USD", gma::AdValue::PrecisionType::Precise, micros));
    }

    // A test sets this to false for an ad that was loaded but refuses to be shown.
    bool canShow = true;
    // Counts calls of Show, including any made while CanShowAd is false, because Show itself
    // checks nothing.
    int shows = 0;
    bool destroyed = false;
    std::shared_ptr<gma::FullScreenContentListener> content;
    std::shared_ptr<gma::PaidEventListener> paid;

private:
    std::string unit_;
};

class FakeAppOpenAd final : public FakeAdCore<gma::AppOpenAd> {
public:
    using FakeAdCore::FakeAdCore;
    // Counting is all that happens; the test decides what follows by calling Showed or FailToShow.
    void Show() override { ++shows; }
};

class FakeInterstitialAd final : public FakeAdCore<gma::InterstitialAd> {
public:
    using FakeAdCore::FakeAdCore;
    void Show() override { ++shows; }
};

class FakeRewardedAd final : public FakeAdCore<gma::RewardedAd> {
public:
    using FakeAdCore::FakeAdCore;
    // The reward listener arrives here and not through a setter, so Earn needs an earlier Show,
    // and a second Show replaces the listener.
    void Show(std::shared_ptr<gma::UserEarnedRewardListener> listener) override {
        ++shows;
        reward = std::move(listener);
    }
    // The reward is fixed at 1 "coins". It is not tied to Dismiss, so a test can earn before the
    // close, after it, or not at all.
    void Earn() { reward->OnUserEarnedReward(gma::AdReward("coins", 1)); }
    std::shared_ptr<gma::UserEarnedRewardListener> reward;
};

class FakeRewardedInterstitialAd final : public FakeAdCore<gma::RewardedInterstitialAd> {
public:
    using FakeAdCore::FakeAdCore;
    // Same contract as FakeRewardedAd: the listener passed here is the one Earn calls.
    void Show(std::shared_ptr<gma::UserEarnedRewardListener> listener) override {
        ++shows;
        reward = std::move(listener);
    }
    void Earn() { reward->OnUserEarnedReward(gma::AdReward("coins", 1)); }
    std::shared_ptr<gma::UserEarnedRewardListener> reward;
};

// A banner view; the test fires its listener.
class FakeAdView final : public gma::AdView {
public:
    // Inside the parentheses the names mean the parameters, outside them the members. The
    // parameter unit is empty after the move, so a constructor body would have to read this->unit.
    FakeAdView(std::string unit, gma::AdSize size, float heightPixels)
        : unit(std::move(unit)), size(size), heightPixels(heightPixels) {}

    void SetAdListener(std::shared_ptr<gma::AdListener> value) override { listener = std::move(value); }
    void SetPaidEventListener(std::shared_ptr<gma::PaidEventListener> value) override {
        paid = std::move(value);
    }
    // Keeps a copy of each request in order and answers none, so the extras can be inspected
    // before or without a Loaded call.
    void LoadAd(const gma::AdRequest& request) override { requests.push_back(request); }
    void Show() override { ++shows; }
    void Hide() override { ++hides; }
    void Destroy() override { destroyed = true; }
    gma::AdSize ad_size() const override { return size; }
    // Fixed when the view was made, unlike the width below, which follows the current dpi.
    float GetHeightInPixels() const override { return heightPixels; }
    // Density-independent pixels to pixels, with 160 dpi as one to one: a width of 320 at 320 dpi
    // gives 640.
    float GetWidthInPixels() const override {
        return static_cast<float>(size.width()) * engine::Screen::dpi() / 160;
    }

    // Can be fired repeatedly, as for a view that refreshes itself.
    void Loaded() { listener->OnAdLoaded(); }
    void FailLoad() {
        listener->OnAdFailedToLoad(
            gma::LoadAdError(gma::AdErrorCode::NoFill, gma::kErrorDomain, "no fill", ""));
    }
    void Open() { listener->OnAdOpened(); }
    void Close() { listener->OnAdClosed(); }
    void Click() { listener->OnAdClicked(); }
    void Pay(std::int64_t micros) {
        paid->OnPaidEvent(gma::AdValue("USD", gma::AdValue::PrecisionType::Precise, micros));
    }

    std::string unit;
    gma::AdSize size;
    float heightPixels;
    // Set only when the view was created with a named position; it stays empty for a view placed
    // by coordinates.
    std::optional<gma::AdPosition> position;
    // Both stay 0 for a view with a named position, so check position first to tell that from a
    // view placed at (0, 0).
    int x = 0, y = 0;
    std::vector<gma::AdRequest> requests;
    int shows = 0, hides = 0;
    bool destroyed = false;
    std::shared_ptr<gma::AdListener> listener;
    std::shared_ptr<gma::PaidEventListener> paid;
};

// The Mobile Ads SDK: records the loads and the banner views; the test answers them.
class FakeMobileAds final : public gma::MobileAds {
public:
    // One requested full-screen load. The closures own copies of the completion, so they can run
    // long after the request, and each run calls the completion again.
    struct Load {
        std::string kind;  // "AppOpen", "Interstitial", "Rewarded", "RewardedInterstitial"
        std::string unit;
        // Lets a test measure the delay between two loads, for instance before a retry.
        double at = 0;  // real time of the engine when it was asked for
        // Answer with a new fake ad (returned), with a given ad, or with an error.
        std::function<std::shared_ptr<gma::FullScreenAd>()> fill;
        std::function<void(std::shared_ptr<gma::FullScreenAd>)> answerWith;
        std::function<void()> fail;
    };

    // The completion runs before this returns, with a default status, so the caller must be ready
    // for a synchronous answer.
    void Initialize(std::function<void(const gma::AdapterInitializationStatus&)> completion) override {
        completion({});
    }
    void SetRequestConfiguration(const gma::RequestConfiguration& value) override { configuration = value; }
    gma::RequestConfiguration GetRequestConfiguration() const override { return configuration; }
    void SetiOSAppPauseOnBackground(bool) override {}
    void SetRaiseAdEventsOnMainThread(bool) override {}

    // Only the unit is recorded and the request is dropped; banner views, by contrast, keep
    // theirs.
    void LoadAppOpenAd(const std::string& unit, const gma::AdRequest&,
                       gma::LoadCallback<gma::AppOpenAd> completion) override {
        Record<gma::AppOpenAd, FakeAppOpenAd>("AppOpen", unit, std::move(completion));
    }
    void LoadInterstitialAd(const std::string& unit, const gma::AdRequest&,
                            gma::LoadCallback<gma::InterstitialAd> completion) override {
        Record<gma::InterstitialAd, FakeInterstitialAd>("Interstitial", unit, std::move(completion));
    }
    void LoadRewardedAd(const std::string& unit, const gma::AdRequest&,
                        gma::LoadCallback<gma::RewardedAd> completion) override {
        Record<gma::RewardedAd, FakeRewardedAd>("Rewarded", unit, std::move(completion));
    }
    void LoadRewardedInterstitialAd(const std::string& unit, const gma::AdRequest&,
                                    gma::LoadCallback<gma::RewardedInterstitialAd> completion) override {
        Record<gma::RewardedInterstitialAd, FakeRewardedInterstitialAd>("RewardedInterstitial", unit,
                                                                        std::move(completion));
    }

    // Sets the named position and leaves x and y at 0. No load starts here: the view waits for its
    // own LoadAd.
    std::shared_ptr<gma::AdView> CreateAdView(const std::string& unit, const gma::AdSize& size,
                                              gma::AdPosition position) override {
        auto view = NewView(unit, size);
        view->position = position;
        return view;
    }
    std::shared_ptr<gma::AdView> CreateAdView(const std::string& unit, const gma::AdSize& size, int x,
                                              int y) override {
        auto view = NewView(unit, size);
        view->x = x;
        view->y = y;
        return view;
    }

    // The height in pixels of the views made from now on; 0: the size's height at the screen's dpi.
    float viewHeightPixels = 0;
    gma::RequestConfiguration configuration;
    // In order of request and never trimmed here, so back() is the newest. Growth can move the
    // elements, so don't hold a reference to one across a further load.
    std::vector<Load> loads;
    // Shared ownership keeps a view readable after its slot has destroyed and released it.
    std::vector<std::shared_ptr<FakeAdView>> views;

private:
    // Ad is the interface the completion expects, Fake the class that fill builds for it.
    template <class Ad, class Fake>
    void Record(const std::string& kind, const std::string& unit, gma::LoadCallback<Ad> completion) {
        Load load;
        load.kind = kind;
        load.unit = unit;
        load.at = engine::Time::realtimeAsDouble();
        // The captures are copies because the arguments are gone by the time the test answers.
        load.fill = [completion, unit] {
            auto ad = std::make_shared<Fake>(unit);
            // The completion runs before fill returns, so whatever it does directly with the ad,
            // such as attaching listeners, is done when the test gets the ad.
            completion(ad, std::nullopt);
            return std::shared_ptr<gma::FullScreenAd>(ad);
        };
        // An ad of another format fails the cast and reaches the completion as null without an
        // error, which lets a test try that odd answer too.
        load.answerWith = [completion](std::shared_ptr<gma::FullScreenAd> ad) {
            completion(std::dynamic_pointer_cast<Ad>(ad), std::nullopt);
        };
        load.fail = [completion] {
            completion(nullptr,
                       gma::LoadAdError(gma::AdErrorCode::NoFill, gma::kErrorDomain, "no fill", "r-1"));
        };
        loads.push_back(std::move(load));
    }

    std::shared_ptr<FakeAdView> NewView(const std::string& unit, const gma::AdSize& size) {
        // A positive override wins; otherwise the size decides, so a height of 50 at 320 dpi
        // becomes 100 pixels.
        const float height = viewHeightPixels > 0
                                 ? viewHeightPixels
                                 : static_cast<float>(size.height()) * engine::Screen::dpi() / 160;
        auto view = std::make_shared<FakeAdView>(unit, size, height);
        views.push_back(view);
        return view;
    }
};

// The MAX SDK: records every call as a line ("LoadInterstitial inter-1"); the test sets what is
// ready and raises the events through Callbacks().
class FakeMaxSdk final : public max::MaxSdk {
public:
    std::string Version() const override { return "fake"; }
    // The setup calls from here on leave no line in calls, which keeps that list to ad calls that
    // tests can count exactly.
    void SetSdkKey(const std::string&) override {}
    void SetVerboseLogging(bool) override {}
    void SetTestDeviceAdvertisingIdentifiers(const std::vector<std::string>&) override {}
    void InitializeSdk() override {}
    // True from the start, so code that waits for the SDK goes ahead at once.
    bool IsInitialized() const override { return true; }
    max::SdkConfiguration GetSdkConfiguration() const override { return {}; }
    max::MaxSdkCallbacks& Callbacks() override { return callbacks; }
    void ShowMediationDebugger() override {}

    // Loading does not make the unit ready: the test adds it to ready and raises the loaded event
    // itself.
    void LoadAppOpenAd(const std::string& unit) override { Call("LoadAppOpenAd " + unit); }
    // All full-screen formats share one set, so units of different formats need different names.
    bool IsAppOpenAdReady(const std::string& unit) const override { return ready.contains(unit); }
    // The placement is the last word of the line, and an empty one leaves a trailing space that an
    // exact comparison must include.
    void ShowAppOpenAd(const std::string& unit, const std::string& placement) override {
        ready.erase(unit);  // a shown ad is used up
        Call("ShowAppOpenAd " + unit + " " + placement);
    }
    void LoadInterstitial(const std::string& unit) override { Call("LoadInterstitial " + unit); }
    bool IsInterstitialReady(const std::string& unit) const override { return ready.contains(unit); }
    void ShowInterstitial(const std::string& unit, const std::string& placement) override {
        ready.erase(unit);  // a shown ad is used up
        Call("ShowInterstitial " + unit + " " + placement);
    }
    void LoadRewardedAd(const std::string& unit) override { Call("LoadRewardedAd " + unit); }
    bool IsRewardedAdReady(const std::string& unit) const override { return ready.contains(unit); }
    void ShowRewardedAd(const std::string& unit, const std::string& placement) override {
        ready.erase(unit);  // a shown ad is used up
        Call("ShowRewardedAd " + unit + " " + placement);
    }

    void CreateBanner(const std::string& unit, max::AdViewPosition position) override {
        Call(fmt::format("CreateBanner {0} {1}", unit, max::ToString(position)));
    }
    void CreateBanner(const std::string& unit, float x, float y) override {
        Call(fmt::format("CreateBanner {0} {1} {2}", unit, x, y));
    }
    void SetBannerExtraParameter(const std::string& unit, const std::string& key,
                                 const std::string& value) override {
        Call(fmt::format("SetBannerExtraParameter {0} {1}={2}", unit, key, value));
    }
    // The colour is left out of the line, so only the fact of the call can be checked.
    void SetBannerBackgroundColor(const std::string& unit, max::Color) override {
        Call("SetBannerBackgroundColor " + unit);
    }
    void ShowBanner(const std::string& unit) override { Call("ShowBanner " + unit); }
    void HideBanner(const std::string& unit) override { Call("HideBanner " + unit); }
    void DestroyBanner(const std::string& unit) override { Call("DestroyBanner " + unit); }
    // Ignores the width it is asked about and returns the value the test has set.
    float GetAdaptiveBannerHeight(float) const override { return adaptiveBannerHeight; }

    void CreateMRec(const std::string& unit, max::AdViewPosition position) override {
        Call(fmt::format("CreateMRec {0} {1}", unit, max::ToString(position)));
    }
    void CreateMRec(const std::string& unit, float x, float y) override {
        Call(fmt::format("CreateMRec {0} {1} {2}", unit, x, y));
    }
    void ShowMRec(const std::string& unit) override { Call("ShowMRec " + unit); }
    void HideMRec(const std::string& unit) override { Call("HideMRec " + unit); }
    void DestroyMRec(const std::string& unit) override { Call("DestroyMRec " + unit); }

    float GetScreenDensity() const override { return density; }
    bool IsTablet() const override { return tablet; }

    // Compares whole lines, not prefixes: "ShowBanner banner-1" matches, "ShowBanner" alone counts
    // 0.
    int Count(std::string_view call) const {
        int n = 0;
        for (const auto& line : calls)
            n += line == call ? 1 : 0;
        return n;
    }

    // Fills three fields and leaves the rest at their defaults. Raise takes the unit separately,
    // so pass the same name in both places.
    static max::AdInfo Info(const std::string& unit, double revenue = 0.01) {
        max::AdInfo info;
        info.AdUnitIdentifier = unit;
        info.NetworkName = "FakeNetwork";
        info.Revenue = revenue;
        return info;
    }
    static max::ErrorInfo Error() {
        max::ErrorInfo error;
        error.Code = max::ErrorCode::NoFill;
        error.Message = "no fill";
        return error;
    }

    max::MaxSdkCallbacks callbacks;
    std::set<std::string> ready;  // units whose full-screen ad is ready
    float density = 2.625f;
    bool tablet = false;
    float adaptiveBannerHeight = 150;
    // One list for all units and formats in order of call; a test may clear it between cases.
    std::vector<std::string> calls;

private:
    void Call(std::string line) { calls.push_back(std::move(line)); }
};

}  // namespace fake_ads
