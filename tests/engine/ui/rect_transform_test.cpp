/*
 * Checks where rectangles end up on a 1080 x 1920 screen with its origin at the bottom left and y
 * running up. The tests build a canvas with elements on it, set anchors, pivot, size or scale, and
 * compare rect(), worldRect() or the anchored position with values worked out by hand. The grid
 * and scroll tests do the same for components that place other rectangles. rect() is in the
 * canvas's units and worldRect() in screen pixels, which differ once a scaler is in play.
 */
#include <gtest/gtest.h>

#include "UiBuilders.h"
#include "World.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/GridLayoutGroup.h"
#include "engine/ui/ScrollRect.h"

using testing_support::World;
using namespace ui_support;

namespace {

using RectLayout = World;

TEST_F(RectLayout, ARootCanvasCoversTheScreenInReferencePixels) {
    engine::GameObject* canvas = MakeCanvas();
    auto* scaler = canvas->AddComponent<engine::CanvasScaler>();
    scaler->SetReferenceResolution({540, 960});  // half the 1080 x 1920 screen
    const engine::Rect r = Rect(canvas).rect();
    EXPECT_FLOAT_EQ(r.width, 540);
    EXPECT_FLOAT_EQ(r.height, 960);
    // One reference pixel is two screen pixels here, so 540 x 960 covers the full 1080 x 1920.
    const engine::Rect world = Rect(canvas).worldRect();
    EXPECT_FLOAT_EQ(world.x, 0);
    EXPECT_FLOAT_EQ(world.y, 0);
    EXPECT_FLOAT_EQ(world.width, 1080);
    EXPECT_FLOAT_EQ(world.height, 1920);
}

TEST_F(RectLayout, StretchedChildrenFollowTheParentAndKeepTheirAnchoredPosition) {
    engine::GameObject* canvas = MakeCanvas();
    engine::GameObject* panel = Element("Panel", &canvas->transform(), {0, 0}, {400, 400});
    engine::GameObject* bar = engine::GameObject::Create<engine::RectTransform>("Bar", &panel->transform());
    Rect(bar).SetAnchors({0, 1}, {1, 1});  // along the top edge
    Rect(bar).SetPivot({0.5f, 1});
    // Between the stretched anchors x is a difference to the parent's width, not a width: 20 less
    // than the panel. In y the anchors coincide, so 50 is the height itself.
    Rect(bar).SetSizeDelta({-20, 50});
    Rect(bar).SetAnchoredPosition({0, -5});

    // Only the parent changes; the bar must follow without being set again: 600 - 20 = 580.
    Rect(panel).SetSizeDelta({600, 200});

    EXPECT_FLOAT_EQ(Rect(bar).rect().width, 580);
    EXPECT_EQ(Rect(bar).anchoredPosition(), (engine::Vector2{0, -5}));
    const engine::Rect world = Rect(bar).worldRect();
    // The panel is centred on the 1080 x 1920 screen: its top edge is at 960 + 100.
    EXPECT_FLOAT_EQ(world.x, 540 - 290);
    EXPECT_FLOAT_EQ(world.yMax(), 1060 - 5);
    EXPECT_FLOAT_EQ(world.height, 50);
}

TEST_F(RectLayout, PointsAreTestedOnTheTurnedAndScaledRectangle) {
    engine::GameObject* canvas = MakeCanvas();
    engine::GameObject* element = Element("Element", &canvas->transform(), {0, 0}, {200, 20});
    Rect(element).SetLocalEulerAngles({0, 0, 90});
    Rect(element).SetLocalScale({2, 2, 1});
    // Turned upright and doubled: 40 wide, 400 high around the screen's centre (540, 960).
    EXPECT_TRUE(Rect(element).ContainsWorldPoint({540, 960 + 190}));
    // The untransformed rectangle reaches 100 to each side, and 200 when doubled, so this point is
    // outside only because the turn is taken into account.
    EXPECT_FALSE(Rect(element).ContainsWorldPoint({540 + 100, 960}));
    EXPECT_FALSE(Rect(element).ContainsWorldPoint({540, 960 + 210}));
}

TEST_F(RectLayout, AGridPlacesActiveChildrenRowByRowAndCanBeSwitchedOff) {
    engine::GameObject* canvas = MakeCanvas();
    engine::GameObject* panel = Element("Grid", &canvas->transform(), {0, 0}, {300, 300});
    auto* grid = panel->AddComponent<engine::GridLayoutGroup>();
    grid->cellSize = {100, 50};
    grid->spacing = {10, 5};
    std::vector<engine::GameObject*> cells;
    for (int i = 0; i < 4; ++i)
        cells.push_back(Element("Cell", &panel->transform(), {0, 0}, {1, 1}));
    cells[1]->SetActive(false);  // skipped: the others close up
    engine::LayoutRebuilder::ForceRebuildLayoutImmediate(Rect(panel));

    // Two cells and one gap take 210 of the 300; a third would need 320.
    ASSERT_EQ(grid->ColumnCount(), 2);
    const engine::Rect panelWorld = Rect(panel).worldRect();
    // World y runs up, so the offset down from the panel's top edge is the panel's yMax less the
    // cell's.
    auto topLeft = [&](engine::GameObject* cell) {
        const engine::Rect r = Rect(cell).worldRect();
        return engine::Vector2{r.x - panelWorld.x, panelWorld.yMax() - r.yMax()};
    };
    EXPECT_EQ(topLeft(cells[0]), (engine::Vector2{0, 0}));
    EXPECT_EQ(topLeft(cells[2]), (engine::Vector2{110, 0}));
    // The third active cell opens the second row, one cell height and one gap down: 50 + 5.
    EXPECT_EQ(topLeft(cells[3]), (engine::Vector2{0, 55}));

    grid->SetEnabled(false);
    Rect(cells[3]).SetAnchoredPosition({7, -7});
    // A frame and a forced update give the layout its chances to run; the switched-off grid must
    // leave the cell where it was put.
    Step();
    engine::Canvas::ForceUpdateCanvases();
    EXPECT_EQ(Rect(cells[3]).anchoredPosition(), (engine::Vector2{7, -7}));
}

TEST_F(RectLayout, TheScrollPositionRunsFromTheContentsBottomToItsTop) {
    engine::GameObject* canvas = MakeCanvas();
    engine::GameObject* view = Element("View", &canvas->transform(), {0, 0}, {300, 200});
    engine::GameObject* content =
        engine::GameObject::Create<engine::RectTransform>("Content", &view->transform());
    Rect(content).SetAnchors({0, 1}, {1, 1});
    Rect(content).SetPivot({0.5f, 1});
    Rect(content).SetSizeDelta({0, 1000});
    Rect(content).SetAnchoredPosition({0, 0});
    auto* scroll = view->AddComponent<engine::ScrollRect>();
    scroll->SetContent(&Rect(content));

    EXPECT_FLOAT_EQ(scroll->verticalNormalizedPosition(), 1);
    // The content is 1000 high and the view 200, which leaves 800 to scroll: 0 shifts it up by
    // 800, 0.5 by 400 and 1 by nothing.
    scroll->SetVerticalNormalizedPosition(0);
    EXPECT_FLOAT_EQ(Rect(content).anchoredPosition().y, 800);  // its bottom on the view's bottom
    scroll->SetVerticalNormalizedPosition(0.5f);
    EXPECT_FLOAT_EQ(Rect(content).anchoredPosition().y, 400);
    EXPECT_FLOAT_EQ(scroll->verticalNormalizedPosition(), 0.5f);
}

}  // namespace
