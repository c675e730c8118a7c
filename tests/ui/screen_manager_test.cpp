/*
 * Drives a HUD with a home frame and a popup through shows, hides, the back key and background
 * taps, and checks which frames are active, what activings holds and when the busy state ends. The
 * fixture creates the scene with the frames and the background inactive, hands them to the HUD and
 * runs a frame before the test body. Calls without animation are checked at once, while the end
 * state of a running animation is read after Advance(1). The back of activings is the current
 * frame, so closing a popup uncovers the one shown before it.
 */
#include <gtest/gtest.h>

#include "ui/HUD.h"
#include "ui/Page.h"
#include "ui_scene.h"

using namespace ui_scene;

namespace {

class HomeUI : public vyn::Frame {};
class SettingPopup : public vyn::Popup {};
class ShopPage : public vyn::Page {};
class NeverPlaced : public vyn::Frame {};

class TestHud : public vyn::HUD<TestHud> {
protected:
    void OnAwake() override {}
};

// A manager with a dimming background (opacity 0.6) and two frames, each with a panel child.
class ScreenManager : public UiWorld {
protected:
    ScreenManager() {
        engine::GameObject* root = Element("UICtrl", &canvas->transform(), {0, 0}, {1080, 1920});
        engine::Image* dim = Picture("Background", &root->transform(), {0, 0}, {1080, 1920}, {0, 0, 0, 0.6f});
        background = dim->gameObject().AddComponent<engine::Button>();
        dim->gameObject().SetActive(false);
        home = MakeFrame<HomeUI>("HomeUI", root, false);
        popup = MakeFrame<SettingPopup>("SettingPopup", root, true);
        hud = root->AddComponent<TestHud>();
        hud->backgroundButton = background;
        hud->frames = {home, popup};
        Step();
    }

    // Builds a full-screen frame with a 600 x 400 panel in its middle and leaves it inactive, so
    // that a later Show has something to change. mainFrame is not set here; the tests ask
    // MainFrame() for the part that is animated.
    template <class F>
    F* MakeFrame(const std::string& name, engine::GameObject* root, bool hideOnTapBg) {
        engine::GameObject* object = Element(name, &root->transform(), {0, 0}, {1080, 1920});
        Element("Panel", &object->transform(), {0, 0}, {600, 400});
        F* frame = object->AddComponent<F>();
        frame->hideOnTapBg = hideOnTapBg;
        object->SetActive(false);
        return frame;
    }
    // The key press is only queued by KeyDown; the frame that follows lets the HUD act on it.
    void Back() {
        host().KeyDown(engine::KeyCode::Escape);
        Step();
    }
    bool Shown(vyn::Frame* frame) const { return frame->gameObject().activeSelf(); }

    // Plain pointers into the scene, filled in by the constructor; the fixture deletes none of
    // them.
    TestHud* hud;
    engine::Button* background;
    HomeUI* home;
    SettingPopup* popup;
};

struct Counter {
    int calls = 0;
    void Hit() { ++calls; }
};

TEST_F(ScreenManager, ShowingAShownFrameCallsBackAtOnceAndChangesNothing) {
    Counter shows;
    home->onShowTrigger.Add(vyn::Listen<&Counter::Hit>(&shows));
    hud->Show<HomeUI>(false);
    ASSERT_EQ(shows.calls, 1);
    // A scale that no finished show leaves behind. If the second Show started an animation, it
    // would overwrite the 0.8 checked at the end.
    home->MainFrame()->SetLocalScale({0.8f, 0.8f, 1});

    int called = 0;
    EXPECT_EQ(hud->Show<HomeUI>(true, [&] { ++called; }), home);
    EXPECT_EQ(called, 1);
    EXPECT_EQ(hud->activings.size(), 1u);
    EXPECT_FALSE(hud->IsBusy());
    EXPECT_EQ(shows.calls, 1);
    Advance(1);
    EXPECT_EQ(home->MainFrame()->localScale(), (engine::Vector3{0.8f, 0.8f, 1}));  // no animation started
}

TEST_F(ScreenManager, TheBackKeyKeepsTheLastFrameAndClosesAPopupAboveIt) {
    hud->Show<HomeUI>(false);
    Back();
    Advance(1);
    EXPECT_TRUE(Shown(home));
    EXPECT_EQ(hud->activings.size(), 1u);

    hud->Show<SettingPopup>(true);
    Advance(1);
    // The key is pressed only after the show has ended, so the test says nothing about pressing
    // back during a transition.
    ASSERT_FALSE(hud->IsBusy());
    Back();
    Advance(1);
    EXPECT_FALSE(Shown(popup));
    EXPECT_TRUE(Shown(home));
    ASSERT_EQ(hud->activings.size(), 1u);
    EXPECT_EQ(hud->activings.back().get(), home);
    EXPECT_FALSE(hud->IsBusy());
}

TEST_F(ScreenManager, BackgroundClickabilityFollowsTheFrameShownLast) {
    hud->Show<HomeUI>(false);
    // The home frame was made with hideOnTapBg false and the popup with true, and the button takes
    // over the value of the frame being shown.
    EXPECT_FALSE(background->interactable());
    hud->Show<SettingPopup>(true);
    Advance(1);
    EXPECT_TRUE(background->interactable());

    // A tap on the background is "back": the popup closes and the home screen comes back, but the
    // background keeps the popup's setting.
    Tap(CentreOf(&background->gameObject()) + engine::Vector2{0, 500});
    Advance(1);
    EXPECT_FALSE(Shown(popup));
    EXPECT_TRUE(Shown(home));
    EXPECT_TRUE(background->interactable());
}

TEST_F(ScreenManager, HideAllHidesEveryFrameAndLeavesTheBackground) {
    hud->Show<HomeUI>(false);
    hud->Show<SettingPopup>(false);
    int done = 0;
    // One call hides two frames, yet the callback runs once for the whole call and not once per
    // frame.
    hud->HideAll(false, [&] { ++done; });
    EXPECT_FALSE(Shown(home));
    EXPECT_FALSE(Shown(popup));
    EXPECT_FALSE(hud->HasActiving());
    EXPECT_EQ(done, 1);
    // Differs from hiding the last frame with Hide, which also takes the background away.
    EXPECT_TRUE(background->gameObject().activeSelf());
}

TEST_F(ScreenManager, AnAnimatedShowOverAnInvisibleBackgroundEndsTheBusyStateAtOnce) {
    // With no opacity to fade to, there is nothing to wait for, so busy is already over when Show
    // returns although animation was asked for.
    hud->backgroundAlpha = 0;
    hud->Show<SettingPopup>(true);
    EXPECT_FALSE(hud->IsBusy());
    EXPECT_TRUE(background->interactable());
}

TEST_F(ScreenManager, AnAnimatedShowFadesTheBackgroundInAndEndsBusyWhenDone) {
    hud->Show<SettingPopup>(true);
    engine::Image* dim = background->targetGraphic();
    EXPECT_TRUE(hud->IsBusy());
    // The fade starts from 0 inside the Show call and ends at 0.6, the alpha the fixture gave the
    // picture.
    EXPECT_FLOAT_EQ(dim->alpha(), 0);
    engine::Time::SetTimeScale(0);  // real time: the screens animate while the game is paused
    Advance(1);
    EXPECT_FALSE(hud->IsBusy());
    EXPECT_FLOAT_EQ(dim->alpha(), 0.6f);
    EXPECT_EQ(popup->MainFrame()->localScale(), engine::Vector3::one());
}

TEST_F(ScreenManager, ClosingTheLastFrameTakesTheBackgroundAway) {
    hud->Show<SettingPopup>(true);
    Advance(1);
    hud->Hide<SettingPopup>(true);
    Advance(1);
    EXPECT_FALSE(Shown(popup));
    EXPECT_FALSE(background->gameObject().activeSelf());
    EXPECT_FALSE(hud->IsBusy());
}

TEST_F(ScreenManager, AFrameNotKnownIsSearchedInTheSceneAndAMissingOneOnlyCallsBack) {
    engine::GameObject* shop = Element("ShopPage", &canvas->transform(), {0, 0}, {1080, 1920});
    shop->AddComponent<ShopPage>();
    shop->SetActive(false);
    // The page is neither active nor in the frames list, so Get has to search the scene, inactive
    // objects included. It then adds the page to the list, which grows from 2 to 3.
    EXPECT_NE(hud->Get<ShopPage>(), nullptr);
    EXPECT_EQ(hud->frames.size(), 3u);

    int called = 0;
    // A caller that waits for the callback is not left hanging when the frame does not exist, but
    // it gets a null pointer back.
    EXPECT_EQ(hud->Show<NeverPlaced>(true, [&] { ++called; }), nullptr);
    EXPECT_EQ(called, 1);
    EXPECT_EQ(log_.Count("UICtrl Type NeverPlaced was not assign!"), 1);
}

TEST_F(ScreenManager, HidingWithNothingShownLogsAndCallsBack) {
    int called = 0;
    hud->HideCurrent(
        true, [&] { ++called; }, true);
    EXPECT_EQ(called, 1);
    EXPECT_EQ(log_.Count("Nothing activing to Hide!"), 1);
}

TEST_F(ScreenManager, APageSlidesInFromTheNamedSideAndReplacesTheCurrentFrame) {
    engine::GameObject* object = Element("ShopPage", &hud->transform(), {0, 0}, {1080, 1920});
    Element("Panel", &object->transform(), {0, 0}, {1080, 1920});
    auto* page = object->AddComponent<ShopPage>();
    object->SetActive(false);
    hud->Show<HomeUI>(false);

    hud->ShowPage<ShopPage>(true);
    // The start offset is set inside the call. The panel is 1080 wide and centred, so at -1090 its
    // right edge is at -550, just beyond the screen's left edge at -540.
    EXPECT_FLOAT_EQ(engine::AnchoredPosition(*page->MainFrame()).x,
                    -1090);  // no scaler: the default distance
    Advance(1);
    EXPECT_FLOAT_EQ(engine::AnchoredPosition(*page->MainFrame()).x, 0);
    EXPECT_FALSE(Shown(home));
    // A popup is stacked on the current frame, but a page takes its place: home is hidden and gone
    // from activings.
    ASSERT_EQ(hud->activings.size(), 1u);
    EXPECT_EQ(hud->activings.back().get(), page);
}

}  // namespace
