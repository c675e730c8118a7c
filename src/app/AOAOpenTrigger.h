#pragma once
// The reveal of a scene: when its scene starts it, the first trigger of the process decides
// whether an app-open advertisement is shown before the scene is revealed (first run after
// installation or later runs, as the ad manager's switches allow, and only when one is loaded):
// the ad manager shows it ("AppOpen") and the reveal follows `delayFadeoutAfterAOA` seconds of
// real time after it closes; without one the scene is revealed at once. Every later trigger just
// reveals. Revealing runs `onFadeoutCallback` once, fades the transition cover out over 0.3 s and
// then asks for the banner ("home") as `showBanner` says. Main thread only.
#include <functional>

#include "engine/world/Component.h"

namespace vyn {

// When a revealed scene asks for the banner.
enum class ShowBannerType { NotShow = 0, EveryReload = 1, AfterAoaOnly = 2 };

class AOAOpenTrigger : public engine::Component {
public:
    float delayFadeoutAfterAOA = 0.3f;  // seconds between the advertisement's close and the reveal
    ShowBannerType showBanner = ShowBannerType::EveryReload;
    // Runs once, just before the scene is revealed; cleared when it has run.
    std::function<void()> onFadeoutCallback;

    static bool CanShowAoaFirstInstall();
    static bool CanShowAoaAppOpen();
    // No trigger has run yet in this run of the application.
    static bool FirstSession();

protected:
    void Start() override;

private:
    // `afterAppOpen`: the reveal that follows the start-of-process decision.
    void FadeOut(bool afterAppOpen);
};

}  // namespace vyn
