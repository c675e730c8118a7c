/*
 * Alternates between two states that hand over to each other. Online, LoopChecking books its own
 * next pass; offline, it starts IEWaitForInternet, which calls LoopChecking again once the
 * connection is back. Each pass therefore leaves exactly one successor. The chain is entered from
 * the remote answer, by way of the scheduler.
 */
#include "app/InternetChecking.h"

#include <string>

#include "app/BootstrapConfig.h"
#include "core/Excutor.h"
#include "core/Networker.h"
#include "core/data/UserData.h"
#include "engine/core/Time.h"
#include "overlay/LoadingMask.h"
#include "remoteconfig/RemoteConfig.h"
#include "remoteconfig/RemoteKey.h"

namespace vyn {

namespace {
// The key's text as the key asset names it (its field's own name without the asset).
std::string LevelKey() {
    const RemoteKey* keys = RemoteKey::Instance();
    return keys ? keys->level_internet_require : "level_internet_require";
}
}  // namespace

std::int64_t InternetChecking::LevelInternetRequire() const {
    const BootstrapConfig* config = BootstrapConfig::Instance();
    return config ? config->LevelInternetRequire() : 0;
}

void InternetChecking::SetLevelInternetRequire(std::int64_t value) {
    if (BootstrapConfig* config = BootstrapConfig::Instance()) config->SetLevelInternetRequire(value);
}

void InternetChecking::OnBeforeFirstScene() {
    if (InternetChecking* watch = Instance()) watch->Preload();
}

// The configured level serves as the default and is registered before the request; without remote
// configuration nothing is requested.
void InternetChecking::OnAwake() {
    RemoteConfig* remote = RemoteConfig::Instance();
    if (!remote) return;
    const std::string key = LevelKey();
    remote->AddDefault(key, LevelInternetRequire());
    engine::Ref<InternetChecking> self(this);
    remote->GetLongAsync(key, [self](std::int64_t level) {
        if (self) self->OnLevelRequireAnswered(level);
    });
}

// The answer is stored first, then compared: with an answer of 5, a player at level 4 returns here
// and one at level 5 goes on.
void InternetChecking::OnLevelRequireAnswered(std::int64_t level) {
    SetLevelInternetRequire(level);
    // The answer itself is compared, so a negative answer (stored as 0) starts the watch for
    // players below level 0 too.
    if (UserData::CurrentLevel() < level) return;
    engine::Ref<InternetChecking> self(this);
    // The call runs later from the scheduler, so self is tested again there.
    Excutor::Schedule(
        [self] {
            if (self) self->LoopChecking();
        },
        0, false);
}

void InternetChecking::LoopChecking() {
    watching_ = true;
    if (Networker::IsInternetAvaiable()) {
        Invoke([this] { LoopChecking(); }, loopSeconds);
        return;
    }
    // The offline wait is a routine, not another Invoke: with the time scale at 0 a delay in game
    // time would not elapse.
    StartRoutine(IEWaitForInternet());
}

// The scale must be read before it is set to 0: a game running at 1.5 keeps 1.5 here and returns
// to it later. The mask is remembered so that Hide reaches the same one.
void InternetChecking::OnNoInternetTriggered() {
    prevTimeScale = engine::Time::timeScale();
    engine::Time::SetTimeScale(0);
    shownMask_ = LoadingMask::Instance();
    if (shownMask_) shownMask_->Show(kNoInternetText);
}

engine::Routine InternetChecking::IEWaitForInternet() {
    OnNoInternetTriggered();
    const engine::WaitUntil online([] { return Networker::IsInternetAvaiable(); });
    co_await online;
    // Restored before LoopChecking runs: if the connection has dropped again,
    // OnNoInternetTriggered saves the scale anew and would otherwise save 0.
    engine::Time::SetTimeScale(prevTimeScale);
    if (shownMask_) shownMask_->Hide();
    shownMask_.reset();
    LoopChecking();
}

}  // namespace vyn
