#pragma once
// The ad manager: the banner's height and side and the notification when the banner changes (the
// mediation network and the height, in screen pixels), and the show requests of the game.
// No ad network is wired in: every request is answered as when no advertisement is ready and
// reported to the tracking facade as not ready. A rewarded request shows "AD NOT AVAILABLE!" when
// asked to and runs its close callback at once, an interstitial request runs its callback at once.
// Every callback runs exactly once. Main thread only.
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
    float bannerHeight_ = 0;
    bool bannerBottom_ = true;
    std::string mediation_ = "admob";
    engine::Signal<const std::string&, float> onBannerHeightChanged_;
};

}  // namespace vyn::api::ads
