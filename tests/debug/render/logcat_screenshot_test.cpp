// A tester's run: start-up turns full logging on and shows the console, which lists rows of each
// type over the play screen; drawn off-screen and saved for a person to look at.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include <nlohmann/json.hpp>

#include "World.h"
#include "app/BootstrapConfig.h"
#include "core/VynConfig.h"
#include "core/events/EventDispatcher.h"
#include "debug/IngameLogcat.h"
#include "engine/core/Log.h"
#include "engine/host/sdl/OffscreenCanvas.h"
#include "engine/resources/Resources.h"
#include "engine/world/Find.h"
#include "engine/world/SceneManager.h"
#include "game/GameEvents.h"
#include "game/ItemIconCtrl.h"
#include "game/TonkleGame.h"

namespace {

using vyn::logcat::IngameLogcat;

// The console under test is not opened by hand: the constructor prepares the content and loads the
// play scene, and the test then finds the console already made by start-up.
class LogcatScreenshot : public testing_support::World {
protected:
    LogcatScreenshot() : World(true) {
        vyn::tonkle::RegisterGame();
        std::ifstream asset(std::string(TONKLE_CONTENT_DIR) +
                            "/Resources/BootstrapConfig/BootstrapConfig.json");
        nlohmann::json config = nlohmann::json::parse(asset);
        // Only the parsed copy changes. It is registered under the bootstrap resource path, so the
        // JSON on disk stays as it is. This has to come before the scene loads, or start-up would
        // run without the tester setting.
        config["IsTester"] = true;
        engine::Resources::RegisterData(vyn::BootstrapConfig::kResourcePath, config);
        engine::SceneManager::Current().LoadScene(vyn::tonkle::kPlaySceneIndex);
        Step(3);
    }
};

TEST_F(LogcatScreenshot, ATestersStartUpShowsTheConsoleOverThePlayScreen) {
    ASSERT_TRUE(vyn::VynConfig::LogEnable());
    ASSERT_TRUE(IngameLogcat::Initialized()) << "start-up made the console when it turned on full logging";
    IngameLogcat& console = *IngameLogcat::Instance();
    EXPECT_TRUE(console.showing());
    ASSERT_TRUE(console.triggerShowButton->gameObject().activeInHierarchy());

    vyn::EventDispatcher::Instance()->Dispatch(vyn::tonkle::GameEvents::OnGameStart{.modeIdx = 0});
    // Waits at most 120 frames and stops as soon as one item icon exists. Running out of frames is
    // not a failure here.
    for (int i = 0; i < 120 && engine::FindObjectsOfType<vyn::tonkle::ItemIconCtrl>().empty(); ++i)
        Step();
    Advance(1);
    engine::Log::Info("[Ads] interstitial ready on admob, placement=equip_item");
    engine::Log::Warning("[Tracking] the event queue waits for Firebase");
    engine::Log::Info("equip_beats_1 on slot 2");
    engine::Log::Error("[Ads.Max] rewarded failed to load, code=204 (no fill)");
    engine::Log::Info("<color=green>GAID: 3f6c2a1e-8b4d-4e27-9a05-c71d2e6b9f80</color>");
    // The trigger comes first because the warning toggle sits among the list's controls, which are
    // closed until then. Without the second tap the yellow-type row would be missing, as warnings
    // start hidden.
    host().Tap(*host().Locate("TriggerShowButton"));
    host().Tap(*host().Locate("WarningLogButton"));
    Step(2);
    ASSERT_TRUE(console.logRegion->activeInHierarchy());
    ASSERT_TRUE(console.warningEnable());

    engine::OffscreenCanvas picture;
    ASSERT_TRUE(picture.ok());
    picture.Render();
    const std::filesystem::path folder = std::filesystem::path(TONKLE_TEST_BINARY_DIR) / "screenshots";
    // An existing folder is no error, so the test can run again over an earlier picture.
    std::filesystem::create_directories(folder);
    EXPECT_TRUE(picture.SavePng((folder / "logcat.png").string()));
    // The panel covers the upper part of the screen with its dark colour; the play screen shows
    // below it.
    const engine::Color32 panel = picture.PixelAt(1060, 1300);
    // The three channels add up to at most 765, so the limit of 180 means an average below 60
    // each: (40, 45, 60) gives 145 and passes, while white fails.
    EXPECT_LT(panel.r + panel.g + panel.b, 180) << "the panel's dark background";
}

}  // namespace
