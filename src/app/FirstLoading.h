#pragma once
// The loading screen of the first scene. It shows the logo for `logoDuration`, loads the next
// scene in the background (held back from activating) while a progress bar advances at a steady
// pace, keeps holding the finished load while an app-open advertisement is expected but not ready
// (within `timeout` + `logoDuration` of its creation), reports the loading milestones to the
// tracking facade, lets the scene activate and hands over to the scene's AOAOpenTrigger, whose
// reveal destroys this screen. Its object survives the scene change until then.
//
// The bar is its own `loadingProgress`, or the transition cover's when it has none. With a
// `timeout` of 1 s or less the bar has no time to pace over and shows 0.9 at once. Main thread
// only.
#include <functional>
#include <memory>
#include <vector>

#include "app/LoadingProgressBar.h"
#include "core/Stopwatch.h"
#include "engine/world/Component.h"
#include "engine/world/Routine.h"

namespace engine {
class AsyncOperation;
}

namespace vyn {

class FirstLoading : public engine::Component {
public:
    engine::Ref<LoadingProgressBar> loadingProgress;
    std::vector<engine::Ref<engine::GameObject>> delayActiveObjects;  // activated after the logo time
    int nextSceneIdx = 1;
    int nextSceneIdx_FirstInstall = 1;
    float logoDuration = 2;
    float timeout = 6;
    // Loads the game's data while the bar runs (the game data asset's Preload); none: nothing.
    std::function<void()> preloadGameData;

    // An app-open advertisement is expected and not ready yet.
    bool WaitingForAOA() const;

protected:
    void Awake() override;
    void Start() override;

private:
    engine::Routine IELoading();
    // Runs on the scheduler, so that it outlives the scene change.
    static engine::Routine IEHandOver(engine::Ref<engine::GameObject> loading);
    void Timeout();
    void ShowProgress(float amount);

    std::shared_ptr<engine::AsyncOperation> asyncLoad;
    Stopwatch timer;
    // The first run after installation; it stays so for the whole run, and is read every frame
    // while the load waits for an advertisement.
    bool firstInstall = false;
};

}  // namespace vyn
