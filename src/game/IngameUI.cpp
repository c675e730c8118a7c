/*
 * Sends both exit buttons down one chain: report the level, cover the screen, show an
 * interstitial, then call the chosen method of the mix controller. The first tap on either button
 * sets a shared flag that blocks both from then on.
 */
#include "game/IngameUI.h"

#include "ads/AdsManager.h"
#include "analytics/Tracking.h"
#include "app/Transition.h"
#include "game/GameCtrl.h"

namespace vyn::tonkle {

namespace {
constexpr float kFadeSeconds = 0.3f;

// Covers the screen, then shows an interstitial at `placement`; `then` runs after it in every case.
void LeaveThrough(const std::string& placement, void (GameCtrl::*then)()) {
    // placement is captured by value because the fade can end after this function has returned,
    // when the caller's string may be gone.
    auto afterCover = [placement, then] {
        auto run = [then] {
            // Looked up only now, since the controller may have gone during the fade or the
            // advertisement.
            if (GameCtrl* game = GameCtrl::Instance()) (game->*then)();
        };
        auto* ads = api::ads::AdsManager::Instance();
        if (!ads) {
            run();
            return;
        }
        ads->ShowInterstitial(placement, run, false);
    };
    Transition* transition = Transition::Instance();
    if (!transition) {
        afterCover();
        return;
    }
    transition->FadeIn(afterCover, nullptr, 0, 1, kFadeSeconds);
}
}  // namespace

void IngameUI::Start() {
    // The handlers capture a Ref and test it, so a click that outlives the screen does nothing.
    engine::Ref<IngameUI> self(this);
    if (homeBtn)
        homeClick_ = homeBtn->onClick().Subscribe([self] {
            if (self) self->OnClickHome();
        });
    if (restartBtn)
        restartClick_ = restartBtn->onClick().Subscribe([self] {
            if (self) self->OnClickRestart();
        });
}

void IngameUI::OnClickHome() {
    if (leaving_) return;
    // Set before the fade starts, so a second tap cannot report the level or leave twice.
    leaving_ = true;
    api::analytics::Tracking::LogLevelCompleted(true, false, "", nullptr, std::nullopt);
    LeaveThrough("ingame_go_home", &GameCtrl::GoHome);
}

void IngameUI::OnClickRestart() {
    if (leaving_) return;
    leaving_ = true;
    api::analytics::Tracking::LogLevelCompleted(false, false, "", nullptr, std::nullopt);
    LeaveThrough("ingame_restart", &GameCtrl::ReloadGamePlay);
}

}  // namespace vyn::tonkle
