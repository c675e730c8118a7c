/*
 * Pins down the rules of textures in memory, of colour conversion and of the rectangle a sprite
 * covers. A texture stores its pixels row by row from the top and raises its version when they
 * change, which is how holders of copies learn that theirs are stale. Calls that change nothing
 * must leave the version alone. No files are involved.
 */
#include <gtest/gtest.h>

#include <set>
#include <utility>
#include <vector>

#include "engine/graphics/Sprite.h"

using engine::Color;
using engine::Color32;
using engine::Rect;
using engine::Texture;

namespace {

// Each side is raised to 1 on its own: 0 by 5 becomes 1 by 5, and -2 by -7 becomes 1 by 1. There
// is thus always a pixel at (0, 0).
TEST(Texture, IsAtLeastOnePixelAndStartsTransparent) {
    struct Size {
        int width, height, expectedWidth, expectedHeight;
    };
    for (const Size s : {Size{4, 3, 4, 3}, Size{0, 5, 1, 5}, Size{-2, -7, 1, 1}, Size{1, 0, 1, 1}}) {
        const Texture texture(s.width, s.height);
        EXPECT_EQ(texture.width(), s.expectedWidth) << s.width << " x " << s.height;
        EXPECT_EQ(texture.height(), s.expectedHeight) << s.width << " x " << s.height;
        EXPECT_EQ(texture.pixels().size(), static_cast<size_t>(s.expectedWidth * s.expectedHeight));
        EXPECT_EQ(texture.GetPixel(0, 0), Color32{});
    }
}

TEST(Texture, PixelsOutsideReadAsTransparentAndAreNotWritten) {
    Texture texture(3, 2);
    texture.Fill({9, 9, 9, 9});
    const auto before = texture.version();
    // Each side is passed by one, plus a point far out. In a flat array (3, 0) would land on index
    // 3, the first pixel of the second row, so x and y need checks of their own.
    const std::pair<int, int> outside[] = {{-1, 0}, {3, 0}, {0, -1}, {0, 2}, {100, 100}};
    for (const auto& [x, y] : outside) {
        texture.SetPixel(x, y, {1, 2, 3, 4});
        EXPECT_EQ(texture.GetPixel(x, y), Color32{}) << x << "," << y;
    }
    EXPECT_EQ(texture.version(), before) << "nothing changed, so device copies stay valid";
    EXPECT_EQ(texture.pixels(), std::vector<Color32>(6, Color32{9, 9, 9, 9}));

    // The last valid position: 1 * 3 + 2 = 5, the final one of six pixels.
    texture.SetPixel(2, 1, {1, 2, 3, 4});
    EXPECT_EQ(texture.GetPixel(2, 1), (Color32{1, 2, 3, 4}));
    EXPECT_EQ(texture.pixels().back(), (Color32{1, 2, 3, 4})) << "row by row from the top";
    EXPECT_GT(texture.version(), before);
}

TEST(Texture, EveryChangeBumpsTheVersionAndAMismatchedSizeChangesNothing) {
    Texture texture(2, 2);
    auto version = texture.version();
    texture.Fill({1, 1, 1, 1});
    EXPECT_GT(texture.version(), version);
    version = texture.version();

    // Four pixels are needed; three or none are refused as a whole, with no partial write and no
    // new version.
    EXPECT_FALSE(texture.SetPixels(std::vector<Color32>(3, Color32{5, 5, 5, 5})));
    EXPECT_FALSE(texture.SetPixels({}));
    EXPECT_EQ(texture.version(), version);
    EXPECT_EQ(texture.GetPixel(0, 0), (Color32{1, 1, 1, 1}));

    EXPECT_TRUE(texture.SetPixels(std::vector<Color32>(4, Color32{5, 5, 5, 5})));
    EXPECT_GT(texture.version(), version);
    EXPECT_EQ(texture.GetPixel(1, 1), (Color32{5, 5, 5, 5}));
}

TEST(Texture, EachHasItsOwnIdentity) {
    std::set<std::uint64_t> ids;
    // Keeps all the textures alive, so the ids compared belong to textures that exist at the same
    // time.
    std::vector<std::shared_ptr<Texture>> textures;
    for (int i = 0; i < 20; ++i) {
        textures.push_back(Texture::Solid(1, 1, Color::white()));
        ids.insert(textures.back()->id());
    }
    EXPECT_EQ(ids.size(), textures.size());
}

TEST(Color32, RoundsAndClampsEachChannel) {
    struct Case {
        Color color;
        Color32 expected;
    };
    const Case cases[] = {
        {{0, 0, 0, 0}, {0, 0, 0, 0}},
        {{1, 1, 1, 1}, {255, 255, 255, 255}},
        {{0.5f, 0.25f, 0.75f, 1}, {128, 64, 191, 255}},
        {{2, -1, 1.5f, -0.01f}, {255, 0, 255, 0}},
        {{0.001f, 0.999f, 0.002f, 0.998f}, {0, 255, 1, 254}},
    };
    for (const Case& c : cases) {
        const Color32 got = Color32::From(c.color);
        EXPECT_EQ(got, c.expected) << c.color.r << " " << c.color.g << " " << c.color.b << " " << c.color.a
                                   << " gave " << int(got.r) << " " << int(got.g) << " " << int(got.b) << " "
                                   << int(got.a);
    }
    // Solid converts its colour by the same rule, so an alpha of 0.5 is stored as 128.
    const auto solid = Texture::Solid(2, 3, {1, 0, 0, 0.5f}, "red");
    EXPECT_EQ(solid->name(), "red");
    EXPECT_EQ(solid->pixels(), std::vector<Color32>(6, Color32{255, 0, 0, 128}));
}

// A width or height of zero or less means no rectangle was given. The position is then dropped
// too: {5, 5, 0, 10} covers the texture from (0, 0), not from (5, 5).
TEST(Sprite, CoversTheWholeTextureUnlessGivenARectangle) {
    const std::shared_ptr<const Texture> texture = std::make_shared<Texture>(40, 20);
    struct Case {
        Rect given;
        Rect expected;
    };
    const Case cases[] = {
        {{}, {0, 0, 40, 20}},
        {{5, 5, 0, 10}, {0, 0, 40, 20}},
        {{5, 5, 10, -1}, {0, 0, 40, 20}},
        {{8, 4, 16, 12}, {8, 4, 16, 12}},
    };
    for (const Case& c : cases) {
        const engine::Sprite sprite(texture, c.given);
        EXPECT_EQ(sprite.rect(), c.expected)
            << c.given.x << " " << c.given.y << " " << c.given.width << " " << c.given.height;
        EXPECT_EQ(sprite.texture(), texture);
    }
    EXPECT_EQ(engine::Sprite::Create(texture, "whole")->rect(), (Rect{0, 0, 40, 20}));
    EXPECT_EQ(engine::Sprite::Create(texture, "whole")->name(), "whole");
    EXPECT_EQ(engine::Sprite(nullptr).rect(), Rect{}) << "no texture, nothing to cover";
}

}  // namespace
