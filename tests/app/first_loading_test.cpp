// The first loading screen on the virtual clock: when the next scene activates, how the bar is
// paced, how long an expected app-open advertisement holds the load, which scene a launch loads,
// what it reports, and the hand-over to the scene's AOAOpenTrigger.
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "SentEvents.h"
#include "World.h"
#include "analytics/Tracking.h"
#include "app/AOAOpenTrigger.h"
#include "app/FirstLoading.h"
#include "app/SplashLogoLoading.h"
#include "app/Transition.h"
#include "audio/SFX.h"
#include "core/Excutor.h"
#include "core/VynConfig.h"
#include "core/data/UserData.h"
#include "engine/resources/PlayerPrefs.h"
#include "engine/resources/Resources.h"
#include "engine/ui/Image.h"
#include "engine/world/Find.h"
#include "engine/world/SceneManager.h"

using testing_support::World;
using vyn::FirstLoading;

namespace {

constexpr int kFramesPerSecond = 60;
// No consent flow: it would hold game time, and with it the screen's budget, while it runs.
const nlohmann::json kNoAppOpen = {{"EnableUMP", false}, {"useAOAAd", false}};
const nlohmann::json kAppOpenLaterRuns = {{"EnableUMP", false},
                                          {"useAOAAd", true},
                                          {"aoaTierId_Android", "ca-app-pub-1111/2222"},
                                          {"aoaOpenEnable", true}};
const nlohmann::json kAppOpenFirstRun = {{"EnableUMP", false},
                                         {"useAOAAd", true},
                                         {"aoaTierId_Android", "ca-app-pub-1111/2222"},
                                         {"aoaOpenEnable", false},
                                         {"aoaOpenFirstInstallEnable", true}};

struct Screen {
    bool ownBar = true;
    float timeout = 6;
    int nextSceneIdx = 1;
    int nextSceneIdx_FirstInstall = 1;
    bool triggerInHome = false;
};

class Loading : public World {
protected:
    // The run's registrations, then scene 0 with the loading screen; scene 1 is the home scene.
    void Launch(const Screen& screen, int loadFrames = 3, const nlohmann::json& adSettings = nullptr) {
        engine::Resources::RegisterTemplate("Transition/Transition", vyn::Transition::DefaultTemplate());
        engine::Resources::RegisterTemplate("SFX/SFX", vyn::SFX::DefaultTemplate());
        // Without settings of its own, a screen that waits for no app-open advertisement.
        engine::Resources::RegisterData("AdmobSettings/AdmobSettings",
                                        adSettings.is_null() ? kNoAppOpen : adSettings);
        auto& scenes = engine::SceneManager::Current();
        scenes.SetLoadFrames(loadFrames);
        scenes.Register(0, "Loading", [this, screen] { Build(screen); });
        scenes.Register(1, "Home", [screen] {
            if (screen.triggerInHome)
                engine::GameObject::Create("PlacedTrigger")->AddComponent<vyn::AOAOpenTrigger>();
        });
        scenes.Register(2, "Other", nullptr);
        activatedAt.reset();
        loadingAliveAtActivation = false;
        gameDataPreloads = 0;
        scenes.sceneLoaded()
            .Subscribe([this](const engine::Scene& scene) {
                if (scene.buildIndex() <= 0) return;
                activatedAt = host().clockSeconds();
                loadingAliveAtActivation = engine::FindObjectOfType<FirstLoading>() != nullptr;
            })
            .Release();
        vyn::Excutor::Instance();
        scenes.LoadScene(0);
    }

    void Build(const Screen& screen) {
        engine::GameObject* root = engine::GameObject::Create("FirstLoading");
        root->SetActive(false);
        loading = root->AddComponent<FirstLoading>();
        loading->timeout = screen.timeout;
        loading->nextSceneIdx = screen.nextSceneIdx;
        loading->nextSceneIdx_FirstInstall = screen.nextSceneIdx_FirstInstall;
        loading->preloadGameData = [this] { ++gameDataPreloads; };
        if (screen.ownBar) {
            engine::GameObject* bar = engine::GameObject::Create("Bar", &root->transform());
            auto* progress = bar->AddComponent<vyn::LoadingProgressBar>();
            auto* fill = engine::GameObject::Create("Fill", &bar->transform())->AddComponent<engine::Image>();
            fill->SetType(engine::Image::Type::Filled);
            fill->SetFillAmount(0);
            progress->progressFill = fill;
            bar->SetActive(false);
            loading->loadingProgress = progress;
            loading->delayActiveObjects = {bar};
        }
        root->SetActive(true);
    }

    // The bar the screen shows: its own, or the cover's (looked for, not made).
    float Bar() {
        if (loading && loading->loadingProgress) return loading->loadingProgress->CurrentProgress();
        auto* cover = engine::FindObjectOfType<vyn::Transition>();
        return cover && cover->loadingProgressBar ? cover->loadingProgressBar->CurrentProgress() : 0;
    }
    bool BarShown() {
        if (loading && loading->loadingProgress)
            return loading->loadingProgress->gameObject().activeInHierarchy();
        auto* cover = engine::FindObjectOfType<vyn::Transition>();
        return cover && cover->IsShowing();
    }

    // Frames until the clock reads `seconds`, sampling the bar after each.
    struct Sample {
        double at;
        float bar;
    };
    std::vector<Sample> RunUntil(double seconds) {
        std::vector<Sample> samples;
        while (host().clockSeconds() < seconds - 1e-9) {
            Step();
            if (loading) samples.push_back({host().clockSeconds(), Bar()});
        }
        return samples;
    }
    static float BarAt(const std::vector<Sample>& samples, double at) {
        for (const Sample& s : samples)
            if (s.at >= at - 1e-9) return s.bar;
        return -1;
    }

    // The loading events the facade sent in this run, in order.
    static std::vector<std::string> Milestones() {
        return testing_support::SentNames(
            0, {"ftue_loading", "vyn_loading", "loading_", "ftue_enter_home_scene", "enter_homescene"});
    }

    engine::Ref<FirstLoading> loading;
    std::optional<double> activatedAt;
    bool loadingAliveAtActivation = false;
    int gameDataPreloads = 0;
};

// A load that is done within the logo time: the bar appears after the 2 s of the logo, fills in
// about 0.1 s, and the scene activates about 2.1 s after the start.
TEST_F(Loading, AFastLoadActivatesAfterTheLogoTimeAndATenthOfASecond) {
    for (bool ownBar : {true, false}) {
        SCOPED_TRACE(ownBar ? "its own bar" : "the cover's bar");
        Restart();
        Launch({.ownBar = ownBar});
        RunUntil(1.95);
        EXPECT_FALSE(BarShown()) << "the logo alone";
        EXPECT_FALSE(activatedAt);
        const std::vector<Sample> samples = RunUntil(3);
        ASSERT_TRUE(activatedAt);
        EXPECT_NEAR(*activatedAt, 2.1, 0.04);
        EXPECT_EQ(gameDataPreloads, 1);
        EXPECT_EQ(engine::SceneManager::Current().activeScene().buildIndex(), 1);
    }
}

// A slow load and no advertisement: the bar rises at 1 / (timeout - 1) per second, never shows
// more than 0.9 before the load reaches 0.9 (at 8 s here), and the scene activates after the finish.
TEST_F(Loading, ASlowLoadIsPacedAndHeldBelowNineTenths) {
    struct Case {
        float timeout;
        std::vector<std::pair<double, float>> bar;  // (clock, shown)
    };
    const Case cases[] = {
        {6, {{3.0, 0.2f}, {5.0, 0.6f}, {7.5, 0.9f}}},
        {11, {{3.0, 0.1f}, {5.0, 0.3f}, {7.5, 0.55f}}},
        {1, {{2.05, 0.9f}, {5.0, 0.9f}}},  // no time to pace over: 0.9 at once
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("timeout " + std::to_string(c.timeout));
        Restart();
        Launch({.timeout = c.timeout}, 8 * kFramesPerSecond);
        const std::vector<Sample> held = RunUntil(7.99);
        EXPECT_FALSE(activatedAt);
        float highest = 0;
        for (const Sample& s : held)
            highest = std::max(highest, s.bar);
        EXPECT_LE(highest, 0.9f);
        for (const auto& [at, shown] : c.bar)
            EXPECT_NEAR(BarAt(held, at), shown, 0.02f) << "at " << at << " s";
        RunUntil(9);
        ASSERT_TRUE(activatedAt);
        EXPECT_NEAR(*activatedAt, 8.1, 0.04);
    }
}

// An app-open advertisement that is expected but never ready holds the finished load until the
// budget (timeout + logo time, 8 s) is spent; one that is not expected holds nothing.
TEST_F(Loading, AnExpectedAppOpenAdvertisementHoldsTheLoadForItsBudget) {
    struct Case {
        const char* name;
        nlohmann::json adSettings;
        bool laterRun;
        double activation;
        bool ownBar = true;
    };
    const Case cases[] = {
        {"nothing expected", nlohmann::json::object(), false, 2.1},
        {"later runs expect one", kAppOpenLaterRuns, true, 8.1},
        // The shown amount runs past 1 while the load is held; the cover's bar still finishes.
        {"later runs expect one, the cover's bar", kAppOpenLaterRuns, true, 8.1, false},
        {"the first run expects one", kAppOpenFirstRun, false, 8.1},
        {"only the first run expects one, a later run", kAppOpenFirstRun, true, 2.1},
        {"the later runs' one, the first run", kAppOpenLaterRuns, false, 2.1},
        {"switched on without a unit", {{"useAOAAd", true}, {"aoaOpenEnable", true}}, true, 2.1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Restart();
        engine::PlayerPrefs::DeleteAll();  // a fresh installation
        if (c.laterRun) {
            vyn::UserData::FirstInstall();  // the first run has been
            Restart();
        }
        Launch({.ownBar = c.ownBar}, 3, c.adSettings);
        const std::vector<Sample> samples = RunUntil(9);
        ASSERT_TRUE(activatedAt);
        EXPECT_NEAR(*activatedAt, c.activation, 0.04);
        if (c.activation > 3) {
            EXPECT_FLOAT_EQ(BarAt(samples, 7.5), 0.9f) << "the bar waits at 0.9";
        }
    }
}

TEST_F(Loading, TheFirstRunLoadsItsOwnSceneAndLaterRunsTheOther) {
    const Screen screen{.nextSceneIdx = 2, .nextSceneIdx_FirstInstall = 1};
    Launch(screen);
    RunUntil(3);
    EXPECT_EQ(engine::SceneManager::Current().activeScene().buildIndex(), 1);
    for (int run = 0; run < 2; ++run) {
        Restart();
        Launch(screen);
        RunUntil(3);
        EXPECT_EQ(engine::SceneManager::Current().activeScene().buildIndex(), 2) << "run " << run + 2;
    }
}

// Held for many frames after the load reached 0.9, the screen still reports each milestone once:
// the asynchronous end when it first sees the finished load (after the logo time, with the bar
// still at 0), the end of loading, and the arrival home right after the activation.
TEST_F(Loading, ReportsEachMilestoneOnceInOrder) {
    vyn::UserData::FirstInstall();
    Restart();
    Launch({}, 3, kAppOpenLaterRuns);
    RunUntil(10);
    // Not the first run of the installation: no "ftue_" events.
    EXPECT_EQ(Milestones(),
              (std::vector<std::string>{"vyn_loading_start", "loading_start", "loading_async_complete",
                                        "vyn_loading_end", "loading_end", "enter_homescene"}));
    const testing_support::SentEvent* asyncEnd = testing_support::FirstSent("loading_async_complete");
    ASSERT_NE(asyncEnd, nullptr);
    ASSERT_TRUE(testing_support::SentNumber(*asyncEnd, "durations"));
    EXPECT_NEAR(*testing_support::SentNumber(*asyncEnd, "durations"), 2.0, 0.04);
    EXPECT_EQ(testing_support::SentNumber(*asyncEnd, "fake_progress"), 0);
    // The end of loading and the arrival home carry their durations as text.
    const testing_support::SentEvent* end = testing_support::FirstSent("vyn_loading_end");
    const testing_support::SentEvent* home = testing_support::FirstSent("enter_homescene");
    ASSERT_NE(end, nullptr);
    ASSERT_NE(home, nullptr);
    ASSERT_TRUE(testing_support::SentAsText(*end, "durations"));
    ASSERT_TRUE(testing_support::SentAsText(*home, "durations"));
    EXPECT_NEAR(std::stod(*testing_support::SentText(*end, "durations")), 8.1, 0.04);
    EXPECT_LT(std::stod(*testing_support::SentText(*home, "durations")), 0.1);
    EXPECT_TRUE(testing_support::FirstSent("loading_end")->parameters.Empty());
}

// The screen survives the scene change; without a trigger in the home scene the hand-over adds
// one, whose reveal destroys the screen. A trigger placed in the home scene reveals on its own
// start, before the hand-over gives it the callback, so the screen stays.
TEST_F(Loading, TheHandOverGivesTheTriggerTheCallbackThatRemovesTheScreen) {
    struct Case {
        bool triggerInHome;
        int forceAdded;
        bool screenLeft;
    };
    for (const Case c : {Case{false, 1, false}, Case{true, 0, true}}) {
        SCOPED_TRACE(c.triggerInHome ? "a trigger in the home scene" : "no trigger in the home scene");
        Restart();
        vyn::VynConfig::SetLogEnable(true);
        log_.Clear();
        Launch({.triggerInHome = c.triggerInHome});
        RunUntil(3);
        ASSERT_TRUE(activatedAt);
        EXPECT_TRUE(loadingAliveAtActivation) << "the screen outlives its scene";
        EXPECT_EQ(log_.Count("<color=magenta>Force add AOAOpenTrigger</color>"), c.forceAdded);
        auto triggers = engine::FindObjectsOfType<vyn::AOAOpenTrigger>();
        ASSERT_EQ(triggers.size(), 1u);
        EXPECT_EQ(triggers.front()->gameObject().name(),
                  c.triggerInHome ? "PlacedTrigger" : "AOAOpenTrigger");
        EXPECT_EQ(static_cast<bool>(loading), c.screenLeft);
        EXPECT_FALSE(vyn::Transition::Instance()->IsShowing()) << "the trigger faded the cover out";
    }
}

// The logo fades in over 0.3 s and grows from half its size over 1.5 s; then it fades out 0.2 s
// later over 0.3 s, or, with the punch, keeps punching its size by 0.3 either way without end.
class Splash : public World {
protected:
    vyn::SplashLogoLoading* Make(bool punch, bool fadeOut) {
        engine::SceneManager::Current().Register(0, "Loading", nullptr);
        engine::SceneManager::Current().LoadScene(0);
        engine::GameObject* object = engine::GameObject::Create("Splash");
        object->SetActive(false);
        auto* splash = object->AddComponent<vyn::SplashLogoLoading>();
        image = engine::GameObject::Create("Logo", &object->transform())->AddComponent<engine::Image>();
        image->gameObject().SetActive(false);
        splash->logo = image;
        splash->punchZoom = punch;
        splash->fadeOut = fadeOut;
        object->SetActive(true);
        return splash;
    }
    float Scale() { return image->transform().localScale().x; }
    engine::Image* image = nullptr;
};

TEST_F(Splash, TheLogoFadesInGrowsAndFadesOut) {
    Make(false, true);
    EXPECT_TRUE(image->gameObject().activeSelf());
    EXPECT_FLOAT_EQ(image->alpha(), 0);
    EXPECT_FLOAT_EQ(Scale(), 0.5f);
    Advance(0.31);
    EXPECT_FLOAT_EQ(image->alpha(), 1);
    EXPECT_GT(Scale(), 0.5f);
    EXPECT_LT(Scale(), 1);
    Advance(1.2);  // 1.51 s
    EXPECT_FLOAT_EQ(Scale(), 1);
    EXPECT_FLOAT_EQ(image->alpha(), 1) << "the fade-out waits 0.2 s";
    Advance(0.6);  // 2.11 s
    EXPECT_FLOAT_EQ(image->alpha(), 0);
}

TEST_F(Splash, ThePunchRepeatsWithoutEndAndEnablingAgainStartsOver) {
    vyn::SplashLogoLoading* splash = Make(true, false);
    Advance(9);
    float lowest = 2, highest = 0;
    for (int i = 0; i < kFramesPerSecond; ++i) {
        Step();
        lowest = std::min(lowest, Scale());
        highest = std::max(highest, Scale());
    }
    EXPECT_NEAR(highest, 1.3f, 0.02f);
    EXPECT_NEAR(lowest, 0.7f, 0.02f);
    EXPECT_FLOAT_EQ(image->alpha(), 1);

    splash->gameObject().SetActive(false);
    splash->gameObject().SetActive(true);
    EXPECT_FLOAT_EQ(Scale(), 0.5f);
    EXPECT_FLOAT_EQ(image->alpha(), 0);
}

}  // namespace
