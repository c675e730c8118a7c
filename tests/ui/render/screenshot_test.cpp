/*
 * Builds a home screen with a popup over it, shows both through a HUD, draws the scene into an
 * offscreen canvas and checks chosen pixels. The HUD takes the frames and the background button as
 * plain fields, which the test fills in before the first Show. Simulated time then runs past the
 * show animations, because the picture holds only the state at the moment of Render(). The picture
 * is also saved as a PNG under the test build folder.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "../ui_scene.h"
#include "engine/host/sdl/OffscreenCanvas.h"
#include "engine/ui/Text.h"
#include "ui/HUD.h"

using namespace ui_scene;

namespace {

class HomeUI : public vyn::Frame {};
class SettingPopup : public vyn::Popup {};
class TestHud : public vyn::HUD<TestHud> {
protected:
    void OnAwake() override {}
};

constexpr engine::Color kHomeBlue{0.2f, 0.4f, 0.8f, 1};
constexpr engine::Color kPanelOrange{1, 0.5f, 0, 1};

// Compares each colour channel on its own and ignores alpha. With the default tolerance, 44
// matches an expected 41 and 45 does not.
bool Near(engine::Color32 pixel, engine::Color32 expected, int tolerance = 3) {
    return std::abs(pixel.r - expected.r) <= tolerance && std::abs(pixel.g - expected.g) <= tolerance &&
           std::abs(pixel.b - expected.b) <= tolerance;
}

engine::Text* Label(const std::string& text, engine::Transform* parent, engine::Vector2 size) {
    engine::GameObject* object = Element("Label", parent, {0, 0}, size);
    auto* label = object->AddComponent<engine::Text>();
    label->SetText(text);
    label->SetFontSize(60);
    label->SetColor(engine::Color::black());
    label->SetAlignment(engine::TextAnchor::MiddleCenter);
    label->SetRaycastTarget(false);
    return label;
}

using Screenshot = UiWorld;

// The home screen with the settings popup over it, dimmed behind the popup.
TEST_F(Screenshot, APopupOverAFrameIsDrawnWithItsPanelTheDimmedBackgroundAndItsLabel) {
    engine::GameObject* root = Element("UICtrl", &canvas->transform(), {0, 0}, {1080, 1920});
    engine::Image* dim = Picture("Background", &root->transform(), {0, 0}, {1080, 1920}, {0, 0, 0, 0.6f});
    auto* background = dim->gameObject().AddComponent<engine::Button>();
    dim->gameObject().SetActive(false);

    engine::GameObject* homeObject = Element("HomeUI", &root->transform(), {0, 0}, {1080, 1920});
    Picture("HomePanel", &homeObject->transform(), {0, 0}, {1080, 1920}, kHomeBlue);
    auto* home = homeObject->AddComponent<HomeUI>();
    homeObject->SetActive(false);

    engine::GameObject* popupObject = Element("SettingPopup", &root->transform(), {0, 0}, {1080, 1920});
    engine::Image* panel = Picture("Panel", &popupObject->transform(), {0, 0}, {700, 500}, kPanelOrange);
    // The panel is centred at 540, 960 and covers y 710 to 1210. The button's centre is 150 lower,
    // so it covers y 750 to 870, and the panel pixel read at y 1060 lies above it.
    engine::Image* ok = Picture("Ok", &panel->transform(), {0, -150}, {300, 120}, engine::Color::white());
    ok->gameObject().AddComponent<engine::Button>();
    Label("OK", &ok->transform(), {300, 120});
    auto* popup = popupObject->AddComponent<SettingPopup>();
    popup->mainFrame = &panel->transform();
    popupObject->SetActive(false);

    // The background sits below the frames in the hierarchy order.
    dim->transform().SetAsLastSibling();
    // Leaves the order home, background, popup, so the dimming covers the home screen and not the
    // popup.
    popupObject->transform().SetAsLastSibling();
    auto* hud = root->AddComponent<TestHud>();
    hud->backgroundButton = background;
    hud->frames = {home, popup};
    Step();
    hud->Show<HomeUI>(false);
    hud->Show<SettingPopup>(true);
    // Gives the popup's animation and the background's fade time to end; an earlier picture could
    // catch them half way.
    Advance(1);

    engine::OffscreenCanvas picture;
    ASSERT_TRUE(picture.ok());
    picture.Render();
    const std::filesystem::path folder = std::filesystem::path(TONKLE_TEST_BINARY_DIR) / "screenshots";
    std::filesystem::create_directories(folder);
    EXPECT_TRUE(picture.SavePng((folder / "popup_over_home.png").string()));

    // The panel's colour at the screen's centre (above the OK button).
    EXPECT_TRUE(Near(picture.PixelAt(540, 1060), engine::Color32::From(kPanelOrange)));
    // Outside the panel: the home screen's blue, darkened by the 0.6 black background.
    const engine::Color32 dimmedBlue{20, 41, 82, 255};
    // The background lets 0.4 of the blue through: 0.2 x 255 x 0.4 = 20.4, 0.4 x 255 x 0.4 = 40.8
    // and 0.8 x 255 x 0.4 = 81.6. This point is left of the panel, which starts at x 190.
    EXPECT_TRUE(Near(picture.PixelAt(100, 1800), dimmedBlue)) << int(picture.PixelAt(100, 1800).b);
    EXPECT_TRUE(Near(picture.PixelAt(1000, 100), dimmedBlue));
    // The label: dark glyph pixels on the white button, and white around them.
    int dark = 0, white = 0;
    const engine::Rect button = Rect(&ok->gameObject()).worldRect();
    // Skips two pixels at each edge, where the button may blend with the panel. That leaves 296 x
    // 116 = 34336 pixels to count.
    for (int y = static_cast<int>(button.y) + 2; y < static_cast<int>(button.yMax()) - 2; ++y) {
        for (int x = static_cast<int>(button.x) + 2; x < static_cast<int>(button.xMax()) - 2; ++x) {
            const engine::Color32 p = picture.PixelAt(x, y);
            // Grey pixels at the glyph edges count as neither, so the two sums need not add up to
            // the total.
            dark += p.r < 60 && p.g < 60 && p.b < 60 ? 1 : 0;
            white += Near(p, {255, 255, 255, 255}) ? 1 : 0;
        }
    }
    EXPECT_GT(dark, 300) << "the label's glyphs";
    EXPECT_GT(white, 20000) << "the button around them";
    // The glyphs sit in the middle third of the button, as the centred alignment puts them.
    EXPECT_TRUE(Near(picture.PixelAt(static_cast<int>(button.x) + 10, static_cast<int>(button.y) + 60),
                     {255, 255, 255, 255}));
}

}  // namespace
