#pragma once
// The ad manager, as far as the interface needs it: the banner's height and side and the
// notification when the banner changes (the mediation network and the height, in screen pixels).
// NOTE: the advertising work completes this class (networks, loading, showing, revenue); the
// members here are the ones the screens already use. Main thread only.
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

    // Scene changes ask for these. Without the advertising work there is no banner to reload,
    // hide or show: the banner keeps the height it was given.
    bool CanReloadBanner() const { return false; }
    void HideBanner() {}
    void ShowBanner(const std::string& placement) { (void)placement; }

protected:
    void OnAwake() override {}

private:
    float bannerHeight_ = 0;
    bool bannerBottom_ = true;
    std::string mediation_ = "admob";
    engine::Signal<const std::string&, float> onBannerHeightChanged_;
};

}  // namespace vyn::api::ads
