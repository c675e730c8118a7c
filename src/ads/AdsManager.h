#pragma once
// The single entry point through which the game and the framework show advertisements. It drives
// the AdMob and AppLovin MAX adapters: it decides which network serves each request (MAX first
// where both serve a format) and which loads the next advertisement, applies the interstitial
// capping, play-count and level rules, shows app-open advertisements and the advertisement on
// return from the background, keeps the show state with its loading mask, and reports every ad
// event to the tracking facade. Remote configuration overrides the rules of the two settings
// assets when the manager is created; the networks start once the consent switch has arrived or
// 5 s of game clock have passed, MAX only after a consent answer has been stored when consent is
// asked for.
// Every show request calls its caller's callback exactly once, also when nothing is shown.
// A persistent singleton created at start-up. Main thread only.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "ads/MediationEvents.h"
#include "core/AdSlotFormat.h"
#include "core/Mediation.h"
#include "core/SingletonBehaviour.h"
#include "engine/core/Math.h"
#include "engine/core/Signal.h"
#include "engine/world/Routine.h"

namespace platform::gma {
class AdValue;
}
namespace platform::max {
struct AdInfo;
}

namespace vyn::api::ads {

class IAdSettings;

class AdsManager : public SingletonBehaviourDontDestroy<AdsManager> {
public:
    using Action = std::function<void()>;
    using MRecPixelSize = std::optional<std::pair<int, int>>;
    // Seconds of the wall clock (local date and time from a fixed epoch).
    using WallClock = std::function<double()>;

    // The next return from the background must not show an advertisement. Process-wide; false at
    // the start of every run.
    static bool PauseInsideApp();
    static void SetPauseInsideApp(bool value);

    engine::Signal<> onRewardInterAvailable;
    engine::Signal<> onRewardVideoAvailable;
    engine::Signal<Mediation, float> onBannerHeightChanged;  // the banner's height in pixels
    engine::Signal<> onMRecDisplayed;

    // `callback` runs once: after the interstitial closes, or at once when none is shown.
    void ShowInterstitial(const std::string& placement, Action callback, bool forceShow = false);
    // `onSuccess` runs when the reward was earned; `onClosed` once, when the advertisement closes
    // or at once when none is available ("AD NOT AVAILABLE!" then shows when asked for).
    void ShowRewardVideo(const std::string& placement, Action onSuccess, Action onClosed,
                         bool showMsgAdNotReady);
    // The same for a rewarded interstitial, which only AdMob serves.
    void ShowRewardInterstitial(const std::string& placement, Action onSuccess, Action onClosed,
                                bool showMsgAdNotReady);
    // `callback` runs once: after the app-open advertisement closes, or at once when none is shown.
    void ShowAOA(const std::string& placement, Action callback);
    void DestroyAOA();

    void ShowBanner(const std::string& placement);
    void HideBanner();
    void DestroyBanner();
    float GetBannerHeight() const;
    float GetBannerHeightEstimate() const;
    bool IsBannerOnBottom() const;

    void ShowMRec(const std::string& placement, float yPadding, MRecPixelSize size);
    void HideMRec();
    void DestroyMRec();
    void SetMRecPadding(std::uint32_t yDp);
    engine::Vector2 GetMRecSize() const;
    engine::Vector2 GetMRecSizeEstimate() const;

    // Asking a network whether it holds an advertisement starts a load in an empty slot that
    // reloads by itself.
    bool HasAOA() const;
    bool HasInterstitial() const;
    bool HasRewardVideo() const;
    bool HasRewardInterstitial() const;

    // An advertisement show is in progress (until 0.15 s after its close).
    bool IsAdShowing() const { return showingFormat != AdSlotFormat::None; }
    bool IsAOAShowing() const;
    bool CanReloadBanner() const;
    bool AoaOpenEnable() const;
    bool AoaOpenFirstInstallEnable() const;
    bool AOAResumeEnable() const;
    bool InterResumeEnable() const;
    bool InterCappingReady() const;
    bool InterPlayTimesReady() const;
    bool InterLevelReady() const;
    bool BannerPlayTimesReady() const;
    bool UseBannerMediation() const;
    bool UseMRecMediation() const;
    bool UseInterMediation() const;
    bool UseRewardMediation() const;
    // The remote consent switch has arrived, or the wait for it is over.
    bool AdsRemoteConfigFetched() const { return adsRemoteConfigFetched; }

    // Passes the switch to every adapter that exists.
    void SetLogEnable(bool enable);
    // The MAX mediation debugger.
    void ShowDebugger();

    // The wall clock the resume rules measure the time in the background with (the system's local
    // time unless a test sets another).
    void SetWallClock(WallClock clock) { wallClock = std::move(clock); }

protected:
    void OnAwake() override;
    void Start() override;
    void OnDestroy() override;
    void OnApplicationPause(bool pause) override;

private:
    engine::Routine IEWaitRemoteConfig();
    engine::Routine IEWaitConsent();
    void InitMediation();
    void InitAdmob();
    void InitMax();
    // Subscribes the handlers to an adapter's class-wide events; the connections go into `into`.
    template <class PaidValue>
    void Subscribe(MediationEvents<PaidValue>& events, std::vector<engine::Connection>& into,
                   bool interClicks);
    void DestroyAdmob();
    void DestroyMax();
    void SetAutoRequest();

    // Remote rules.
    void FetchRemoteConfig();
    void FetchRemoteConfig(IAdSettings* settings);
    void FetchBool(const std::string& key, bool defaultValue, std::function<void(bool)> callback);
    void FetchLong(const std::string& key, std::int64_t defaultValue,
                   std::function<void(std::int64_t)> callback);
    void FetchString(const std::string& key, const std::string& defaultValue,
                     std::function<void(const std::string&)> callback);
    void FetchCompleted();

    // Which network loads next.
    void LoadInterMediation(Mediation lastMediation, const std::string& placement);
    void LoadRewardVideoMediation(Mediation lastMediation, const std::string& placement);
    void LoadBannerMediation(Mediation lastMediation, const std::string& placement);
    void LoadMRecMediation(Mediation lastMediation, const std::string& placement);

    void OnShowAdStart(AdSlotFormat format);
    // The close step of a rewarded show: the caller's, then the after-reward capping restarts and
    // the show ends.
    Action RewardedClosed(Action onClosed);
    // Nothing to show: the notice when asked for, then the close step.
    void NoRewardedAd(bool showMsgAdNotReady, const Action& closed);
    void OnShowAdFinished();
    void DelayAdFinishCallback();
    void CheckShowAdResume();
    double WallClockNow() const;

    // Adapter event handlers.
    void OnAdPaid(const platform::gma::AdValue& value, AdSlotFormat format, const std::string& placement);
    void OnAdPaid(const platform::max::AdInfo& info, AdSlotFormat format, const std::string& placement);
    void OnBannerHeightChanged(Mediation mediation, float height);
    void OnBannerDisplayed(Mediation mediation);
    void OnAdClicked();
    void OnAdFailedToLoad(AdSlotFormat format, const std::string& error);
    void OnAdFailedToShow(AdSlotFormat format, const std::string& error);
    void OnInterFailedToLoad(AdSlotFormat format, const std::string& error);
    void OnRewardVideoFailedToLoad(AdSlotFormat format, const std::string& error);
    void OnRewardInterFailedToLoad(AdSlotFormat format, const std::string& error);
    void OnInterAvailable();
    void OnRewardVideoAvailable();
    void OnRewardInterAvailable();
    void OnAOAAvailable();
    void OnAOADisplayed(Mediation mediation);
    void OnInterDisplayed(Mediation mediation);
    void OnInterClosed(Mediation mediation);
    void OnInterClicked();
    void OnRewardVideoDisplayed(Mediation mediation);
    void OnRewardInterDisplayed(Mediation mediation);
    void OnMRecDisplayed(Mediation mediation);
    void OnInterEligible(bool canshow, int playtimesCanShow, int levelCanShow);
    void OnRewardVideoEligible();
    void OnRewardInterEligible();
    void OnRewardVideoCompleted(const std::string& placement);
    void OnRewardInterCompleted(const std::string& placement);

    std::uint32_t bannerLastLevel = 1;
    float lastRewardShowAtTime = 0;
    float lastInterShowAtTime = 0;
    std::optional<std::string> currentPlacement;
    std::optional<std::string> currentBannerPlacement;
    bool adsResumeEnable = true;
    std::uint64_t adsResumeFromPlayedTime = 0;
    std::int64_t adsResumeCapping = 0;
    double lastPauseTime = 0;
    AdSlotFormat showingFormat = AdSlotFormat::None;  // the format of the show in progress; None: no show
    std::optional<std::string> currentMRecPlacement;
    std::int32_t remoteFetchRemaining = 0;
    bool adsRemoteConfigFetched = false;

    WallClock wallClock;
    std::vector<engine::Connection> admobConnections;
    std::vector<engine::Connection> maxConnections;
};

}  // namespace vyn::api::ads
