#include <gtest/gtest.h>

#include <vector>

#include "World.h"
#include "engine/core/Time.h"
#include "engine/host/headless/InputScript.h"
#include "engine/input/Input.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/world/GameObject.h"

using testing_support::World;

namespace {

TEST(InputScript, ReadsEveryStepAndNamesEveryBadLine) {
    const auto result = engine::ParseInputScript(
        "# a session\n"
        "wait 1.5\n"
        "tap 10 20   # the corner\n"
        "drag @Icon_0 300 400 0.5\n"
        "key escape\n"
        "screenshot out.png\n"
        "wait soon\n"
        "tap @\n"
        "drag 1 2 3\n"
        "hover 1 2\n");
    ASSERT_EQ(result.steps.size(), 5u);
    EXPECT_DOUBLE_EQ(result.steps[0].seconds, 1.5);
    EXPECT_EQ(result.steps[1].from.position, (engine::Vector2{10, 20}));
    EXPECT_EQ(result.steps[2].from.objectName, "Icon_0");
    EXPECT_EQ(result.steps[2].to.position, (engine::Vector2{300, 400}));
    EXPECT_DOUBLE_EQ(result.steps[2].seconds, 0.5);
    EXPECT_EQ(result.steps[4].path, "out.png");
    EXPECT_EQ(result.errors, (std::vector<std::string>{
                                 "line 7: wait needs a number of seconds",
                                 "line 8: tap needs a point: x y, or @Name",
                                 "line 9: drag needs two points: x y or @Name, then an optional duration",
                                 "line 10: unknown step 'hover'",
                             }));
}

class Finger : public engine::Component {
public:
    std::vector<engine::Touch> seen;

protected:
    void Update() override {
        for (int i = 0; i < engine::Input::touchCount(); ++i)
            seen.push_back(engine::Input::GetTouch(i));
    }
};

using ScriptRunner = World;

TEST_F(ScriptRunner, PlaysTouchesOnNamedObjectsAndReportsWhatItCouldNotDo) {
    auto* finger = engine::GameObject::Create("finger")->AddComponent<Finger>();
    engine::GameObject* canvas = engine::GameObject::Create<engine::RectTransform>("Canvas");
    canvas->AddComponent<engine::Canvas>();
    auto place = [&](const char* name, engine::Vector2 at) {
        auto& rect = static_cast<engine::RectTransform&>(
            engine::GameObject::Create<engine::RectTransform>(name, &canvas->transform())->transform());
        rect.SetSizeDelta({40, 40});
        rect.SetAnchoredPosition(at);
    };
    place("A", {-440, -860});  // the canvas fills the 1080 x 1920 screen, centred
    place("B", {-340, -660});
    Step();
    ASSERT_EQ(host().Locate("Canvas/A"), (engine::Vector2{100, 100}));
    auto steps =
        engine::ParseInputScript("drag @A @Canvas/B 0.1\nwait 1\ntap @Missing\nscreenshot x.png\n").steps;
    engine::InputScriptRunner runner(host());
    EXPECT_FALSE(runner.Run(steps));
    ASSERT_FALSE(finger->seen.empty());
    EXPECT_EQ(finger->seen.front().phase, engine::TouchPhase::Began);
    EXPECT_EQ(finger->seen.front().position, (engine::Vector2{100, 100}));
    EXPECT_EQ(finger->seen.back().phase, engine::TouchPhase::Ended);
    EXPECT_EQ(finger->seen.back().position, (engine::Vector2{200, 300}));
    EXPECT_GE(engine::Time::realtimeAsDouble(), 1.1);
    EXPECT_EQ(runner.errors(),
              (std::vector<std::string>{"line 3: no active object named 'Missing'",
                                        "line 4: the screenshot x.png could not be written"}));
}

}  // namespace
