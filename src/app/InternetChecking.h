#pragma once
// Makes network connectivity mandatory from a player level on. Once remote configuration has
// answered the level threshold and the player's level has reached it, the watch checks the
// connection every loopSeconds of game time; while the device is offline it freezes the game
// (time scale 0) behind the loading mask with the caption "NO INTERNET.." and tests every frame
// until the connection returns, then restores the time scale and checks again. It never stops once
// started; without a remote answer it never starts. Without a mask template the game still
// freezes and resumes, with the mask's error line and nothing on screen.
// Created before the first scene (OnBeforeFirstScene) and kept across scene loads. Main thread only.
#include <cstdint>

#include "core/SingletonBehaviour.h"
#include "engine/world/Routine.h"

namespace vyn {

class LoadingMask;

class InternetChecking : public SingletonBehaviourDontDestroy<InternetChecking> {
public:
    static constexpr float loopSeconds = 10;
    static constexpr const char* kNoInternetText = "NO INTERNET..";

    // The time scale to restore when the connection returns.
    float prevTimeScale = 1;

    // The before-first-scene hook: creates the watch.
    static void OnBeforeFirstScene();

    // The player level from which connectivity is required: `levelInternetRequire` of
    // BootstrapConfig (0 when the asset is missing); the setter stores negative values as 0 there.
    std::int64_t LevelInternetRequire() const;
    void SetLevelInternetRequire(std::int64_t value);
    // True once the watch has started checking.
    bool IsWatching() const { return watching_; }

protected:
    void OnAwake() override;

private:
    void OnLevelRequireAnswered(std::int64_t level);
    void LoopChecking();
    void OnNoInternetTriggered();
    engine::Routine IEWaitForInternet();

    bool watching_ = false;
    engine::Ref<LoadingMask> shownMask_;  // the mask this watch raised, hidden when online again
};

}  // namespace vyn
