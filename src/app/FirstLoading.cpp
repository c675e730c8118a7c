/*
 * Runs the first scene load behind a progress bar and hands over to the new scene. Awake fixes the
 * install state and arms the time budget; Start launches IELoading, which begins the load at once
 * but withholds activation until the scene is loaded and the app-open advertisement is ready or no
 * longer waited for. The two sides meet in `timeout`, which Timeout sets to 0 and the loop reads
 * every frame. IEHandOver then runs on the scheduler and ties the removal of the loading object to
 * the trigger's reveal.
 */
#include "app/FirstLoading.h"

#include <algorithm>

#include <fmt/format.h>

#include "ads/AdsManager.h"
#include "analytics/Tracking.h"
#include "app/AOAOpenTrigger.h"
#include "app/Transition.h"
#include "audio/SFX.h"
#include "core/Excutor.h"
#include "core/Logs.h"
#include "core/data/UserData.h"
#include "engine/core/Time.h"
#include "engine/tween/Tween.h"
#include "engine/world/Find.h"
#include "engine/world/GameObject.h"
#include "engine/world/SceneManager.h"

namespace vyn {

namespace {
using api::analytics::Tracking;

constexpr float kCoverFadeSeconds = 0.3f;
constexpr float kFinishSeconds = 0.1f;
// What the bar shows at most, and the load's progress once it waits for its activation.
constexpr float kLoaded = 0.9f;

float Seconds(const Stopwatch& stopwatch) {
    return static_cast<float>(stopwatch.ElapsedMilliseconds()) / 1000.0f;
}
}  // namespace

bool FirstLoading::WaitingForAOA() const {
    auto* ads = api::ads::AdsManager::Instance();
    // An advertisement that is already loaded, or a missing ad manager, leaves nothing to wait
    // for.
    if (!ads || ads->HasAOA()) return false;
    return firstInstall ? ads->AoaOpenFirstInstallEnable() : ads->AoaOpenEnable();
}

void FirstLoading::Awake() {
    timer.Start();
    // Read once, so the choice of the next scene and of the ad switch agree for the whole load.
    firstInstall = UserData::FirstInstall();
    // A delayed call of game time that dies with this component (routines cannot start in Awake).
    if (timeout > 0)
        engine::Tweens::DelayedCall(timeout + logoDuration, [this] { Timeout(); })
            .SetTarget(this)
            .SetLink(*this);
    // The object must outlive the scene change: IELoading continues past the activation, and
    // IEHandOver arranges its removal later.
    engine::DontDestroyOnLoad(&gameObject());
}

void FirstLoading::Timeout() {
    timeout = 0;  // the advertisement's budget is spent: the load no longer waits for it
}

void FirstLoading::Start() {
    Tracking::LogLoadingStart();
    StartRoutine(IELoading());
}

void FirstLoading::ShowProgress(float amount) {
    if (loadingProgress) {
        loadingProgress->SetProgress(amount, true);
        return;
    }
    if (Transition* cover = Transition::Instance()) cover->ShowProgress(amount, true);
}

engine::Routine FirstLoading::IELoading() {
    const int next = firstInstall ? nextSceneIdx_FirstInstall : nextSceneIdx;
    asyncLoad = engine::SceneManager::Current().LoadSceneAsync(next);
    if (!asyncLoad) co_return;  // the scene manager said why
    // Held back so that the new scene cannot appear before the bar has finished and the hand-over
    // is queued.
    asyncLoad->SetAllowSceneActivation(false);
    if (logoDuration > 0) co_await engine::WaitForSeconds{logoDuration};
    // Without a bar of its own the loading uses the transition cover's, set to 0 before the cover
    // fades in.
    if (!loadingProgress) {
        if (Transition* cover = Transition::Instance()) {
            cover->ShowProgress(0, true);
            cover->FadeIn(nullptr, nullptr, 0, 1, kCoverFadeSeconds);
        }
    }
    for (const engine::Ref<engine::GameObject>& object : delayActiveObjects)
        if (object) object->SetActive(true);

    float amount = loadingProgress ? loadingProgress->CurrentProgress() : 0;
    const bool paced = timeout > 1;
    // The bar follows time, not the load's real progress: a timeout of 6 gives 0.2 per second, so
    // from 0 it reaches 0.9 after 4.5 s. A timeout of 1 or less would divide by zero or run
    // backwards, so the bar then goes straight to 0.9.
    const float pace = paced ? 1 / (timeout - 1) : 0;
    if (preloadGameData) preloadGameData();
    bool asyncEndReported = false;
    while (true) {
        const bool loaded = asyncLoad->progress() >= kLoaded;
        if (loaded && !asyncEndReported) {
            asyncEndReported = true;
            Tracking::LogLoadingAsyncEnd(Seconds(timer), static_cast<int>(amount * 100));
        }
        // A timeout of 0, whether configured or set by Timeout, drops the wait for the
        // advertisement but never the wait for the load itself.
        if (loaded && !(timeout > 0 && WaitingForAOA())) break;
        amount = paced ? amount + pace * engine::Time::deltaTime() : kLoaded;
        ShowProgress(std::clamp(amount, 0.0f, kLoaded));
        co_await engine::NextFrame{};
    }

    if (loadingProgress) {
        loadingProgress->DoFill(1, kFinishSeconds);
        co_await engine::WaitForSeconds{kFinishSeconds};
    } else {
        // The finish starts where the bar stands: while the load was held the amount may have run
        // past 0.9, and a pace taken from there would never reach 1.
        amount = std::clamp(amount, 0.0f, kLoaded);
        // Covers what is left in 0.1 s wherever the bar stands: from 0.5 the pace is 5 per second,
        // from 0.9 it is 1.
        const float finishPace = (1 - amount) / kFinishSeconds;
        while (amount < 1) {
            amount += finishPace * engine::Time::deltaTime();
            ShowProgress(std::min(amount, 1.0f));
            co_await engine::NextFrame{};
        }
    }

    Logs::Log(fmt::format("Loading end: waitingAOA={0}, totalLoadingTime = {1}", WaitingForAOA(),
                          engine::Time::realtimeSinceStartup()));
    timer.Stop();
    Tracking::LogLoadingEnd(Seconds(timer));
    // Given to the scheduler with only a Ref, because a routine of this component would depend on
    // the very object that the hand-over removes. It is queued before the activation, so it is
    // already waiting when the scene changes.
    Excutor::Schedule(IEHandOver(engine::Ref<engine::GameObject>(&gameObject())), 0, false);
    // Measures the time from here to the new scene being active; IEHandOver stops it and reports
    // the result.
    Tracking::StartTimer();
    if (SFX* sound = SFX::Instance()) sound->Preload();
    asyncLoad->SetAllowSceneActivation(true);
    co_await engine::WaitUntil([this] { return asyncLoad->isDone(); });
    asyncLoad.reset();
}

engine::Routine FirstLoading::IEHandOver(engine::Ref<engine::GameObject> loading) {
    co_await engine::WaitUntil([] { return engine::SceneManager::Current().activeScene().buildIndex() > 0; });
    co_await engine::NextFrame{};
    Tracking::StopTimer();
    Tracking::LogEnterHomeScene(Tracking::TimerSeconds());
    AOAOpenTrigger* trigger = engine::FindObjectOfType<AOAOpenTrigger>();
    // A scene without a trigger is given one, since the removal of the loading object hangs on the
    // trigger's callback.
    if (!trigger) {
        trigger = engine::GameObject::Create("AOAOpenTrigger")->AddComponent<AOAOpenTrigger>();
        Logs::Log("<color=magenta>Force add AOAOpenTrigger</color>");
    }
    // The trigger runs this once, when it starts fading the cover out.
    trigger->onFadeoutCallback = [loading] {
        // A fade of zero seconds puts the cover up fully before the loading object disappears, so
        // its removal is hidden; the trigger then fades the same cover out.
        if (Transition* cover = Transition::Instance()) cover->FadeIn(nullptr, nullptr, 0, 1, 0);
        if (loading) engine::DestroyImmediate(loading.get());
    };
}

}  // namespace vyn
