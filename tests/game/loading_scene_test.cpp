// The program's first scene as the game registers it: the loading screen with the generated logo,
// its bar after the logo time and the build's version, then the home screen, on the virtual clock.
#include <gtest/gtest.h>

#include "SentEvents.h"
#include "World.h"
#include "analytics/Tracking.h"
#include "app/FirstLoading.h"
#include "app/SplashLogoLoading.h"
#include "app/Transition.h"
#include "engine/ui/Text.h"
#include "engine/world/Find.h"
#include "engine/world/SceneManager.h"
#include "game/HomeUI.h"
#include "game/TonkleGame.h"

namespace {

using LoadingScene = testing_support::World;

// Two waits on the virtual clock carry the test across: 2.05 s takes the screen past the logo, one
// second more takes it into the play scene.
TEST_F(LoadingScene, ShowsTheLogoThenTheBarThenHandsOverToTheHomeScreen) {
    vyn::tonkle::RegisterGame();
    engine::SceneManager::Current().LoadScene(vyn::tonkle::kLoadingSceneIndex);
    // This one frame is enough for the start-up to send its events, so they can be read straight
    // after it.
    Step();
    const std::vector<std::string> sent = testing_support::SentNames();
    // An assert, because begin() + 3 below would run past the end of a shorter list.
    ASSERT_GE(sent.size(), 3u);
    EXPECT_EQ(std::vector<std::string>(sent.begin(), sent.begin() + 3),
              (std::vector<std::string>{"ftue_open_app", "vyn_open_app", "open_app"}))
        << "the start-up ran first, in the first run of the installation";

    // Held as a Ref because the reveal destroys the loading screen and the variable is read once
    // more after that. The Ref then tests false, which a raw pointer could not tell.
    engine::Ref<vyn::FirstLoading> loading = engine::FindObjectOfType<vyn::FirstLoading>();
    ASSERT_TRUE(loading);
    auto* splash = engine::FindObjectOfType<vyn::SplashLogoLoading>();
    ASSERT_NE(splash, nullptr);
    ASSERT_TRUE(splash->logo);
    EXPECT_TRUE(splash->logo->sprite()) << "the logo the content tools draw";
    ASSERT_TRUE(loading->loadingProgress);
    EXPECT_FALSE(loading->loadingProgress->gameObject().activeInHierarchy());
    Advance(2.05);
    EXPECT_TRUE(loading->loadingProgress->gameObject().activeInHierarchy());
    bool versionShown = false;
    // The test does not know which element holds the version, so it accepts the label on whichever
    // text carries it.
    for (engine::Text* text : engine::FindObjectsOfType<engine::Text>())
        versionShown = versionShown || text->text() == "v1.0.0_1";
    EXPECT_TRUE(versionShown);

    Advance(1);
    EXPECT_EQ(engine::SceneManager::Current().activeScene().buildIndex(), vyn::tonkle::kPlaySceneIndex);
    EXPECT_FALSE(loading) << "the reveal removed the loading screen";
    auto* home = engine::FindObjectOfType<vyn::tonkle::HomeUI>();
    ASSERT_NE(home, nullptr);
    EXPECT_TRUE(home->gameObject().activeInHierarchy());
    EXPECT_FALSE(vyn::Transition::Instance()->IsShowing());
}

}  // namespace
