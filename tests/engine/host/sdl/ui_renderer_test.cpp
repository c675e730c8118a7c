/*
 * Draws UI elements and sprite renderers into an off-screen picture and checks single pixels of
 * it. Render supplies the canvas and the picture, and Scene2D adds a camera for objects placed in
 * world units. A test builds its objects, renders, and then reads as many pixels as it needs from
 * that one picture. After a change it has to render again, which Draw does together with the read.
 * The screen is 1080 x 1920 with its centre at (540, 960), from which the pixel positions in the
 * tests are worked out.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

#include "UiBuilders.h"
#include "World.h"
#include "engine/graphics/Camera.h"
#include "engine/graphics/Renderer.h"
#include "engine/host/sdl/OffscreenCanvas.h"
#include "engine/ui/Text.h"

using namespace ui_support;

namespace {

constexpr engine::Color32 kBlack{0, 0, 0, 255};
constexpr engine::Color32 kWhite{255, 255, 255, 255};
constexpr engine::Color32 kRed{255, 0, 0, 255};
constexpr engine::Color32 kBlue{0, 0, 255, 255};
constexpr engine::Color32 kRedAsGrey{76, 76, 76, 255};  // 0.299 of full red

// Compares red, green and blue each within the tolerance. Alpha is left out.
bool Near(engine::Color32 pixel, engine::Color32 expected, int tolerance = 3) {
    return std::abs(pixel.r - expected.r) <= tolerance && std::abs(pixel.g - expected.g) <= tolerance &&
           std::abs(pixel.b - expected.b) <= tolerance;
}

// A texture whose left half is red and right half blue.
engine::SpriteRef RedBlue() {
    auto texture = std::make_shared<engine::Texture>(8, 2, "RedBlue");
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 8; ++x)
            texture->SetPixel(x, y, x < 4 ? kRed : kBlue);
    return engine::Sprite::Create(texture, "RedBlue");
}

// What the desktop host's renderer draws, read back from an off-screen picture.
class Render : public testing_support::World {
protected:
    Render() : canvas(MakeCanvas()) {}
    // Renders anew for the one pixel, so a change made just before the call shows in the answer.
    engine::Color32 Draw(int x, int y) {
        picture.Render();
        return picture.PixelAt(x, y);
    }
    // A 400 x 100 bar centred on the screen: x from 340 to 740, y from 910 to 1010.
    engine::Image* Bar(engine::Color color = engine::Color::white()) {
        return Picture("Bar", &canvas->transform(), {0, 0}, {400, 100}, color);
    }

    engine::GameObject* canvas;
    engine::OffscreenCanvas picture;
};

TEST_F(Render, AHorizontalFillDrawsItsShareFromTheChosenSideAndPicksThatShareOfTheSprite) {
    ASSERT_TRUE(picture.ok());
    struct Case {
        const char* name;
        bool sprite;
        engine::Image::FillOrigin origin;
        float amount;
        // toX is one past the last column: a quarter of 400 is 100, which gives 340 to 440 from
        // the left.
        int fromX, toX;          // the drawn columns
        engine::Color32 colour;  // what they show
    };
    // The sprite cases tell cropping from squeezing. Half a bar filled from the right must show
    // the blue half alone, where a whole sprite squeezed into that space would show red as well.
    const Case cases[] = {
        {"plain from the left", false, engine::Image::FillOrigin::Start, 0.25f, 340, 440, kWhite},
        {"plain from the right", false, engine::Image::FillOrigin::End, 0.25f, 640, 740, kWhite},
        {"sprite from the left", true, engine::Image::FillOrigin::Start, 0.5f, 340, 540, kRed},
        {"sprite from the right", true, engine::Image::FillOrigin::End, 0.5f, 540, 740, kBlue},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        engine::Image* bar = Bar();
        if (c.sprite) bar->SetSprite(RedBlue());
        bar->SetType(engine::Image::Type::Filled);
        bar->SetFillMethod(engine::Image::FillMethod::Horizontal);
        bar->SetFillOrigin(c.origin);
        bar->SetFillAmount(c.amount);
        picture.Render();
        for (int x = 330; x < 750; x += 4) {
            // Two columns on either side of an edge are left unchecked, so its exact rounding or
            // blending does not matter. For 340 to 440, columns 342 to 437 must be filled, and
            // those below 338 or from 442 on must be black.
            const bool inside = x >= c.fromX + 2 && x < c.toX - 2;
            const bool outside = x < c.fromX - 2 || x >= c.toX + 2;
            if (inside) {
                EXPECT_TRUE(Near(picture.PixelAt(x, 960), c.colour)) << "x=" << x;
            } else if (outside) {
                EXPECT_TRUE(Near(picture.PixelAt(x, 960), kBlack)) << "x=" << x;
            }
        }
        // The next case puts its bar in the same place, and this one would show through where
        // black is expected.
        engine::DestroyImmediate(&bar->gameObject());
    }
}

TEST_F(Render, TheGreyscaleMaterialDrawsColoursAsTheirLightness) {
    ASSERT_TRUE(picture.ok());
    auto grey = std::make_shared<engine::Material>(engine::Shader::Greyscale, "Grey");
    // Offsets are from the canvas centre: -300 puts the middle of this square at x 240, which is
    // the pixel read below.
    engine::Image* plain = Picture("Plain", &canvas->transform(), {-300, 0}, {200, 200}, {1, 0, 0, 1});
    plain->SetMaterial(grey);
    engine::Image* pictured =
        Picture("Pictured", &canvas->transform(), {300, 0}, {200, 200}, engine::Color::white());
    pictured->SetSprite(RedBlue());
    pictured->SetMaterial(grey);
    Picture("Normal", &canvas->transform(), {0, 400}, {200, 200}, {1, 0, 0, 1});
    picture.Render();
    EXPECT_TRUE(Near(picture.PixelAt(240, 960), kRedAsGrey));
    // The sprite square is centred at x 840 and spans 740 to 940, so 800 lies in its red half and
    // 880 in its blue half.
    EXPECT_TRUE(Near(picture.PixelAt(800, 960), kRedAsGrey)) << "the red half of the sprite";
    // 0.114 * 255 is about 29.
    EXPECT_TRUE(Near(picture.PixelAt(880, 960), {29, 29, 29, 255})) << "the blue half: 0.114";
    // The offset of +400 is read back at 960 + 400, so pixel rows count upwards like canvas
    // coordinates.
    EXPECT_TRUE(Near(picture.PixelAt(540, 1360), kRed)) << "the default material keeps colours";
}

TEST_F(Render, AnOutlineDrawsItsColourAroundTheGlyphs) {
    ASSERT_TRUE(picture.ok());
    engine::GameObject* object = Element("Label", &canvas->transform(), {0, 0}, {600, 200});
    auto* text = object->AddComponent<engine::Text>();
    text->SetText("HI");
    text->SetFontSize(120);
    text->SetAlignment(engine::TextAnchor::MiddleCenter);
    // Renders, then counts the nearly red and nearly white pixels in the label's 600 x 200 area.
    // Blended pixels at the glyph edges that are close to neither colour are not counted.
    auto countColours = [&] {
        picture.Render();
        int red = 0, white = 0;
        for (int y = 860; y < 1060; ++y)
            for (int x = 240; x < 840; ++x) {
                const engine::Color32 p = picture.PixelAt(x, y);
                red += Near(p, kRed, 10) ? 1 : 0;
                white += Near(p, kWhite, 10) ? 1 : 0;
            }
        return std::pair{red, white};
    };
    const auto [redWithout, whiteWithout] = countColours();
    // Without an outline there must be no red at all, so the red counted later can come from the
    // outline alone.
    EXPECT_EQ(redWithout, 0);
    EXPECT_GT(whiteWithout, 1000) << "the glyphs";
    text->SetOutlineWidth(6);
    text->SetOutlineColor({1, 0, 0, 1});
    const auto [redWith, whiteWith] = countColours();
    EXPECT_GT(redWith, 1000) << "the outline";
    // An outline painted over the glyphs would take away much of their white. Half of the earlier
    // count leaves room for changes at the edges.
    EXPECT_GT(whiteWith, whiteWithout / 2) << "the glyphs stay on top of their outline";
}

class Scene2D : public Render {
protected:
    Scene2D() {
        camera = engine::GameObject::Create("Main Camera")->AddComponent<engine::Camera>();
        // orthographicSize is half the visible height, so 10 units cover 1920 rows.
        camera->orthographicSize = 5;  // 192 pixels per unit
        // Green is used by none of the squares, so a pixel that nothing covers can be told from
        // them.
        camera->backgroundColor = {0, 1, 0, 1};
    }
    // Leaves the sprite unset, so the renderer draws a plain area in its colour. A test that wants
    // a picture sets the sprite afterwards.
    engine::SpriteRenderer* Square(const char* name, engine::Vector3 at, engine::Color color, int order) {
        engine::GameObject* object = engine::GameObject::Create(name);
        object->transform().SetPosition(at);
        auto* renderer = object->AddComponent<engine::SpriteRenderer>();
        renderer->color = color;
        renderer->SetSortingOrder(order);
        return renderer;
    }
    engine::Camera* camera;
};

TEST_F(Scene2D, SpriteRenderersSitWhereTheCameraSeesThemAndTheHigherOrderIsOnTop) {
    ASSERT_TRUE(picture.ok());
    engine::SpriteRenderer* red = Square("Red", {1, 0, 0}, {1, 0, 0, 1}, 1);
    // The centres fall at x 732 for red and 828 for blue. With squares one unit wide, red covers
    // 636 to 828 and blue 732 to 924, so 672 shows red alone, 888 blue alone and 780 the overlap.
    engine::SpriteRenderer* blue = Square("Blue", {1.5f, 0, 0}, {0, 0, 1, 1}, 0);
    picture.Render();
    EXPECT_TRUE(Near(picture.PixelAt(540, 960), {0, 255, 0, 255})) << "the camera's background";
    EXPECT_TRUE(Near(picture.PixelAt(540 + 192 - 60, 960), kRed)) << "red alone";
    EXPECT_TRUE(Near(picture.PixelAt(540 + 288 + 60, 960), kBlue)) << "blue alone";
    EXPECT_TRUE(Near(picture.PixelAt(540 + 240, 960), kRed)) << "the overlap: red has the higher order";
    // Moves red from above blue's order of 0 to below it, so the same overlap pixel must change
    // colour.
    red->SetSortingOrder(-1);
    EXPECT_TRUE(Near(Draw(540 + 240, 960), kBlue));
    blue->SetEnabled(false);
    // x 888 was blue before, so green here means the background shows again.
    EXPECT_TRUE(Near(Draw(540 + 288 + 60, 960), {0, 255, 0, 255})) << "a disabled renderer is not drawn";
}

TEST_F(Scene2D, TheGreyscaleMaterialAppliesToPlainSpriteRenderersToo) {
    ASSERT_TRUE(picture.ok());
    engine::SpriteRenderer* plain = Square("Plain", {-1, 0, 0}, {1, 0, 0, 1}, 0);
    plain->SetSharedMaterial(std::make_shared<engine::Material>(engine::Shader::Greyscale, "Grey"));
    engine::SpriteRenderer* pictured = Square("Pictured", {1, 0, 0}, engine::Color::white(), 0);
    pictured->sprite = RedBlue();
    pictured->SetSharedMaterial(std::make_shared<engine::Material>(engine::Shader::Greyscale, "Grey"));
    picture.Render();
    EXPECT_TRUE(Near(picture.PixelAt(540 - 192, 960), kRedAsGrey));
    // The sprite's middle is at x 732, and 50 columns to the left of it is still in the red half.
    EXPECT_TRUE(Near(picture.PixelAt(540 + 192 - 50, 960), kRedAsGrey));
}

}  // namespace
