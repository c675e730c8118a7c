#pragma once
// The ad manager: the banner's height and side and the notification when the banner changes (the
// mediation network and the height, in screen pixels), the app-open switches of the AdMob settings,
// and the show requests of the game.
// No ad network is wired in: every request is answered as when no advertisement is ready and
// reported to the tracking facade as not ready. A rewarded request shows "AD NOT AVAILABLE!" when
// asked to and runs its close callback at once, an interstitial or app-open request runs its
// callback at once. Every callback runs exactly once. Main thread only.
#include <functional>
#include <string>

#include "core/SingletonBehaviour.h"
#include "engine/core/Signal.h"

namespace vyn::api::ads {

class AdsManager : public SingletonBehaviourDontDestroy<AdsManager> {
public:
    float BannerHeight() const { return bannerHeight_; }
    bool IsBannerBottom() const { return bannerBottom_; }
    // Raised with the mediation network's name and the banner height whenever the banner changes.
    engine::Signal<const std::string&, float>& onBannerHeightChanged() { return onBannerHeightChanged_; }

    // A banner of `height` pixels is shown by `mediation` (0 when none takes space).
    void SetBanner(const std::string& mediation, float height, bool atBottom);
    void DestroyBanner();

    // Scene changes ask for these. With no ad network there is no banner to reload, hide or show:
    // the banner keeps the height it was given.
    bool CanReloadBanner() const { return false; }
    void HideBanner() {}
    void ShowBanner(const std::string& placement) { (void)placement; }

    // Whether an app-open advertisement is expected when the game starts (later runs) and in the
    // first run after installation: the AdMob settings' switches (false without the settings).
    bool AoaOpenEnable() const;
    bool AoaOpenFirstInstallEnable() const;
    bool HasAOA() const { return false; }
    // `callback` runs once, after the advertisement closes or at once when none is shown.
    void ShowAOA(const std::string& placement, std::function<void()> callback);

    // The log switch of the ad networks' adapters. No adapter is wired in: it is only kept.
    void SetLogEnable(bool enable) { logEnable_ = enable; }
    bool LogEnable() const { return logEnable_; }

    bool HasInterstitial() const { return false; }
    bool HasRewardVideo() const { return false; }
    // `callback` runs once, after the advertisement closes or at once when none is shown.
    void ShowInterstitial(const std::string& placement, std::function<void()> callback,
                          bool forceShow = false);
    // `onSuccess` runs when the reward was earned; `onClosed` once when the advertisement closes or
    // at once when none is available.
    void ShowRewardVideo(const std::string& placement, std::function<void()> onSuccess,
                         std::function<void()> onClosed, bool showMsgAdNotReady);

protected:
    void OnAwake() override {}

private:
    bool logEnable_ = false;
    float bannerHeight_ = 0;
    bool bannerBottom_ = true;
    std::string mediation_ = "admob";
    engine::Signal<const std::string&, float> onBannerHeightChanged_;
};

}  // namespace vyn::api::ads
