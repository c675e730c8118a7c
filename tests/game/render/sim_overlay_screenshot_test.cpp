#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "World.h"
#include "core/VynConfig.h"
#include "core/events/EventDispatcher.h"
#include "engine/host/sdl/OffscreenCanvas.h"
#include "engine/world/Find.h"
#include "engine/world/SceneManager.h"
#include "game/GameEvents.h"
#include "game/ItemIconCtrl.h"
#include "game/TonkleGame.h"
#include "platform/sim/SimScreen.h"
#include "platform/sim/overlay/SimOverlay.h"

namespace {

using platform::sim::Sheet;
using platform::sim::SheetKind;
using platform::sim::SimOverlay;
using platform::sim::SimScreen;

bool Near(engine::Color32 seen, engine::Color expected) {
    const auto near = [](std::uint8_t byte, float value) {
        return std::abs(byte - std::lround(value * 255)) <= 2;
    };
    return near(seen.r, expected.r) && near(seen.g, expected.g) && near(seen.b, expected.b);
}

// The play screen with a mode's tray, the simulators' overlay over it, drawn off-screen.
class OverlayOverPlay : public testing_support::World {
protected:
    OverlayOverPlay() : World(true) {
        vyn::VynConfig::SetLogEnable(true);
        vyn::tonkle::RegisterGame();
        SimOverlay::Add();
        engine::SceneManager::Current().LoadScene(vyn::tonkle::kPlaySceneIndex);
        Step(3);
        vyn::EventDispatcher::Instance()->Dispatch(vyn::tonkle::GameEvents::OnGameStart{.modeIdx = 0});
        for (int i = 0; i < 120 && engine::FindObjectsOfType<vyn::tonkle::ItemIconCtrl>().empty(); ++i)
            Step();
        Advance(1);
    }
    ~OverlayOverPlay() override {
        if (shown_) SimScreen::Get().Remove(shown_);
    }
    void Show(Sheet sheet) {
        shown_ = SimScreen::Get().Show(std::move(sheet), {});
        Step();
    }
    void Save(const std::string& name) {
        picture_.Render();
        const std::filesystem::path folder = std::filesystem::path(TONKLE_TEST_BINARY_DIR) / "screenshots";
        std::filesystem::create_directories(folder);
        EXPECT_TRUE(picture_.SavePng((folder / name).string()));
    }

    engine::OffscreenCanvas picture_;
    SimScreen::SheetId shown_ = 0;
};

TEST_F(OverlayOverPlay, AnInterstitialTestAdCoversThePlayScreen) {
    ASSERT_TRUE(picture_.ok());
    ASSERT_FALSE(engine::FindObjectsOfType<vyn::tonkle::ItemIconCtrl>().empty()) << "the tray is up";
    picture_.Render();
    const int points[][2] = {{20, 20}, {540, 500}, {1060, 1000}, {300, 1700}};
    for (const auto& p : points)
        EXPECT_FALSE(Near(picture_.PixelAt(p[0], p[1]), SimOverlay::kCardColor))
            << "the game at " << p[0] << "," << p[1];

    Sheet ad;
    ad.kind = SheetKind::FullScreen;
    ad.name = "TestAd";
    ad.title = "Test Ad";
    ad.lines = {"AdMob · Interstitial", "Closes in 5 s"};
    ad.buttons = {{"Close", "X", true, true}};
    Show(ad);
    Save("play_test_ad.png");
    for (const auto& p : points)
        EXPECT_TRUE(Near(picture_.PixelAt(p[0], p[1]), SimOverlay::kCardColor))
            << "the card at " << p[0] << "," << p[1];
}

TEST_F(OverlayOverPlay, ABottomBannerCoversOnlyItsStripOfThePlayScreen) {
    ASSERT_TRUE(picture_.ok());
    picture_.Render();
    const int strip[][2] = {{10, 5}, {10, 75}, {540, 140}};
    for (const auto& p : strip)
        EXPECT_FALSE(Near(picture_.PixelAt(p[0], p[1]), SimOverlay::kBannerColor))
            << "the game at " << p[0] << "," << p[1];
    const engine::Color32 above = picture_.PixelAt(10, 170);

    Sheet banner;
    banner.kind = SheetKind::BannerBottom;
    banner.name = "Banner";
    banner.title = "Test Ad";
    banner.lines = {"AdMob · Banner"};
    banner.buttons = {{"Click", "Open"}};
    banner.height = 150;
    Show(banner);
    Save("play_banner.png");
    for (const auto& p : strip)
        EXPECT_TRUE(Near(picture_.PixelAt(p[0], p[1]), SimOverlay::kBannerColor))
            << "the strip at " << p[0] << "," << p[1];
    EXPECT_EQ(picture_.PixelAt(10, 170), above) << "the game shows above the strip";
}

}  // namespace
