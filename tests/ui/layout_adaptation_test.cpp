/*
 * Checks how the interface adapts to screens of different shapes, and how pages slide over them.
 * The first group builds a SafeArea panel under its own canvas, raises banner heights through the
 * ad manager and reads back the panel's anchors and size. The second measures an element stretched
 * to the screen's width under different canvas scalers. The third plays page animations by
 * advancing time and reads the frame's position. The screen configuration is shared by the whole
 * process, so a test that changes it must restore it.
 */
#include <gtest/gtest.h>

#include <string>

#include "ads/AdsManager.h"
#include "ads/settings/AdmobSettings.h"
#include "ads/settings/MaxSettings.h"
#include "engine/core/Application.h"
#include "ui/FitWidthScreen.h"
#include "ui/HUD.h"
#include "ui/Page.h"
#include "ui/SafeArea.h"
#include "ui_scene.h"

using namespace ui_scene;

namespace {

// A 1080 x 2400 phone whose safe area leaves 100 pixels at the bottom and the top.
class Safe : public UiWorld {
protected:
    // The safe area is given as x, y, width and height, so it spans y 100 to 2300 of 2400. The
    // destructor restores the default screen for the tests that follow.
    Safe() { engine::Screen::Configure({1080, 2400, 420, {0, 100, 1080, 2200}}); }
    ~Safe() override { engine::Screen::Configure({}); }

    // Builds a canvas with a SafeArea panel inside it. The root stays inactive until both handlers
    // are attached, so the layout applied on activation is already counted in showing or hidden.
    // The match value is 0 for a canvas that follows the width and 1 for one that follows the
    // height.
    vyn::SafeArea* Panel(float match) {
        engine::GameObject* root = engine::GameObject::Create<engine::RectTransform>("Canvas 2");
        root->SetActive(false);
        root->AddComponent<engine::Canvas>();
        root->AddComponent<engine::CanvasScaler>()->SetMatchWidthOrHeight(match);
        engine::GameObject* object = Element("SafeArea", &root->transform(), {0, 0}, {0, 0});
        auto* panel = object->AddComponent<vyn::SafeArea>();
        panel->onBannerShowing.Subscribe([this] { ++showing; }).Release();
        panel->onBannerHide.Subscribe([this] { ++hidden; }).Release();
        root->SetActive(true);
        Step();
        return panel;
    }
    static vyn::api::ads::AdsManager& Ads() { return *vyn::api::ads::AdsManager::Instance(); }
    static engine::RectTransform& RectOf(vyn::SafeArea* panel) { return *panel->recTransform; }

    int showing = 0;
    int hidden = 0;
};

TEST_F(Safe, ThePanelTakesTheSafeAnchorsAndBlackBandsAndAZeroBannerTakesNothing) {
    Ads();
    vyn::SafeArea* panel = Panel(0);
    engine::RectTransform& rect = RectOf(panel);
    // The anchors are the safe area as fractions of the screen's height: 100 / 2400 is about 0.042
    // and 2300 / 2400 about 0.958.
    EXPECT_EQ(rect.anchorMin(), (engine::Vector2{0, 100.0f / 2400}));
    EXPECT_EQ(rect.anchorMax(), (engine::Vector2{1, 2300.0f / 2400}));
    EXPECT_FLOAT_EQ(rect.sizeDelta().y, 0);
    EXPECT_EQ(hidden, 1) << "applied at once with no banner";
    EXPECT_EQ(showing, 0);
    for (const char* band : {"SafeTop", "SafeBottom"}) {
        bool found = false;
        for (engine::Transform* child : rect.children())
            found |= child->gameObject().name() == band;
        EXPECT_TRUE(found) << band;
    }
}

TEST_F(Safe, TheBannerHeightIsScaledByTheCanvasRatioOnlyWhenTheCanvasFollowsTheWidth) {
    struct Case {
        float match;
        float ratio;
    };
    // Following the width, one banner pixel is 2400 / 1 / 1920 canvas units.
    for (const Case& c : {Case{0, 1.25f}, Case{1, 1}}) {
        SCOPED_TRACE(c.match);
        Restart();
        vyn::VynConfig::SetLogEnable(true);
        engine::Screen::Configure({1080, 2400, 420, {0, 100, 1080, 2200}});
        // The counters belong to the fixture and outlive the restart, so they are cleared before
        // the new panel is built.
        showing = hidden = 0;
        Ads();
        vyn::SafeArea* panel = Panel(c.match);
        EXPECT_FLOAT_EQ(vyn::SafeArea::canvasRatio(), c.ratio);

        Ads().onBannerHeightChanged.Raise(Mediation::admob, 100);
        EXPECT_EQ(showing, 1);
        EXPECT_FLOAT_EQ(RectOf(panel).sizeDelta().y, -100 * c.ratio);
        EXPECT_EQ(RectOf(panel).anchorMin(), panel->safeAnchorMin) << "other networks keep the safe anchors";
        EXPECT_TRUE(log_.Contains("[SafeArea] OnBannerHeighChanged mediation=admob, banner real height=100"));

        Ads().onBannerHeightChanged.Raise(Mediation::admob, 0);
        // The first of the two came from building the panel without a banner, the second from the
        // height falling back to 0.
        EXPECT_EQ(hidden, 2);
        EXPECT_FLOAT_EQ(RectOf(panel).sizeDelta().y, 0);
    }
}

TEST_F(Safe, IronSourceBannersStretchThePanelToTheirEdge) {
    Ads();
    vyn::SafeArea* panel = Panel(1);
    // With the banner at the bottom the lower anchor drops from the safe edge to 0 while the upper
    // one stays. With the banner at the top, below, it is the reverse: the upper anchor goes to 1
    // and the lower one returns to its safe value.
    Ads().onBannerHeightChanged.Raise(Mediation::ironSource, 150);
    EXPECT_FLOAT_EQ(RectOf(panel).anchorMin().y, 0);
    EXPECT_FLOAT_EQ(RectOf(panel).anchorMax().y, panel->safeAnchorMax.y);
    // A banner at the top: neither network's settings keep it at the bottom.
    vyn::api::ads::AdmobSettings::Instance()->SetShowBannerOnBottom(false);
    vyn::api::ads::MaxSettings::Instance()->showBannerOnBottom = false;
    Ads().onBannerHeightChanged.Raise(Mediation::ironSource, 150);
    EXPECT_FLOAT_EQ(RectOf(panel).anchorMin().y, panel->safeAnchorMin.y);
    EXPECT_FLOAT_EQ(RectOf(panel).anchorMax().y, 1);
}

TEST_F(Safe, WithoutFollowingTheBannerThePanelIgnoresIt) {
    Ads();
    engine::GameObject* object = Element("Fixed", &canvas->transform(), {0, 0}, {0, 0});
    object->SetActive(false);
    auto* panel = object->AddComponent<vyn::SafeArea>();
    // These switches are set while the object is inactive, so they hold from the moment the panel
    // starts. With both masks off no band is created, hence the child count of 0.
    panel->adjustOnBannerChanged = false;
    panel->maskTop = panel->maskBottom = false;
    object->SetActive(true);
    Step();
    Ads().onBannerHeightChanged.Raise(Mediation::admob, 100);
    EXPECT_FLOAT_EQ(RectOf(panel).sizeDelta().y, 0);
    EXPECT_EQ(RectOf(panel).childCount(), 0);
}

using FitWidth = UiWorld;

TEST_F(FitWidth, TheElementSpansTheScreenInCanvasUnits) {
    struct Case {
        bool scaler;
        float match;
        float width;
    };
    // A 1440 x 2560 screen against the 1080 x 1920 reference: both factors are 4 / 3.
    engine::Screen::Configure({1440, 2560, 420, {0, 0, 1440, 2560}});
    // Without a scaler one canvas unit is one pixel, giving 1440. With one, 1440 / (4 / 3) = 1080
    // for either match value, as width and height scale alike.
    for (const Case& c : {Case{false, 0, 1440}, Case{true, 0, 1080}, Case{true, 1, 1080}}) {
        SCOPED_TRACE(c.scaler);
        engine::GameObject* root = engine::GameObject::Create<engine::RectTransform>("Root");
        if (c.scaler) root->AddComponent<engine::CanvasScaler>()->SetMatchWidthOrHeight(c.match);
        engine::GameObject* object = Element("Strip", &root->transform(), {0, 0}, {100, 100});
        object->AddComponent<vyn::FitWidthScreen>();
        Step();
        EXPECT_FLOAT_EQ(Rect(object).rect().width, c.width);
        engine::DestroyImmediate(root);
    }
    // This fixture does not restore the screen by itself, unlike Safe.
    engine::Screen::Configure({});
}

// ---- Pages

class ShopPage : public vyn::Page {};
struct Triggers {
    int calls = 0;
    void Hit() { ++calls; }
};
class RankPage : public vyn::PageSlideUp {};

class Pages : public UiWorld {
protected:
    // The page is returned inactive, with its Panel child already in place before the page
    // component is added. Showing it is left to the test.
    template <class P>
    P* Make(const char* name, engine::Transform* parent) {
        engine::GameObject* object = Element(name, parent, {0, 0}, {1080, 1920});
        Element("Panel", &object->transform(), {0, 0}, {1080, 1920});
        P* page = object->AddComponent<P>();
        object->SetActive(false);
        return page;
    }
    static float X(vyn::Frame* page) { return engine::AnchoredPosition(*page->MainFrame()).x; }
    static float Y(vyn::Frame* page) { return engine::AnchoredPosition(*page->MainFrame()).y; }
};

TEST_F(Pages, APageSlidesFromAndToTheNamedSideByItsDistance) {
    engine::Screen::Configure({1080, 2400, 420, {0, 0, 1080, 2400}});
    canvas->AddComponent<engine::CanvasScaler>()->SetMatchWidthOrHeight(1);
    ShopPage* page = Make<ShopPage>("Shop", &canvas->transform());
    Triggers triggers;
    page->onShowTrigger.Add(vyn::Listen<&Triggers::Hit>(&triggers));
    page->onHideTrigger.Add(vyn::Listen<&Triggers::Hit>(&triggers));
    std::vector<std::string> journal;

    page->Show(false, [&] { journal.push_back("shown"); });
    // The canvas is 1920 / 2400 * 1080 = 864 units wide, and 10 more put the page fully out of
    // sight, so it starts at 874. Show(false) enters from the right, and Hide(true) leaves to the
    // left, ending at -874.
    const float distance = 1920.0f / 2400 * 1080 + 10;  // a canvas that follows the height
    EXPECT_FLOAT_EQ(X(page), distance) << "from the right";
    Advance(1);
    EXPECT_FLOAT_EQ(X(page), 0);
    // The callback records whether the page is still active when it runs, which proves that
    // deactivation comes after it.
    page->Hide(true, [&] {
        journal.push_back(page->gameObject().activeSelf() ? "hidden, still active" : "hidden");
    });
    Advance(1);
    EXPECT_FLOAT_EQ(X(page), -distance);
    EXPECT_FALSE(page->gameObject().activeSelf());
    EXPECT_EQ(journal, (std::vector<std::string>{"shown", "hidden, still active"}))
        << "the callback comes first";
    EXPECT_EQ(triggers.calls, 0) << "pages raise no triggers";
    engine::Screen::Configure({});
}

TEST_F(Pages, ASlideUpPageRisesFromBelowOrAppearsAtOnce) {
    RankPage* page = Make<RankPage>("Rank", &canvas->transform());
    page->animTime = 0.3f;
    page->showType = engine::Ease::Linear;
    // For this page the flag means whether to animate, not which side to use as in the sliding
    // page above.
    page->Show(true, {});
    EXPECT_FLOAT_EQ(Y(page), -(1080.0f / 1080 * 1920 + 10)) << "no scaler: the canvas follows the width";
    Advance(0.3);
    // The move lasts 2 * 0.3 = 0.6 seconds, so with linear easing 0.3 seconds leave it near -965;
    // the tolerance of 40 absorbs the size of the frames. The further 0.5 seconds carry it past
    // the end.
    EXPECT_NEAR(Y(page), -1930.0f / 2, 40) << "half way: it takes twice the animation time";
    Advance(0.5);
    EXPECT_FLOAT_EQ(Y(page), 0);

    int hidden = 0;
    page->Hide(false, [&] { ++hidden; });
    EXPECT_FALSE(page->gameObject().activeSelf());
    EXPECT_EQ(hidden, 1);
    page->Hide(true, [&] { ++hidden; });
    EXPECT_EQ(hidden, 2) << "an inactive page only calls back";

    // Moves the frame away first, so that the zero position afterwards must have been set by the
    // unanimated Show.
    engine::SetAnchoredPosition(*page->MainFrame(), {0, -500});
    page->Show(false, {});
    EXPECT_EQ(engine::AnchoredPosition(*page->MainFrame()), (engine::Vector2{0, 0}));
}

}  // namespace
