#pragma once
// A headless engine with the simulators' overlay over a small game: a button over the whole
// screen that counts its clicks. Sheets shown through Show are taken off the screen at the end.
#include <string>
#include <vector>

#include "UiBuilders.h"
#include "World.h"
#include "engine/ui/Button.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/UiBuilders.h"
#include "platform/sim/SimScreen.h"
#include "platform/sim/overlay/SimOverlay.h"

namespace overlay_support {

using platform::sim::Sheet;
using platform::sim::SheetButton;
using platform::sim::SheetKind;
using platform::sim::SimOverlay;
using platform::sim::SimScreen;
using Names = std::vector<std::string>;

// The game's colour under the sheets.
constexpr engine::Color kGameColor{0.85f, 0.55f, 0.20f, 1};

inline Sheet MakeSheet(SheetKind kind, std::string name, std::string title, std::vector<std::string> lines,
                       std::vector<SheetButton> buttons) {
    Sheet sheet;
    sheet.kind = kind;
    sheet.name = std::move(name);
    sheet.title = std::move(title);
    sheet.lines = std::move(lines);
    sheet.buttons = std::move(buttons);
    return sheet;
}

// A test ad as an interstitial shows it.
inline Sheet Interstitial(bool closeEnabled = true) {
    return MakeSheet(SheetKind::FullScreen, "TestAd", "Test Ad", {"AdMob · Interstitial", "Closes in 5 s"},
                     {{"Close", "X", closeEnabled, true}, {"Install", "Install"}});
}

inline Sheet Banner(SheetKind kind, int height) {
    Sheet sheet = MakeSheet(kind, "Banner", "Test Ad", {"AdMob · Banner"}, {{"Click", "Open"}});
    sheet.height = height;
    return sheet;
}

// Sheets a test shows on the device's screen, taken off it when the test ends (also a failed one),
// so that no handler outlives what it captured.
class ShownSheets {
public:
    ShownSheets() = default;
    ShownSheets(const ShownSheets&) = delete;  // deleted on purpose: one owner removes the sheets
    ShownSheets& operator=(const ShownSheets&) = delete;
    ~ShownSheets() {
        for (SimScreen::SheetId id : ids_)
            SimScreen::Get().Remove(id);
    }
    SimScreen::SheetId Show(Sheet sheet, SimScreen::PressHandler onPress) {
        ids_.push_back(SimScreen::Get().Show(std::move(sheet), std::move(onPress)));
        return ids_.back();
    }

private:
    std::vector<SimScreen::SheetId> ids_;
};

class OverlayWorld : public testing_support::World {
protected:
    explicit OverlayWorld(bool eventSystem = true) {
        if (eventSystem) engine::GameObject::Create("EventSystem")->AddComponent<engine::EventSystem>();
        engine::GameObject* canvas = ui_support::MakeCanvas("Game", 1200);  // as high as the loading mask
        engine::GameObject* play = engine::Stretched("Play", &canvas->transform());
        engine::Picture(play, "", kGameColor, true);
        play->AddComponent<engine::Button>()->onClick().Subscribe([this] { ++gameClicks_; }).Release();
        SimOverlay::Add();
        Step();
    }
    // Shows the sheet with a handler that notes each press, and draws a frame.
    SimScreen::SheetId Show(Sheet sheet) {
        const SimScreen::SheetId id =
            sheets_.Show(std::move(sheet), [this](const std::string& button) { pressed_.push_back(button); });
        Step();
        return id;
    }
    void Remove(SimScreen::SheetId id) {
        SimScreen::Get().Remove(id);
        Step();
    }

    Names pressed_;
    int gameClicks_ = 0;
    ShownSheets sheets_;  // last: its handlers note into the members above
};

}  // namespace overlay_support
