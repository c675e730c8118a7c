#include <gtest/gtest.h>

#include <vector>

#include "World.h"
#include "engine/input/Input.h"
#include "engine/world/GameObject.h"
#include "engine/core/Time.h"

using testing_support::World;

namespace {

class Watcher : public engine::Component {
public:
    std::vector<bool> pauses, focuses;
    std::vector<engine::TouchPhase> phases;
    int backKeys = 0;
    void OnApplicationPause(bool paused) override { pauses.push_back(paused); }
    void OnApplicationFocus(bool focused) override { focuses.push_back(focused); }

protected:
    void Update() override {
        for (int i = 0; i < engine::Input::touchCount(); ++i)
            phases.push_back(engine::Input::GetTouch(i).phase);
        if (engine::Input::GetKeyDown(engine::KeyCode::Escape)) ++backKeys;
    }
};

using Headless = World;

TEST_F(Headless, AdvanceLandsOnTheExactTime) {
    Advance(1.0);
    EXPECT_EQ(engine::Time::frameCount(), 60);
    Advance(0.005);
    EXPECT_NEAR(engine::Time::realtimeAsDouble(), 1.005, 1e-9);
    engine::Time::SetTimeScale(0.5f);
    Advance(1.0);
    EXPECT_NEAR(engine::Time::timeAsDouble(), 1.505, 1e-6);
}

TEST_F(Headless, InjectedNotificationsAndInputReachLiveComponents) {
    auto* watcher = engine::GameObject::Create("watcher")->AddComponent<Watcher>();
    int lowMemory = 0;
    auto connection = engine().lowMemory().Subscribe([&] { ++lowMemory; });
    Step();
    host().Pause(true);
    host().Pause(false);
    host().Focus(false);
    host().LowMemory();
    EXPECT_EQ(watcher->pauses, (std::vector<bool>{true, false}));
    EXPECT_EQ(watcher->focuses, (std::vector<bool>{false}));
    EXPECT_EQ(lowMemory, 1);

    host().Touch(0, {10, 10}, engine::TouchPhase::Began);
    host().KeyDown(engine::KeyCode::Escape);
    Step(2);  // the held finger reports Stationary on the next frame
    host().Touch(0, {10, 10}, engine::TouchPhase::Ended);
    Step(2);
    using P = engine::TouchPhase;
    EXPECT_EQ(watcher->phases, (std::vector<P>{P::Began, P::Stationary, P::Ended}));
    EXPECT_EQ(watcher->backKeys, 1);
}

}  // namespace
