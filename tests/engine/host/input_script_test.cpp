/*
 * Checks the text scripts that play an input session, in two stages. The parser tests give text to
 * ParseInputScript and compare the steps and errors it returns; a refused line leaves an error
 * with its line number, and the lines after it are still read. The runner tests pass parsed steps
 * to an InputScriptRunner, which plays them on the host's clock. Network and push steps leave the
 * runner through callbacks given at construction, and a script that needs a callback the runner
 * lacks is refused before its first step.
 */
#include <gtest/gtest.h>

#include <vector>

#include "World.h"
#include "engine/core/Engine.h"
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
    // The @ only marks a name and is dropped. The parser does not look the object up; a name that
    // matches nothing is an error of the run.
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

// Each bad line, with the reason it is refused. Numbers that are not finite or are absurdly large
// would otherwise reach float-to-int conversions or play for ever.
struct BadLine {
    const char* line;
    // The message without its "line N: " prefix, which the test adds.
    const char* error;
};

// The message tells which check failed: a wrong number of words gets the usage text, a spelled-out
// inf or nan the text about finite numbers, and a number past the limits the text with the bounds.
// 1e400 does not fit a double, yet it must be reported as out of range like 1e9, not as infinite.
const BadLine kBadLines[] = {
    {"wait", "wait needs a number of seconds"},
    {"wait 1 2", "wait needs a number of seconds"},
    {"wait inf", "wait needs a finite number of seconds, not 'inf'"},
    {"wait -inf", "wait needs a finite number of seconds, not '-inf'"},
    {"wait nan", "wait needs a finite number of seconds, not 'nan'"},
    {"wait 1e400", "wait needs a number of seconds from 0 to 3600, not '1e400'"},
    {"wait 1e9", "wait needs a number of seconds from 0 to 3600, not '1e9'"},
    {"wait 3600.5", "wait needs a number of seconds from 0 to 3600, not '3600.5'"},
    {"wait -1", "wait needs a number of seconds from 0 to 3600, not '-1'"},
    {"tap", "tap needs a point: x y, or @Name"},
    {"tap 10", "tap needs a point: x y, or @Name"},
    {"tap inf 10", "tap needs a finite coordinate, not 'inf'"},
    {"tap 10 nan", "tap needs a finite coordinate, not 'nan'"},
    {"tap 1e400 10", "tap needs a coordinate from -32768 to 32768, not '1e400'"},
    {"tap 10 1e9", "tap needs a coordinate from -32768 to 32768, not '1e9'"},
    {"tap -1e9 10", "tap needs a coordinate from -32768 to 32768, not '-1e9'"},
    {"drag", "drag needs two points: x y or @Name, then an optional duration"},
    {"drag @A", "drag needs two points: x y or @Name, then an optional duration"},
    {"drag @A 10", "drag needs two points: x y or @Name, then an optional duration"},
    {"drag nan 10 @B", "drag needs a finite coordinate, not 'nan'"},
    {"drag @A 10 inf", "drag needs a finite coordinate, not 'inf'"},
    {"drag @A 10 1e9", "drag needs a coordinate from -32768 to 32768, not '1e9'"},
    {"drag @A @B inf", "drag needs a finite duration in seconds, not 'inf'"},
    {"drag @A @B nan", "drag needs a finite duration in seconds, not 'nan'"},
    {"drag @A @B 1e400", "drag needs a duration in seconds from 0 to 60, not '1e400'"},
    {"drag @A @B 1e9", "drag needs a duration in seconds from 0 to 60, not '1e9'"},
    {"drag @A @B -1", "drag needs a duration in seconds from 0 to 60, not '-1'"},
    {"drag @A @B soon", "the drag's duration must be a number of seconds"},
    {"network", "network needs on or off"},
    {"network up", "network needs on or off"},
    {"network off now", "network needs on or off"},
    {"key", "key needs one of escape, space, return, backspace, f9"},
    {"key f2", "key needs one of escape, space, return, backspace, f9"},
    {"push", "push needs a title and a body in double quotes: push \"Title\" \"Body\""},
    {"push \"only a title\"", "push needs a title and a body in double quotes: push \"Title\" \"Body\""},
    {"push Hello there", "push needs a title and a body in double quotes: push \"Title\" \"Body\""},
    {"push \"a\" \"b\" \"c\"", "push needs a title and a body in double quotes: push \"Title\" \"Body\""},
    {"push \"a\" \"no end", "push: a text in quotes has no closing quote"},
    {"push \"a\"b \"c\"", "push: a text in quotes must be followed by a space"},
    {"push \"new\\nline\" \"b\"", "push: in a text, a backslash is written \\\\ and a quote \\\""},
    {"push-topic \"news\" \"a\" \"b\"",
     "push-topic needs a topic, then a title and a body in double quotes: push-topic news \"Title\" "
     "\"Body\""},
    {"push-topic \"a\" \"b\"",
     "push-topic needs a topic, then a title and a body in double quotes: push-topic news \"Title\" "
     "\"Body\""},
    {"push-topic ne\"ws \"a\" \"b\"",
     "push-topic: a quote inside a word; texts are written whole in double quotes"},
    {"push-topic bad/name \"a\" \"b\"",
     "push-topic needs a topic name of 1 to 900 letters, digits and -_.~%, not 'bad/name'"},
};

// The bad lines sit between good ones, so a wrong line number or a bad line taken as a step shows.
TEST(InputScript, RefusesEveryBadNumberWithItsLineNumber) {
    std::string script;
    std::vector<std::string> expected;
    int line = 0;
    for (const BadLine& bad : kBadLines) {
        script += "tap 1 2\n";
        script += std::string(bad.line) + "\n";
        // Each entry adds a good line and a bad one, so the bad lines are 2, 4, 6 and so on.
        line += 2;
        expected.push_back("line " + std::to_string(line) + ": " + bad.error);
    }
    const auto result = engine::ParseInputScript(script);
    EXPECT_EQ(result.errors, expected);
    EXPECT_EQ(result.steps.size(), std::size(kBadLines));
}

// The limits themselves are allowed: 3600 seconds for a wait, 0 and 60 for a drag, and 32768
// either way for a coordinate.
TEST(InputScript, TakesNumbersOnTheirBounds) {
    // The drag takes 0 seconds because the wait alone fills the 3600 seconds a session may last; a
    // longer drag would be refused for the total.
    const auto result = engine::ParseInputScript(
        "wait 3600\n"
        "tap -32768 32768\n"
        "drag 32768 -32768 @B 0\n");
    EXPECT_TRUE(result.ok()) << ::testing::PrintToString(result.errors);
    ASSERT_EQ(result.steps.size(), 3u);
    EXPECT_DOUBLE_EQ(result.steps[0].seconds, 3600);
    EXPECT_EQ(result.steps[1].from.position, (engine::Vector2{-32768, 32768}));
    EXPECT_DOUBLE_EQ(result.steps[2].seconds, 0);
    // 60 + 3540 = 3600, so the longest drag is tried without passing the session's total.
    EXPECT_TRUE(engine::ParseInputScript("drag @A @B 60\nwait 3540\n").ok());
}

// Texts are taken whole: spaces, a '#' and escaped quotes and backslashes stay in them.
TEST(InputScript, ReadsPushLinesWithTheirTextsWhole) {
    // Exactly the limit of 4096 bytes, which must pass; the texts with a y added have 4097 and
    // must not.
    const std::string longest(engine::kMaxScriptPushText, 'x');
    const auto result = engine::ParseInputScript(
        "push \"Come back\" \"Your mix # misses you\"   # a comment\n"
        "push-topic news \"Say \\\"hi\\\"\" \"C:\\\\mix\"\n"
        "  push \"\" \"\"\n"
        "push-topic a.b~c%d_E-9 \"" +
        longest +
        "\" \"B\"\n"
        "push \"" +
        longest +
        "y\" \"B\"\n"
        "push \"T\" \"" +
        longest + "y\"\n");
    EXPECT_EQ(result.errors, (std::vector<std::string>{"line 5: push's title is longer than 4096 bytes",
                                                       "line 6: push's body is longer than 4096 bytes"}));
    ASSERT_EQ(result.steps.size(), 4u);
    for (const engine::ScriptStep& step : result.steps)
        EXPECT_EQ(step.kind, engine::ScriptStep::Kind::Push);
    EXPECT_EQ(result.steps[0].topic, "");
    EXPECT_EQ(result.steps[0].title, "Come back");
    EXPECT_EQ(result.steps[0].body, "Your mix # misses you");
    EXPECT_EQ(result.steps[1].topic, "news");
    EXPECT_EQ(result.steps[1].title, "Say \"hi\"");
    EXPECT_EQ(result.steps[1].body, "C:\\mix");
    EXPECT_EQ(result.steps[2].title, "");
    // A step keeps its line number, since the runner gets only the steps and still has to name the
    // line in its own errors.
    EXPECT_EQ(result.steps[2].line, 3);
    EXPECT_EQ(result.steps[3].topic, "a.b~c%d_E-9");
    EXPECT_EQ(result.steps[3].title, longest);
}

TEST(InputScript, NamesEveryKeyAScriptCanPress) {
    const auto result = engine::ParseInputScript(
        "key escape\nkey back\nkey space\nkey return\nkey enter\n"
        "key backspace\nkey f9\n");
    ASSERT_TRUE(result.ok()) << ::testing::PrintToString(result.errors);
    std::vector<engine::KeyCode> keys;
    for (const engine::ScriptStep& step : result.steps)
        keys.push_back(step.key);
    using engine::KeyCode;
    // Seven words give five keys: back also means Escape and enter also means Return, though the
    // message for an unknown key lists neither.
    EXPECT_EQ(keys, (std::vector<KeyCode>{KeyCode::Escape, KeyCode::Escape, KeyCode::Space, KeyCode::Return,
                                          KeyCode::Return, KeyCode::Backspace, KeyCode::F9}));
}

// Waits and drags together may fill the session's hour and no more; the line that goes over is
// named once, however many lines follow it.
TEST(InputScript, RefusesASessionLongerThanTheCap) {
    const auto result = engine::ParseInputScript(
        "wait 1800\n"
        "drag @A @B 60\n"
        "tap 1 2\n"
        "wait 1740\n"
        "key escape\n"
        "wait 0.5\n"
        "wait 1\n");
    EXPECT_EQ(result.errors,
              (std::vector<std::string>{"line 6: the waits and drags add up to more than 3600 seconds"}));
}

// Records the touches of each frame in order, so the first and last entries show where a played
// gesture began and ended.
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
    // Puts a 40 x 40 element under the canvas, offset from the middle of the canvas by the given
    // vector.
    auto place = [&](const char* name, engine::Vector2 at) {
        auto& rect = static_cast<engine::RectTransform&>(
            engine::GameObject::Create<engine::RectTransform>(name, &canvas->transform())->transform());
        rect.SetSizeDelta({40, 40});
        rect.SetAnchoredPosition(at);
    };
    // The middle is (540, 960), so A lands on (540 - 440, 960 - 860) = (100, 100) and B on (540 -
    // 340, 960 - 660) = (200, 300).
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
    // The drag takes 0.1 s and the wait 1 s; the other frames come on top, so this is a lower
    // bound.
    EXPECT_GE(engine::Time::realtimeAsDouble(), 1.1);
    EXPECT_EQ(runner.errors(),
              (std::vector<std::string>{"line 3: no active object named 'Missing'",
                                        "line 4: the screenshot x.png could not be written"}));
}

// The network steps reach the program's switch in the script's order, between the other steps.
TEST_F(ScriptRunner, NetworkStepsSwitchThroughTheProgramsCallback) {
    const auto parsed = engine::ParseInputScript("network off\nwait 0.5\nnetwork on\nnetwork off\n");
    ASSERT_TRUE(parsed.ok()) << ::testing::PrintToString(parsed.errors);
    std::vector<std::pair<bool, double>> switched;  // (online, seconds of the clock)
    // The switch is the third argument. It notes the clock at each call, which shows that the
    // callback runs at its step's turn and not when the script is loaded.
    engine::InputScriptRunner runner(
        host(), {}, [&](bool online) { switched.emplace_back(online, host().clockSeconds()); });
    EXPECT_TRUE(runner.Run(parsed.steps));
    ASSERT_EQ(switched.size(), 3u);
    EXPECT_FALSE(switched[0].first);
    EXPECT_TRUE(switched[1].first);
    EXPECT_FALSE(switched[2].first);
    EXPECT_LT(switched[0].second, switched[1].second) << "the wait ran between them";
}

// Without a switch, every network line is named and nothing of the script is played.
TEST_F(ScriptRunner, NetworkStepsWithoutASwitchAreRefusedBeforeAnythingPlays) {
    const auto parsed = engine::ParseInputScript("wait 2\nnetwork off\nwait 1\nnetwork on\n");
    ASSERT_TRUE(parsed.ok());
    engine::InputScriptRunner runner(host());
    const double before = host().clockSeconds();
    EXPECT_FALSE(runner.Run(parsed.steps));
    EXPECT_EQ(runner.errors(),
              (std::vector<std::string>{"line 2: network steps need a program that can switch the network",
                                        "line 4: network steps need a program that can switch the network"}));
    EXPECT_EQ(host().clockSeconds(), before) << "no wait was played";
}

// A quit asked for during a frame (as the application does when the store restarts it) ends the
// wait that is playing and skips the steps left.
TEST_F(ScriptRunner, AQuitEndsTheSessionWithinItsWait) {
    auto* finger = engine::GameObject::Create("finger")->AddComponent<Finger>();
    const auto parsed = engine::ParseInputScript("wait 1\ntap 100 100\nwait 5\n");
    ASSERT_TRUE(parsed.ok());
    // Runs in the input phase of each frame, so the quit comes from inside a frame, about halfway
    // through the first wait.
    auto quitAt = engine().phase(engine::FramePhase::Input).Subscribe([&] {
        if (host().clockSeconds() >= 0.5) host().Quit();
    });
    engine::InputScriptRunner runner(host());
    // A quit is not a failure: Run gives true although two steps were left unplayed.
    EXPECT_TRUE(runner.Run(parsed.steps));
    EXPECT_TRUE(host().quitting());
    EXPECT_LT(host().clockSeconds(), 0.6) << "no frame after the one that quit";
    EXPECT_TRUE(finger->seen.empty()) << "the tap after the quit was not played";
    // Once the host is quitting, advancing it directly does not move the clock either.
    host().Advance(1);
    EXPECT_LT(host().clockSeconds(), 0.6);
}

// The push steps reach the program's messaging in the script's order, between the other steps.
TEST_F(ScriptRunner, PushStepsGoThroughTheProgramsMessaging) {
    const auto parsed = engine::ParseInputScript("push \"A\" \"a\"\nwait 0.5\npush-topic news \"B\" \"b\"\n");
    ASSERT_TRUE(parsed.ok()) << ::testing::PrintToString(parsed.errors);
    std::vector<std::string> pushed;
    std::vector<double> at;
    // Messaging is the fourth argument. A plain push arrives with an empty topic, so its joined
    // text begins with the bar.
    engine::InputScriptRunner runner(
        host(), {}, {}, [&](const std::string& topic, const std::string& title, const std::string& body) {
            pushed.push_back(topic + "|" + title + "|" + body);
            at.push_back(host().clockSeconds());
        });
    EXPECT_TRUE(runner.Run(parsed.steps));
    EXPECT_EQ(pushed, (std::vector<std::string>{"|A|a", "news|B|b"}));
    ASSERT_EQ(at.size(), 2u);
    EXPECT_LT(at[0], at[1]) << "the wait ran between them";
}

// Without messaging, every push line is named and nothing of the script is played.
TEST_F(ScriptRunner, PushStepsWithoutMessagingAreRefusedBeforeAnythingPlays) {
    const auto parsed = engine::ParseInputScript("wait 2\npush \"A\" \"a\"\nnetwork off\n");
    ASSERT_TRUE(parsed.ok());
    engine::InputScriptRunner runner(host(), {}, [](bool) {});
    const double before = host().clockSeconds();
    EXPECT_FALSE(runner.Run(parsed.steps));
    EXPECT_EQ(runner.errors(),
              (std::vector<std::string>{"line 2: push steps need a program with a messaging service"}));
    EXPECT_EQ(host().clockSeconds(), before) << "no wait was played";
}

}  // namespace
