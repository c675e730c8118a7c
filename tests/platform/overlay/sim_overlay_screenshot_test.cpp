/*
 * Draws the simulators' overlay over a one-colour game off-screen and compares single pixels with
 * the colours the overlay declares. A test shows a sheet, which also steps a frame, then calls
 * Save to render it and write a PNG, and only then samples pixels. Translucent parts are checked
 * against a colour blended here in the same way.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "OverlayWorld.h"
#include "engine/host/sdl/OffscreenCanvas.h"

using namespace overlay_support;

namespace {

// y counts upward from the bottom edge: a bottom banner is sampled at y 5 and 75, a top one at
// 1845 and 1915.
struct Pixel {
    int x, y;
};

// Clamps before scaling, since a value outside 0 to 1 would not fit a byte. The game's colour
// 0.85, 0.55, 0.20 becomes 217, 140, 51. Alpha is always 255.
engine::Color32 Bytes(engine::Color color) {
    const auto byte = [](float v) {
        return static_cast<std::uint8_t>(std::lround(engine::Clamp01(v) * 255));
    };
    return {byte(color.r), byte(color.g), byte(color.b), 255};
}

// `top` drawn over an opaque `below`.
engine::Color Over(engine::Color top, engine::Color below) {
    // Alpha 0 leaves `below` and alpha 1 gives `top`. The result is opaque, so it can be the
    // `below` of another layer.
    return {engine::Lerp(below.r, top.r, top.a), engine::Lerp(below.g, top.g, top.a),
            engine::Lerp(below.b, top.b, top.a), 1};
}

// Allows each channel to be off by 2, which leaves room for rounding in blending: a wanted 140
// accepts 138 to 142. Alpha isn't compared.
testing::AssertionResult Near(engine::Color32 seen, engine::Color expected) {
    const engine::Color32 want = Bytes(expected);
    const int channels[][2] = {{seen.r, want.r}, {seen.g, want.g}, {seen.b, want.b}};
    for (const auto& channel : channels)
        if (std::abs(channel[0] - channel[1]) > 2)
            return testing::AssertionFailure()
                   << "seen " << int(seen.r) << "," << int(seen.g) << "," << int(seen.b) << " wanted "
                   << int(want.r) << "," << int(want.g) << "," << int(want.b);
    return testing::AssertionSuccess();
}

class OverlayPicture : public OverlayWorld {
protected:
    // Rendering comes first because both the PNG and the callers' pixel checks use the picture it
    // draws. A failed write is reported but doesn't stop those checks.
    void Save(engine::OffscreenCanvas& picture, const std::string& name) {
        picture.Render();
        const std::filesystem::path folder = std::filesystem::path(TONKLE_TEST_BINARY_DIR) / "screenshots";
        std::filesystem::create_directories(folder);
        EXPECT_TRUE(picture.SavePng((folder / name).string()));
    }
};

// Each kind of sheet over the plain game, drawn off-screen: its colour where the sheet lies, the
// game's colour around it. The pictures are left in the build's screenshots folder.
TEST_F(OverlayPicture, EachKindOfSheetCoversItsPlaceOnTheScreenAndNoMore) {
    engine::OffscreenCanvas picture;
    ASSERT_TRUE(picture.ok());
    Sheet box = MakeSheet(SheetKind::Rect, "Mrec", "Test Ad", {"AdMob · MREC"}, {{"Click", "Open"}});
    // Covers x 90 to 990 and y 200 to 950. The samples lie 10 pixels inside two opposite corners
    // and 10 pixels beyond each of the four edges.
    box.x = 90, box.y = 200, box.width = 900, box.height = 750;
    const Sheet dialog = MakeSheet(SheetKind::Dialog, "ConsentForm", "Consent",
                                   {"We and our partners use data to show you ads that fit you."},
                                   {{"Consent", "Consent"}, {"Manage", "Manage options"}});
    const Sheet toast = MakeSheet(SheetKind::Toast, "Toast", "Reward granted", {"+1 item"}, {});
    struct Case {
        const char* file;
        Sheet sheet;
        std::vector<Pixel> inside;
        engine::Color colour;
        std::vector<Pixel> outside;  // the game shows
    };
    // The banners are 150 high, so y 160 is just above the bottom one, and 1760 just below the top
    // one, which starts at 1770 on a screen 1920 high. The dialog has no outside points, since its
    // backdrop tints the game around it; the next test checks that.
    const Case cases[] = {
        {"overlay_fullscreen.png",
         Interstitial(),
         {{20, 20}, {1060, 1000}, {540, 500}},
         SimOverlay::kCardColor,
         {}},
        {"overlay_banner_bottom.png",
         Banner(SheetKind::BannerBottom, 150),
         {{10, 75}, {10, 5}},
         SimOverlay::kBannerColor,
         {{10, 160}, {540, 960}}},
        {"overlay_banner_top.png",
         Banner(SheetKind::BannerTop, 150),
         {{10, 1845}, {10, 1915}},
         SimOverlay::kBannerColor,
         {{10, 1760}, {540, 960}}},
        {"overlay_rect.png",
         box,
         {{100, 210}, {980, 940}},
         SimOverlay::kBannerColor,
         {{80, 210}, {100, 190}, {1000, 940}, {980, 960}}},
        {"overlay_dialog.png", dialog, {{100, 960}}, SimOverlay::kPanelColor, {}},
        {"overlay_toast.png",
         toast,
         {{115, 1805}},
         Over(SimOverlay::kToastColor, kGameColor),
         {{115, 1830}, {540, 960}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        const SimScreen::SheetId id = Show(c.sheet);
        Save(picture, c.file);
        for (Pixel p : c.inside)
            EXPECT_TRUE(Near(picture.PixelAt(p.x, p.y), c.colour)) << "at " << p.x << "," << p.y;
        for (Pixel p : c.outside)
            EXPECT_TRUE(Near(picture.PixelAt(p.x, p.y), kGameColor)) << "at " << p.x << "," << p.y;
        // Taken off before the next case, or this sheet would still cover points where the game's
        // colour is expected.
        Remove(id);
    }
}

TEST_F(OverlayPicture, ADialogDimsTheGameAroundItsPanelAndADisabledButtonIsDrawnDimmed) {
    engine::OffscreenCanvas picture;
    ASSERT_TRUE(picture.ok());
    // The third value of a button says whether it is enabled, so Later is the disabled one.
    const Sheet dialog = MakeSheet(SheetKind::Dialog, "ConsentForm", "Consent", {"Allow ads?"},
                                   {{"Consent", "Consent"}, {"Later", "Later", false}});
    Show(dialog);
    Save(picture, "overlay_dialog_disabled.png");
    EXPECT_TRUE(Near(picture.PixelAt(20, 20), Over(SimOverlay::kBackdropColor, kGameColor)));

    // A corner of each button, away from its label.
    const engine::Vector2 consent = *host().Locate("ConsentForm/Consent");
    const engine::Vector2 later = *host().Locate("ConsentForm/Later");
    // The offsets must stay on the button, so it has to be over 200 wide and 60 high around its
    // centre.
    const auto corner = [](engine::Vector2 centre) { return Pixel{int(centre.x) - 100, int(centre.y) - 30}; };
    const Pixel on = corner(consent), off = corner(later);
    // The disabled alpha replaces the button colour's own. The blend is with the panel, not the
    // game, because the panel lies directly beneath the button.
    engine::Color dimmed = SimOverlay::kButtonColor;
    dimmed.a = SimOverlay::kDisabledAlpha;
    EXPECT_TRUE(Near(picture.PixelAt(on.x, on.y), SimOverlay::kButtonColor));
    EXPECT_TRUE(Near(picture.PixelAt(off.x, off.y), Over(dimmed, SimOverlay::kPanelColor)));
}

}  // namespace
