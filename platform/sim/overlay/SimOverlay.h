#pragma once
// Draws the sheets of SimScreen over the application, on a canvas of its own above every other,
// on an object that survives scene loads, so that a person can tap through what the simulated
// SDKs show and scripts can tap their buttons. It redraws a sheet in the frame after it changed.
//
// What a sheet looks like, in screen pixels (u is a hundredth of the screen's shorter side):
//   FullScreen    an opaque dark card over the whole screen: the title large (9u) above the middle,
//                 the lines under it, corner buttons in the top-right corner and the other buttons
//                 in a row near the bottom. Touches stop at the card.
//   BannerTop,    a dark strip over the screen's width, `height` pixels high, at that edge: the title
//   BannerBottom  (and the lines under it) at the left, the buttons in a row at the right. Touches
//                 outside the strip reach the application.
//   Rect          the same box at x, y, width, height: the title at its top, the lines, the buttons
//                 in a row at its bottom, corner buttons in its top-right corner.
//   Dialog        a dimmed backdrop over the whole screen, where touches stop, and a light panel in
//                 the middle: the title, the lines, a row of buttons.
//   Toast         a small dark box near the top with the title and the lines; touches pass through
//                 it except on its buttons.
// Buttons with a higher `row` go in a row below the lower ones (cards, dialogs and boxes).
// A sheet is an object named after the sheet under the overlay, and each button an engine Button on
// an object named after the button's id right under it (a script taps @TestAd/Close). A disabled
// button is dimmed and not interactable; a click presses the button on SimScreen.
//
// Touches go through the scene's event system. In a scene without one (the first loading screen)
// the overlay runs one of its own while a sheet is up. Main thread only.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Signal.h"
#include "engine/world/Component.h"
#include "engine/world/GameObject.h"
#include "platform/sim/SimScreen.h"

namespace platform::sim {

class SimOverlay : public engine::Component {
public:
    static constexpr const char* kObjectName = "SimOverlay";
    // Above every canvas of the application, as the SDKs' own views are: the loading mask (1200)
    // and the black bands outside the safe area (up to 32000) included.
    static constexpr int kSortingOrder = 32500;

    static constexpr engine::Color kCardColor{0.10f, 0.11f, 0.14f, 1};
    static constexpr engine::Color kBannerColor{0.16f, 0.19f, 0.25f, 1};
    static constexpr engine::Color kBackdropColor{0, 0, 0, 0.6f};
    static constexpr engine::Color kPanelColor{0.96f, 0.96f, 0.97f, 1};
    static constexpr engine::Color kToastColor{0.22f, 0.22f, 0.24f, 0.92f};
    static constexpr engine::Color kButtonColor{0.26f, 0.52f, 0.96f, 1};
    static constexpr engine::Color kCornerButtonColor{0.30f, 0.31f, 0.36f, 1};
    // A disabled button's picture and label are drawn at this share of their opacity.
    static constexpr float kDisabledAlpha = 0.35f;

    // The overlay of this run: made on the first call, on an object that survives scene loads.
    static SimOverlay* Add();

protected:
    void Awake() override;
    void LateUpdate() override;

private:
    struct Drawn {
        SimScreen::SheetId id = 0;
        Sheet sheet;
        engine::Ref<engine::GameObject> root;
    };

    // Builds the sheets that changed (all of them when the screen was resized).
    void Redraw(bool resized);
    engine::GameObject* Build(SimScreen::SheetId id, const Sheet& sheet);
    // Runs the overlay's own event system exactly while a sheet is up and no other one is live.
    void UpdateInput();

    std::uint64_t drawnRevision_ = UINT64_MAX;
    int drawnWidth_ = 0;
    int drawnHeight_ = 0;
    std::vector<Drawn> drawn_;  // in show order
    engine::Ref<engine::GameObject> input_;
    engine::Connection sceneLoaded_;
};

}  // namespace platform::sim
