/*
 * Draws the home screen and a filled play screen off-screen and saves both as PNG files in the
 * test's build folder. The mode is started by an event and the slots are filled by direct calls,
 * with no touches, so the order matters: the tray must exist before icons are picked, and the
 * slots must be filled before PlayAll.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "World.h"
#include "core/VynConfig.h"
#include "core/events/EventDispatcher.h"
#include "engine/host/sdl/OffscreenCanvas.h"
#include "engine/ui/Canvas.h"
#include "engine/world/Find.h"
#include "engine/world/SceneManager.h"
#include "game/GameCtrl.h"
#include "game/GameEvents.h"
#include "game/ItemIconCtrl.h"
#include "game/TonkleGame.h"

namespace {

using vyn::tonkle::GameCtrl;

class PlayScreenshot : public testing_support::World {
protected:
    PlayScreenshot() : World(true) {
        vyn::VynConfig::SetLogEnable(true);
        vyn::tonkle::RegisterGame();
        engine::SceneManager::Current().LoadScene(vyn::tonkle::kPlaySceneIndex);
        Step(3);
    }
    // The picture is rendered anew on each call, so it shows the scene as it stands after the last
    // step.
    void Save(engine::OffscreenCanvas& picture, const std::string& name) {
        picture.Render();
        const std::filesystem::path folder = std::filesystem::path(TONKLE_TEST_BINARY_DIR) / "screenshots";
        std::filesystem::create_directories(folder);
        EXPECT_TRUE(picture.SavePng((folder / name).string()));
    }
};

// The play screen with four items on the podiums, one of them muted, drawn off-screen.
TEST_F(PlayScreenshot, ThePlayScreenWithItemsOnThePodiums) {
    engine::OffscreenCanvas picture;
    ASSERT_TRUE(picture.ok());
    Advance(1);
    Save(picture, "home.png");
    vyn::EventDispatcher::Instance()->Dispatch(vyn::tonkle::GameEvents::OnGameStart{.modeIdx = 0});
    // The tray appears some frames after the event; the wait gives up after 120 frames.
    for (int i = 0; i < 120 && engine::FindObjectsOfType<vyn::tonkle::ItemIconCtrl>().empty(); ++i)
        Step();
    Advance(1);
    GameCtrl& game = *GameCtrl::Instance();
    auto icons = engine::FindObjectsOfType<vyn::tonkle::ItemIconCtrl>();
    ASSERT_GE(icons.size(), 12u);
    const int picks[] = {0, 6, 11, 16};
    for (int i = 0; i < 4; ++i) {
        vyn::tonkle::ItemIconCtrl& icon = *icons[static_cast<size_t>(picks[i])];
        // The slot index is i + 1, so slots 1 to 4 are filled and slot 0 stays empty.
        game.slots[static_cast<size_t>(i + 1)]->Equip(icon.Data(), i == 0, nullptr);
        // Equip is called directly here, so the icon's own state is set by hand as well.
        icon.SetState(false);
    }
    game.PlayAll();
    game.slots[4]->OnClickSound();  // muted: grey, with its remove button
    Advance(0.6);
    Save(picture, "play.png");
    // The point is x = 540 - 450 = 90 and y = 960 + 160 = 1120.
    const engine::Color32 podium = picture.PixelAt(540 - 450, 1920 / 2 + 160);
    EXPECT_GT(podium.a, 0) << "something is drawn on the first podium";
}

}  // namespace
