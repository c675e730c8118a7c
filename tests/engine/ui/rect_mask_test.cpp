// Hits on what a RectMask2D clips: the clipped part of an element takes no touch, so what lies
// below it there does.
#include <gtest/gtest.h>

#include "UiBuilders.h"
#include "World.h"
#include "engine/ui/Button.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/RectMask2D.h"

using namespace ui_support;

namespace {

using Mask = testing_support::World;

constexpr engine::Vector2 kCentre{540, 960};

TEST_F(Mask, AClippedElementIsHitOnlyInsideItsMasks) {
    engine::GameObject::Create("EventSystem")->AddComponent<engine::EventSystem>();
    engine::GameObject* canvas = MakeCanvas();
    engine::Image* below = Picture("Below", &canvas->transform(), {0, 0}, {1080, 1920});
    // Two masks: 400 wide by 1000 high, and inside it 1000 wide by 200 high; the wide row in them.
    engine::GameObject* outer = Element("Outer", &canvas->transform(), {0, 0}, {400, 1000});
    outer->AddComponent<engine::RectMask2D>();
    engine::GameObject* inner = Element("Inner", &outer->transform(), {0, 0}, {1000, 200});
    inner->AddComponent<engine::RectMask2D>();
    engine::Image* row = Picture("Row", &inner->transform(), {0, 0}, {1000, 600});
    engine::EventSystem& events = *engine::EventSystem::current();

    struct Case {
        const char* where;
        engine::Vector2 offset;
        const engine::Graphic* top;
    };
    const Case cases[] = {
        {"inside both masks", {0, 0}, row},
        {"left of the outer mask", {-300, 0}, below},
        {"above the inner mask", {0, 200}, below},
        {"on the outer mask's edge", {200, 50}, row},
    };
    for (const Case& c : cases) {
        const auto hits = events.RaycastAll(kCentre + c.offset);
        ASSERT_FALSE(hits.empty()) << c.where;
        EXPECT_EQ(hits.front(), c.top) << c.where;
    }

    int clicks = 0;
    row->gameObject().AddComponent<engine::Button>()->onClick().Subscribe([&] { ++clicks; }).Release();
    host().Tap(kCentre + engine::Vector2{-300, 0});
    EXPECT_EQ(clicks, 0);
    outer->GetComponent<engine::RectMask2D>()->SetEnabled(false);
    host().Tap(kCentre + engine::Vector2{-300, 0});
    EXPECT_EQ(clicks, 1) << "a disabled mask clips nothing";
}

}  // namespace
