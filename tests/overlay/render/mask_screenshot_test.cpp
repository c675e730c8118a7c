#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "UiBuilders.h"
#include "World.h"
#include "engine/host/sdl/OffscreenCanvas.h"
#include "engine/resources/Resources.h"
#include "overlay/LoadingMask.h"

namespace {

using Screenshot = testing_support::World;

bool Near(engine::Color32 pixel, engine::Color32 expected, int tolerance = 4) {
    return std::abs(pixel.r - expected.r) <= tolerance && std::abs(pixel.g - expected.g) <= tolerance &&
           std::abs(pixel.b - expected.b) <= tolerance;
}

// The mask over a white screen: dark everywhere, with the spinner's light dots around the
// icon's centre and the caption's light glyphs below it.
TEST_F(Screenshot, TheMaskDarkensTheWholeScreenAndShowsItsSpinnerAndCaption) {
    engine::GameObject* canvas = ui_support::MakeCanvas();
    ui_support::Picture("Screen", &canvas->transform(), {0, 0}, {1080, 1920});
    engine::Resources::RegisterTemplate("LoadingMask/LoadingMask", vyn::LoadingMask::DefaultTemplate());
    vyn::LoadingMask* mask = vyn::LoadingMask::Instance();
    ASSERT_NE(mask, nullptr);
    mask->Show("NO INTERNET..");
    Step(2);

    engine::OffscreenCanvas picture;
    ASSERT_TRUE(picture.ok());
    picture.Render();
    const std::filesystem::path folder = std::filesystem::path(TONKLE_TEST_BINARY_DIR) / "screenshots";
    std::filesystem::create_directories(folder);
    EXPECT_TRUE(picture.SavePng((folder / "loading_mask.png").string()));

    const engine::Color32 dimmedWhite{64, 64, 64, 255};  // white under 0.75 black
    for (auto [x, y] : {std::pair{20, 20}, {1060, 1900}, {540, 1800}, {20, 960}})
        EXPECT_TRUE(Near(picture.PixelAt(x, y), dimmedWhite)) << x << "," << y;

    auto lightPixels = [&](int x0, int y0, int x1, int y1) {
        int light = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x)
                light += picture.PixelAt(x, y).r > 150 ? 1 : 0;
        return light;
    };
    // The icon: 140 x 140 centred 40 above the screen's centre (960 + 40).
    EXPECT_GT(lightPixels(470, 930, 610, 1070), 400) << "the spinner's dots";
    EXPECT_EQ(picture.PixelAt(540, 1000).r, dimmedWhite.r) << "the ring is hollow";
    // The caption: 80 high, centred 100 below the screen's centre.
    EXPECT_GT(lightPixels(100, 820, 980, 900), 300) << "the caption's glyphs";
}

}  // namespace
