/*
 * Start takes the process-wide first-session flag and either reveals at once or leaves the reveal
 * to the closure it gives the ad manager, so FadeOut is reached from Start, from the ad's callback
 * or from a scheduled task. The closures hold a Ref and test it, because the component can be gone
 * by the time they run.
 */
#include "app/AOAOpenTrigger.h"

#include "ads/AdsManager.h"
#include "app/Transition.h"
#include "core/Excutor.h"
#include "core/data/UserData.h"
#include "engine/core/Engine.h"

namespace vyn {

namespace {
constexpr float kFadeSeconds = 0.3f;

bool& FirstSessionFlag() {
    static bool firstSession = true;  // class-wide, for the run
    // A static's initialiser runs once, so the reset is registered a single time however often the
    // flag is read.
    static const bool reset = [] {
        engine::Engine::AddRunReset([] { firstSession = true; });
        return true;
    }();
    (void)reset;
    return firstSession;
}

void ShowHomeBanner() {
    if (auto* ads = api::ads::AdsManager::Instance()) ads->ShowBanner("home");
}
}  // namespace

bool AOAOpenTrigger::CanShowAoaFirstInstall() {
    const auto* ads = api::ads::AdsManager::Instance();
    return UserData::FirstInstall() && ads && ads->AoaOpenFirstInstallEnable();
}

bool AOAOpenTrigger::CanShowAoaAppOpen() {
    const auto* ads = api::ads::AdsManager::Instance();
    return !UserData::FirstInstall() && ads && ads->AoaOpenEnable();
}

bool AOAOpenTrigger::FirstSession() {
    return FirstSessionFlag();
}

void AOAOpenTrigger::Start() {
    if (!FirstSessionFlag()) {
        FadeOut(false);
        return;
    }
    // Cleared before the ad checks, so later triggers take the short path even when no
    // advertisement was shown here.
    FirstSessionFlag() = false;
    auto* ads = api::ads::AdsManager::Instance();
    if (!(CanShowAoaAppOpen() || CanShowAoaFirstInstall()) || !ads || !ads->HasAOA()) {
        FadeOut(true);
        return;
    }
    engine::Ref<AOAOpenTrigger> self(this);
    const float delay = delayFadeoutAfterAOA;
    ads->ShowAOA("AppOpen", [self, delay] {
        if (delay <= 0) {
            if (self) self->FadeOut(true);
            return;
        }
        Excutor::Schedule(
            [self] {
                if (self) self->FadeOut(true);
            },
            delay, false);
    });
}

void AOAOpenTrigger::FadeOut(bool afterAppOpen) {
    if (onFadeoutCallback) {
        // Moved out and cleared before the call, so the callback can set a new one without it
        // being wiped afterwards.
        std::function<void()> callback = std::move(onFadeoutCallback);
        onFadeoutCallback = nullptr;
        callback();
    }
    // AfterAoaOnly gives a banner for the first trigger, even if no advertisement was shown, and
    // none for later ones.
    const bool banner =
        afterAppOpen ? showBanner != ShowBannerType::NotShow : showBanner == ShowBannerType::EveryReload;
    Transition* cover = Transition::Instance();
    if (!cover) {  // its template is missing (logged): the scene shows as it is
        if (banner) ShowHomeBanner();
        return;
    }
    cover->FadeOut(
        [banner] {
            if (banner) ShowHomeBanner();
        },
        nullptr, 1, 0, kFadeSeconds);
}

}  // namespace vyn
