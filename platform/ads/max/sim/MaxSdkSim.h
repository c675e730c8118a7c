#pragma once
// The AppLovin MAX SDK of a desktop or test run, in test mode: it takes initSeconds to start,
// answers loads after loadSeconds with a test ad or a seeded no fill or network error, shows
// full-screen test ads (countdown, close, click; a reward when the countdown ran out), draws
// banners and medium rectangles that refresh every 30 s while they show, pays the set revenue per
// impression and raises every event on its own thread through AdSimCore (faults, pause holds).
// What it would send is written to sim/max.jsonl; sim/max.json configures it. Any thread;
// Advance not on the simulator's thread; a handler must not wait for a thread calling Advance.
#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "platform/ads/max/MaxSdk.h"
#include "platform/ads/sim/AdSimCore.h"

namespace platform::sim {

// The formats the simulator serves.
enum class MaxAdFormat { AppOpen, Interstitial, Rewarded, Banner, MRec };

struct MaxSdkSimSettings {
    AdSimSettings ads;
    float screenDensity = 0;     // > 0: GetScreenDensity answers it instead of the device's
    std::optional<bool> tablet;  // IsTablet's answer instead of the device's

    // From sim/max.json: the shared ad simulator keys (AdSimSettings) and {"screenDensity": 2,
    // "tablet": false}.
    static MaxSdkSimSettings Load();
};

// A banner's or medium rectangle's state, for tests and scripts.
struct MaxAdViewState {
    bool loaded = false;                      // an ad is held
    bool loading = false;                     // a load (the first or a refresh) is under way
    bool visible = false;                     // shown and not hidden since
    bool drawn = false;                       // on screen: visible with an ad
    int loads = 0;                            // load requests so far, refreshes included
    int x = 0, y = 0, width = 0, height = 0;  // in screen pixels, from the top-left corner
    std::map<std::string, std::string> extraParameters;
    max::Color backgroundColor;
    max::AdInfo adInfo;  // of the ad held
};

class MaxSdkSim final : public max::MaxSdk {
public:
    static constexpr std::string_view kName = "max";
    static constexpr std::string_view kVersion = "12.6.1-sim";
    static constexpr std::string_view kNetworkName = "AppLovin";
    static constexpr std::chrono::seconds kRefreshInterval{30};
    // From a click on a banner or rectangle to the collapse of the page it opened.
    static constexpr std::chrono::seconds kCollapseDelay{1};

    explicit MaxSdkSim(const MaxSdkSimSettings& settings);
    // Drops the events not yet raised and takes the test ads off the screen.
    ~MaxSdkSim() override;
    MaxSdkSim(const MaxSdkSim&) = delete;  // deleted on purpose: owns a thread
    MaxSdkSim& operator=(const MaxSdkSim&) = delete;

    // Makes a simulator with `settings`, installs it as the MAX SDK and returns it.
    static std::shared_ptr<MaxSdkSim> Install(const MaxSdkSimSettings& settings);

    std::string Version() const override;
    void SetSdkKey(const std::string& sdkKey) override;
    void SetVerboseLogging(bool enabled) override;
    void SetTestDeviceAdvertisingIdentifiers(const std::vector<std::string>& identifiers) override;
    // Without an SDK key the real SDK refuses to start; the simulator logs that as an error and
    // starts in test mode all the same, so that a build without keys can still be played.
    void InitializeSdk() override;
    bool IsInitialized() const override;
    max::SdkConfiguration GetSdkConfiguration() const override;
    max::MaxSdkCallbacks& Callbacks() override;
    void ShowMediationDebugger() override;

    void LoadAppOpenAd(const std::string& adUnitId) override;
    bool IsAppOpenAdReady(const std::string& adUnitId) const override;
    void ShowAppOpenAd(const std::string& adUnitId, const std::string& placement) override;
    void LoadInterstitial(const std::string& adUnitId) override;
    bool IsInterstitialReady(const std::string& adUnitId) const override;
    void ShowInterstitial(const std::string& adUnitId, const std::string& placement) override;
    void LoadRewardedAd(const std::string& adUnitId) override;
    bool IsRewardedAdReady(const std::string& adUnitId) const override;
    void ShowRewardedAd(const std::string& adUnitId, const std::string& placement) override;

    // A view is created hidden, as the plugin's are: it draws once it is shown and has an ad.
    void CreateBanner(const std::string& adUnitId, max::AdViewPosition position) override;
    void CreateBanner(const std::string& adUnitId, float x, float y) override;
    // "adaptive_banner" = "false" makes the banner 50 dp high (90 dp on a tablet).
    void SetBannerExtraParameter(const std::string& adUnitId, const std::string& key,
                                 const std::string& value) override;
    void SetBannerBackgroundColor(const std::string& adUnitId, max::Color color) override;
    void ShowBanner(const std::string& adUnitId) override;
    void HideBanner(const std::string& adUnitId) override;
    void DestroyBanner(const std::string& adUnitId) override;
    float GetAdaptiveBannerHeight(float widthDp) const override;

    void CreateMRec(const std::string& adUnitId, max::AdViewPosition position) override;
    void CreateMRec(const std::string& adUnitId, float x, float y) override;
    void ShowMRec(const std::string& adUnitId) override;
    void HideMRec(const std::string& adUnitId) override;
    void DestroyMRec(const std::string& adUnitId) override;

    float GetScreenDensity() const override;
    bool IsTablet() const override;

    // The application went to or came back from the background (events held meanwhile).
    void SetAppPaused(bool paused);
    // Manual mode: moves the clock on by `step` and raises every event due by then.
    void Advance(std::chrono::nanoseconds step = std::chrono::nanoseconds::zero());
    // Later decisions follow `settings` (fill, errors, faults, timings).
    void SetAdSettings(const AdSimSettings& settings);
    AdSimSettings adSettings() const;
    void ForceNextFault(AdFault fault);

    // The full-screen ad on screen: its close or click button pressed as a user would; false when
    // none is up.
    bool PressAdClose();
    bool PressAdClick();
    // A click on the banner or rectangle drawn for `adUnitId`; false when it is not drawn.
    bool ClickBanner(const std::string& adUnitId);
    bool ClickMRec(const std::string& adUnitId);
    std::optional<MaxAdViewState> BannerState(const std::string& adUnitId) const;
    std::optional<MaxAdViewState> MRecState(const std::string& adUnitId) const;

    // The mediation debugger's lines while it is open, else none; Close as its button does.
    std::optional<std::vector<std::string>> MediationDebugger() const;
    bool CloseMediationDebugger();

private:
    struct State;
    using Key = std::pair<MaxAdFormat, std::string>;  // a format and an ad unit
    enum class Outcome { Filled, NoFill, NetworkError };

    Outcome DrawLoad();
    // Raises an event on the simulator's thread: `raise` gets the callbacks to raise it on.
    void Send(std::chrono::nanoseconds delay, std::string_view what,
              std::function<void(max::MaxSdkCallbacks&)> raise, AdSimCore::Alive alive,
              bool terminal = false);
    // Whether the unit still holds the ad of load `load`; whether view `view` still exists.
    AdSimCore::Alive ReadyAlive(const Key& key, std::uint64_t load) const;
    AdSimCore::Alive ViewAlive(const Key& key, std::uint64_t view) const;
    // Writes `record` to the journal, and to the log with verbose logging on.
    void Record(const nlohmann::ordered_json& record);
    // Whether calls for `adUnitId` go ahead; logs why not.
    bool Accepts(std::string_view call, const std::string& adUnitId) const;

    void LoadFullScreen(MaxAdFormat format, const std::string& adUnitId, std::string_view call);
    void FinishFullScreenLoad(const Key& key, std::uint64_t load, Outcome outcome);
    bool IsFullScreenReady(MaxAdFormat format, const std::string& adUnitId) const;
    void ShowFullScreen(MaxAdFormat format, const std::string& adUnitId, const std::string& placement,
                        std::string_view call);
    void CloseFullScreen(std::uint64_t show, bool rewardEarned);
    void ClickFullScreen(std::uint64_t show);

    void CreateView(MaxAdFormat format, const std::string& adUnitId,
                    std::optional<max::AdViewPosition> position, float x, float y, std::string_view call);
    void LoadView(const Key& key);
    void FinishViewLoad(const Key& key, std::uint64_t view, std::uint64_t load, Outcome outcome);
    void SetViewVisible(MaxAdFormat format, const std::string& adUnitId, bool visible, std::string_view call);
    void DestroyView(MaxAdFormat format, const std::string& adUnitId, std::string_view call);
    // Pays for the view's ad the first time it is on screen.
    void Impress(const Key& key);
    // While the view is visible and not loading: its next refresh in kRefreshInterval.
    void ArmRefresh(const Key& key);
    void Refresh(const Key& key, std::uint64_t view, std::uint64_t refresh);
    // Puts the view's box on screen, moves it or takes it down, as its state says.
    void Redraw(const Key& key);
    void ClickView(const Key& key, std::uint64_t view);
    bool PressView(MaxAdFormat format, const std::string& adUnitId);
    std::optional<MaxAdViewState> ViewState(MaxAdFormat format, const std::string& adUnitId) const;

    std::shared_ptr<State> state_;  // shared with the events on their way
    AdSimCore core_;                // last: its thread is joined before the state goes
};

}  // namespace platform::sim
