// What the renderer leaves out: the parts of graphics outside their RectMask2D, and the colour
// mark-up of texts.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "UiBuilders.h"
#include "World.h"
#include "engine/host/sdl/OffscreenCanvas.h"
#include "engine/ui/RectMask2D.h"
#include "engine/ui/Text.h"

using namespace ui_support;

namespace {

bool Near(engine::Color32 pixel, engine::Color32 expected, int tolerance = 3) {
    return std::abs(pixel.r - expected.r) <= tolerance && std::abs(pixel.g - expected.g) <= tolerance &&
           std::abs(pixel.b - expected.b) <= tolerance;
}

constexpr engine::Color32 kBlack{0, 0, 0, 255};
constexpr engine::Color32 kRed{255, 0, 0, 255};

using Clip = testing_support::World;

// A red bar 800 wide in a mask 200 wide: drawn only inside the mask; a second bar in a mask
// that lies wholly off it is not drawn at all.
TEST_F(Clip, GraphicsAreDrawnOnlyInsideTheirMask) {
    engine::OffscreenCanvas picture;
    ASSERT_TRUE(picture.ok());
    engine::GameObject* canvas = MakeCanvas();
    engine::GameObject* mask = Element("Mask", &canvas->transform(), {0, 0}, {200, 300});
    mask->AddComponent<engine::RectMask2D>();
    Picture("Bar", &mask->transform(), {0, 0}, {800, 100}, {1, 0, 0, 1});
    engine::GameObject* away = Element("Away", &canvas->transform(), {0, 600}, {100, 100});
    away->AddComponent<engine::RectMask2D>();
    Picture("Off", &away->transform(), {0, -600}, {800, 50}, {1, 0, 0, 1});
    picture.Render();
    EXPECT_TRUE(Near(picture.PixelAt(540, 960), kRed));
    EXPECT_TRUE(Near(picture.PixelAt(635, 960), kRed)) << "just inside the right edge";
    EXPECT_TRUE(Near(picture.PixelAt(660, 960), kBlack)) << "past the mask";
    // Both bars cross x = 200 and 800: neither mask lets them draw there.
    EXPECT_TRUE(Near(picture.PixelAt(200, 960), kBlack));
    EXPECT_TRUE(Near(picture.PixelAt(800, 960), kBlack));
}

TEST(ColorTags, AreLeftOutOfTheShownText) {
    struct Case {
        const char* text;
        const char* shown;
    };
    const Case cases[] = {
        {"plain", "plain"},
        {"<color=green>[Bootstrap] open</color>", "[Bootstrap] open"},
        {"[12:00:00]: a\n\n<color=grey>main thread</color>\n", "[12:00:00]: a\n\nmain thread\n"},
        {"a <b> < c", "a <b> < c"},
        {"<color=red unclosed", "<color=red unclosed"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(engine::WithoutColorTags(c.text), c.shown) << c.text;
}

// A text with mark-up draws the same glyphs as the text without it.
TEST_F(Clip, TextWithColorTagsDrawsOnlyItsWords) {
    engine::OffscreenCanvas picture;
    ASSERT_TRUE(picture.ok());
    engine::GameObject* canvas = MakeCanvas();
    auto* text = Element("Label", &canvas->transform(), {0, 0}, {1000, 200})->AddComponent<engine::Text>();
    text->SetFontSize(80);
    text->SetAlignment(engine::TextAnchor::MiddleCenter);
    auto lit = [&] {
        picture.Render();
        int count = 0;
        for (int y = 860; y < 1060; ++y)
            for (int x = 40; x < 1040; ++x)
                count += picture.PixelAt(x, y).r > 128 ? 1 : 0;
        return count;
    };
    text->SetText("OK");
    const int plain = lit();
    ASSERT_GT(plain, 500);
    text->SetText("<color=grey>OK</color>");
    EXPECT_EQ(lit(), plain);
}

}  // namespace
