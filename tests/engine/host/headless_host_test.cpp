/*
 * Drives an engine that has no window and checks what components see of it. Input and
 * notifications go in through the host, and small recording components read the Input state in
 * their Update. Touches and keys need a frame to get there, so the tests step after injecting
 * them, while pause, focus and low-memory calls are checked with no frame between. A drag plays
 * its own frames, so nothing is stepped after it.
 */
#include <gtest/gtest.h>

#include <limits>
#include <optional>
#include <vector>

#include "World.h"
#include "engine/core/Engine.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/world/GameObject.h"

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
    // 0.005 s is shorter than a sixtieth of a second, so the advance has to end on a partial frame
    // instead of rounding to a whole one.
    Advance(0.005);
    EXPECT_NEAR(engine::Time::realtimeAsDouble(), 1.005, 1e-9);
    engine::Time::SetTimeScale(0.5f);
    Advance(1.0);
    // Scaled time gained only half of the last second: 1.005 + 1.0 * 0.5 = 1.505.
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
    // The lifted touch shows Ended for one frame and is gone in the next, so two steps add just
    // one phase.
    Step(2);
    using P = engine::TouchPhase;
    EXPECT_EQ(watcher->phases, (std::vector<P>{P::Began, P::Stationary, P::Ended}));
    EXPECT_EQ(watcher->backKeys, 1);
}

}  // namespace

namespace {

class Positions : public engine::Component {
public:
    std::vector<engine::Touch> seen;

protected:
    void Update() override {
        for (int i = 0; i < engine::Input::touchCount(); ++i)
            seen.push_back(engine::Input::GetTouch(i));
    }
};

TEST_F(Headless, ADragPressesMovesInEvenStepsAndLiftsWhereItEnds) {
    auto* finger = engine::GameObject::Create("finger")->AddComponent<Positions>();
    Step();
    // At 60 frames a second this lasts four frames, so each move covers a quarter of the way, (10,
    // 20).
    host().Drag({0, 0}, {40, 80}, 4.0 / 60.0);
    std::vector<engine::Vector2> began, moved, ended;
    for (const engine::Touch& touch : finger->seen) {
        if (touch.phase == engine::TouchPhase::Began) began.push_back(touch.position);
        if (touch.phase == engine::TouchPhase::Moved) moved.push_back(touch.position);
        if (touch.phase == engine::TouchPhase::Ended) ended.push_back(touch.position);
    }
    EXPECT_EQ(began, (std::vector<engine::Vector2>{{0, 0}}));
    EXPECT_EQ(moved, (std::vector<engine::Vector2>{{10, 20}, {20, 40}, {30, 60}, {40, 80}}));
    EXPECT_EQ(ended, (std::vector<engine::Vector2>{{40, 80}}));
}

TEST_F(Headless, ADragOfNoLengthOrNotANumberStillMovesOnce) {
    // NaN fails every ordered comparison, so a test for a duration at or below zero would not
    // catch it.
    for (double seconds : {0.0, -1.0, std::numeric_limits<double>::quiet_NaN()}) {
        auto* finger = engine::GameObject::Create("finger")->AddComponent<Positions>();
        Step();
        const long long before = engine::Time::frameCount();
        host().Drag({0, 0}, {10, 10}, seconds);
        EXPECT_EQ(engine::Time::frameCount() - before, 3) << seconds;  // press, one move, lift
        EXPECT_EQ(finger->seen.back().position, (engine::Vector2{10, 10})) << seconds;
        engine::DestroyImmediate(&finger->gameObject());
    }
}

TEST_F(Headless, LocateFollowsAPathOfNamesUpTheParents) {
    engine::GameObject* canvas = engine::GameObject::Create<engine::RectTransform>("Canvas");
    canvas->AddComponent<engine::Canvas>();
    for (const char* parentName : {"Left", "Right"}) {
        engine::GameObject* parent =
            engine::GameObject::Create<engine::RectTransform>(parentName, &canvas->transform());
        auto& rect = static_cast<engine::RectTransform&>(parent->transform());
        rect.SetSizeDelta({100, 100});
        // Offsets count from the middle of the 1080 x 1920 canvas, so the buttons sit at x = 540 -
        // 200 = 340 and 540 + 200 = 740, both at y = 960.
        rect.SetAnchoredPosition({parentName[0] == 'L' ? -200.0f : 200.0f, 0});
        engine::GameObject::Create<engine::RectTransform>("Button", &parent->transform());
    }
    Step();
    // A path may start below the root. Its last name is the object looked for, and the names
    // before it choose among objects of that name by their parents.
    EXPECT_EQ(host().Locate("Right/Button"), (engine::Vector2{740, 960}));
    EXPECT_EQ(host().Locate("Canvas/Left/Button"), (engine::Vector2{340, 960}));
    EXPECT_EQ(host().Locate("Button"), (engine::Vector2{340, 960}));  // the first of that name
    EXPECT_EQ(host().Locate("Middle/Button"), std::nullopt);
    EXPECT_EQ(host().Locate("Left/Button/More"), std::nullopt);
}

}  // namespace
