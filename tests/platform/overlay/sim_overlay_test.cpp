#include <gtest/gtest.h>

#include <algorithm>
#include <optional>

#include "OverlayWorld.h"
#include "engine/host/headless/InputScript.h"
#include "engine/world/Find.h"
#include "engine/world/SceneManager.h"

using namespace overlay_support;

namespace {

// The test screen is 1080 x 1920.
constexpr engine::Vector2 kCentre{540, 960};

TEST_F(OverlayWorld, ATapOnAFullScreenSheetsCloseFoundByItsPathPressesItOnce) {
    Show(Interstitial());
    const std::optional<engine::Vector2> close = host().Locate("TestAd/Close");
    ASSERT_TRUE(close.has_value());
    EXPECT_GT(close->x, 1080 * 0.8f) << "in the top-right corner";
    EXPECT_GT(close->y, 1920 - 1080 * 0.2f);

    host().Tap(*close);
    EXPECT_EQ(pressed_, (Names{"Close"}));
    EXPECT_EQ(gameClicks_, 0);
    host().Tap(*host().Locate("TestAd/Install"));
    EXPECT_EQ(pressed_, (Names{"Close", "Install"}));
}

TEST_F(OverlayWorld, AScriptTapsASheetsButtonByNameAndTheSheetGoesWhenItsHandlerRemovesIt) {
    SimScreen::SheetId ad = 0;
    ad = sheets_.Show(Interstitial(), [&](const std::string& button) {
        pressed_.push_back(button);
        SimScreen::Get().Remove(ad);
    });
    Step();
    engine::InputScriptRunner runner(host());
    const engine::ScriptParseResult script = engine::ParseInputScript("tap @TestAd/Close\nwait 0.1\n");
    ASSERT_TRUE(script.ok());
    EXPECT_TRUE(runner.Run(script.steps));
    EXPECT_EQ(pressed_, (Names{"Close"}));
    EXPECT_FALSE(host().Locate("TestAd").has_value()) << "the removed sheet is no longer drawn";

    EXPECT_FALSE(runner.Run(script.steps));
    EXPECT_EQ(runner.errors(), (Names{"line 1: no active object named 'TestAd/Close'"}));
    EXPECT_EQ(pressed_, (Names{"Close"}));
}

TEST_F(OverlayWorld, ADisabledButtonTakesNoTapUntilTheSimulatorEnablesIt) {
    const SimScreen::SheetId ad = Show(Interstitial(false));
    const engine::Vector2 close = *host().Locate("TestAd/Close");
    host().Tap(close);
    EXPECT_TRUE(pressed_.empty());
    EXPECT_EQ(gameClicks_, 0) << "the card still covers the game";

    SimScreen::Get().Update(ad, Interstitial(true));
    Step();
    host().Tap(close);
    EXPECT_EQ(pressed_, (Names{"Close"}));
}

// Where touches go: full-screen sheets and dialogs take every touch; banners, boxes and toasts only
// the ones on them (a toast not even those).
TEST_F(OverlayWorld, FullScreenSheetsAndDialogsKeepTouchesFromTheGameAndSmallerSheetsOnlyWhereTheyAre) {
    Sheet box = MakeSheet(SheetKind::Rect, "Mrec", "Test Ad", {"AdMob · MREC"}, {});
    box.x = 90, box.y = 200, box.width = 900, box.height = 750;
    const Sheet dialog = MakeSheet(SheetKind::Dialog, "ConsentForm", "Consent", {"Allow ads?"},
                                   {{"Consent", "Consent"}, {"Manage", "Manage options"}});
    const Sheet toast = MakeSheet(SheetKind::Toast, "Toast", "Reward granted", {}, {});
    struct Case {
        const char* what;
        std::optional<Sheet> sheet;
        engine::Vector2 tap;
        int gameClicks;
    };
    const Case cases[] = {
        {"nothing shown", std::nullopt, kCentre, 1},
        {"full-screen card", Interstitial(), kCentre, 0},
        {"dialog's backdrop", dialog, {20, 20}, 0},
        {"above a bottom banner", Banner(SheetKind::BannerBottom, 150), kCentre, 1},
        {"on a bottom banner", Banner(SheetKind::BannerBottom, 150), {100, 75}, 0},
        {"below a top banner", Banner(SheetKind::BannerTop, 150), {100, 1920 - 160}, 1},
        {"on a top banner", Banner(SheetKind::BannerTop, 150), {100, 1920 - 75}, 0},
        {"beside a rect", box, {80, 300}, 1},
        {"under a rect", box, {500, 190}, 1},
        {"on a rect", box, {100, 210}, 0},
        {"on a toast", toast, {540, 1920 - 10.8f * 10 - 20}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        gameClicks_ = 0;
        std::optional<SimScreen::SheetId> id;
        if (c.sheet) id = Show(*c.sheet);
        host().Tap(c.tap);
        EXPECT_EQ(gameClicks_, c.gameClicks);
        EXPECT_TRUE(pressed_.empty()) << "no button was under the tap";
        if (id) Remove(*id);
    }
}

TEST_F(OverlayWorld, AButtonOfTheSheetOnTopTakesTheTap) {
    Show(Banner(SheetKind::BannerBottom, 150));
    const engine::Vector2 click = *host().Locate("Banner/Click");
    Show(Interstitial());
    host().Tap(click);
    EXPECT_TRUE(pressed_.empty()) << "the card is over the banner";
    EXPECT_EQ(gameClicks_, 0);
}

// Buttons in rows: the rows stack from the lowest number down, inside the dialog's panel, each row
// centred, and every button takes its own tap.
TEST_F(OverlayWorld, ADialogLaysItsButtonsInRowsByNumberTopRowFirst) {
    std::vector<SheetButton> buttons;
    for (const char* star : {"S1", "S2", "S3"})
        buttons.push_back({.id = star, .label = star, .row = 2});
    buttons.push_back({.id = "Later", .label = "Later", .row = 5});
    buttons.push_back({.id = "Send", .label = "Send", .row = 5});
    Show(MakeSheet(SheetKind::Dialog, "Rows", "Rate", {"How was it?"}, buttons));

    std::vector<engine::Vector2> at;
    for (const char* id : {"S1", "S2", "S3", "Later", "Send"}) {
        const std::optional<engine::Vector2> found = host().Locate(std::string("Rows/") + id);
        ASSERT_TRUE(found.has_value()) << id;
        at.push_back(*found);
    }
    EXPECT_FLOAT_EQ(at[0].y, at[2].y) << "one row";
    EXPECT_FLOAT_EQ(at[3].y, at[4].y);
    EXPECT_GT(at[0].y, at[3].y) << "the lower number on top";
    EXPECT_NEAR(at[1].x, 540, 1) << "rows are centred";
    EXPECT_NEAR((at[3].x + at[4].x) / 2, 540, 1);
    const std::optional<engine::Vector2> title = host().Locate("Rows/Title");
    ASSERT_TRUE(title.has_value());
    EXPECT_GT(title->y, at[0].y) << "the buttons stay under the text";

    for (const engine::Vector2& point : at)
        host().Tap(point);
    EXPECT_EQ(pressed_, (Names{"S1", "S2", "S3", "Later", "Send"}));
}

class OverlayWithoutEventSystem : public OverlayWorld {
protected:
    OverlayWithoutEventSystem() : OverlayWorld(false) {}
};

// A scene without an event system (the first loading screen) still lets a person tap a sheet, and
// once a scene brings its own, a tap is taken once, not by both.
TEST_F(OverlayWithoutEventSystem, SheetsTakeTapsAlsoInASceneWithoutAnEventSystemAndOnlyOnceInOneWithIt) {
    Show(Interstitial());
    host().Tap(*host().Locate("TestAd/Close"));
    EXPECT_EQ(pressed_, (Names{"Close"}));
    EXPECT_EQ(gameClicks_, 0);

    engine::SceneManager::Current().Register(1, "WithEvents", [] {
        engine::GameObject::Create("EventSystem")->AddComponent<engine::EventSystem>();
    });
    ASSERT_TRUE(engine::SceneManager::Current().LoadScene(1));
    Step();
    EXPECT_EQ(engine::FindObjectsOfType<engine::EventSystem>().size(), 1u);
    host().Tap(*host().Locate("TestAd/Close"));
    EXPECT_EQ(pressed_, (Names{"Close", "Close"}));
}

struct ScreenSize {
    int width;
    int height;
};

class OverlayScreens : public ::testing::TestWithParam<ScreenSize> {};

// The sheets are laid out from the screen's size: the same sheets fit a portrait phone, a
// landscape one and a small window, and their buttons take taps.
TEST_P(OverlayScreens, SheetsFitTheScreenAndTheirButtonsTakeTaps) {
    const auto [width, height] = GetParam();
    const auto w = static_cast<float>(width), h = static_cast<float>(height);
    testing_support::TempDir data;
    engine::HostConfig config = testing_support::MakeConfig(data.str());
    config.engine.screen = {width, height, 420, {0, 0, w, h}};
    engine::HeadlessHost host(config);
    engine::GameObject::Create("EventSystem")->AddComponent<engine::EventSystem>();
    SimOverlay::Add();
    Names pressed;
    const auto note = [&](const std::string& button) { pressed.push_back(button); };
    ShownSheets sheets;
    sheets.Show(Banner(SheetKind::BannerBottom, height / 12), note);
    const SimScreen::SheetId ad = sheets.Show(Interstitial(), note);
    host.Step();

    const std::optional<engine::Vector2> close = host.Locate("TestAd/Close");
    const std::optional<engine::Vector2> install = host.Locate("TestAd/Install");
    const std::optional<engine::Vector2> strip = host.Locate("Banner/Background");
    ASSERT_TRUE(close && install && strip);
    const float corner = std::min(w, h) * 0.2f;
    EXPECT_GT(close->x, w - corner);
    EXPECT_LT(close->x, w);
    EXPECT_GT(close->y, h - corner);
    EXPECT_LT(close->y, h);
    EXPECT_NEAR(install->x, w / 2, 1);
    EXPECT_LT(install->y, h / 3);
    EXPECT_NEAR(strip->x, w / 2, 1);
    EXPECT_NEAR(strip->y, static_cast<float>(height / 12) / 2, 1);

    host.Tap(*close);
    SimScreen::Get().Remove(ad);
    host.Step();
    host.Tap(*host.Locate("Banner/Click"));
    EXPECT_EQ(pressed, (Names{"Close", "Click"}));
}

INSTANTIATE_TEST_SUITE_P(Sizes, OverlayScreens,
                         ::testing::Values(ScreenSize{1080, 1920}, ScreenSize{1920, 1080},
                                           ScreenSize{540, 960}),
                         [](const auto& info) {
                             return std::to_string(info.param.width) + "x" +
                                    std::to_string(info.param.height);
                         });

}  // namespace
