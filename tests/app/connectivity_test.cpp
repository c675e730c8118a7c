/*
 * Runs the internet watch and the loading mask headless, with doubles for Firebase and the
 * network. A test starts the watch through its hook, lets remote configuration answer, and then
 * switches the network; the time scale and the mask show the result. The order matters: remote
 * values are set first, and before the answer no check is made. The tests named Mask share the
 * fixture but use the mask directly, with no watch started. Watch and mask are single instances,
 * reached through Instance().
 */
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "FakeFirebase.h"
#include "UiBuilders.h"
#include "World.h"
#include "app/InternetChecking.h"
#include "core/VynConfig.h"
#include "core/data/UserData.h"
#include "engine/core/Time.h"
#include "engine/resources/Resources.h"
#include "engine/ui/Button.h"
#include "engine/ui/EventSystem.h"
#include "engine/world/Find.h"
#include "engine/world/SceneManager.h"
#include "game/TonkleGame.h"
#include "overlay/LoadingMask.h"
#include "platform/reachability/sim/ReachabilitySim.h"

using testing_support::World;
using vyn::InternetChecking;
using vyn::LoadingMask;

namespace {

constexpr const char* kMaskPath = "LoadingMask/LoadingMask";
constexpr const char* kMissingMaskLine = "Find not found at Resources/LoadingMask/LoadingMask";

// A headless run with the Firebase doubles, a reachability switch and the mask's template.
class Connectivity : public World {
protected:
    Connectivity() {
        vyn::VynConfig::SetLogEnable(true);
        network = platform::sim::ReachabilitySim::Install({});
        engine::Resources::RegisterTemplate(kMaskPath, LoadingMask::DefaultTemplate());
    }
    ~Connectivity() override { platform::Reachability::Install(nullptr); }

    // Creates the watch as the before-first-scene hook does, then lets remote configuration answer
    // with `remote` as the fetched values.
    void StartWatch(std::map<std::string, std::string> remote = {}) {
        firebase.remote->SetRemote(std::move(remote));
        // The hook is called directly, without a scene load. The frames on either side of the
        // answer let the watch begin to wait and then take the answer in.
        InternetChecking::OnBeforeFirstScene();
        Step(3);
        firebase.MakeRemoteAvailable(host());
        Step(3);
    }

    // Takes the device offline and runs frames until the game is frozen, for at most `limit`
    // seconds of game time: the game seconds it took, or absent.
    std::optional<double> GameSecondsUntilFrozenOffline(double limit) {
        network->SetOnline(false);
        // Game time passes as long as the scale is not 0, so the loop ends either at the freeze or
        // at the limit. At scale 0.5 the same game seconds take twice as many frames. A game
        // already frozen gives 0 at once, so a caller has to begin unfrozen.
        const double start = engine::Time::timeAsDouble();
        while (engine::Time::timeScale() != 0) {
            if (engine::Time::timeAsDouble() - start > limit) return std::nullopt;
            Step();
        }
        return engine::Time::timeAsDouble() - start;
    }

    testing_support::FakeFirebase firebase;
    std::shared_ptr<platform::sim::ReachabilitySim> network;
};

TEST_F(Connectivity, WithTheDefaultThresholdTheWatchStartsOnlyOnceRemoteConfigurationAnswers) {
    InternetChecking::OnBeforeFirstScene();
    network->SetOnline(false);
    Advance(30);
    EXPECT_EQ(engine::Time::timeScale(), 1) << "no check before the remote answer";
    EXPECT_FALSE(InternetChecking::Instance()->IsWatching());

    // Online again before the answer, so that the watch starts with a connection and the last
    // check measures a fresh switch to offline.
    network->SetOnline(true);
    firebase.MakeRemoteAvailable(host());
    Step(3);
    EXPECT_TRUE(InternetChecking::Instance()->IsWatching());
    EXPECT_EQ(InternetChecking::Instance()->LevelInternetRequire(), 0);
    EXPECT_EQ(firebase.remote->defaults().at("level_internet_require"), "0") << "the default is registered";
    EXPECT_TRUE(GameSecondsUntilFrozenOffline(InternetChecking::loopSeconds + 0.1));
}

TEST_F(Connectivity, OfflineFreezesBehindTheMaskUntilOnlineRestoresThePreviousTimeScale) {
    StartWatch();
    // Half speed tells a scale that was restored from one that was simply set to 1.
    engine::Time::SetTimeScale(0.5f);
    Advance(3);  // somewhere inside a check interval

    const std::optional<double> frozenAfter =
        GameSecondsUntilFrozenOffline(InternetChecking::loopSeconds + 1);
    ASSERT_TRUE(frozenAfter) << "frozen within one check interval of game time";
    EXPECT_LE(*frozenAfter, InternetChecking::loopSeconds + 0.05);
    LoadingMask* mask = LoadingMask::Instance();
    ASSERT_NE(mask, nullptr);
    EXPECT_TRUE(mask->IsShowing());
    EXPECT_EQ(mask->contentText->text(), "NO INTERNET..");
    EXPECT_EQ(log_.Count("[LoadingMask] Show loading mask for NO INTERNET.."), 1);

    Advance(60);
    EXPECT_EQ(engine::Time::timeScale(), 0) << "no way past the mask while offline";
    EXPECT_TRUE(mask->IsShowing());

    // No game time passes while the scale is 0, so a watch that waited for game time would never
    // resume; two frames have to be enough.
    network->SetOnline(true);
    Step(2);
    EXPECT_FLOAT_EQ(engine::Time::timeScale(), 0.5f);
    EXPECT_FALSE(mask->IsShowing());

    // The watch goes on checking after the connection came back.
    Advance(2);
    EXPECT_TRUE(GameSecondsUntilFrozenOffline(InternetChecking::loopSeconds + 0.1));
    EXPECT_TRUE(mask->IsShowing());
    network->SetOnline(true);
    Step(2);
    // The second freeze has to give back 0.5 as well. A scale saved while the game was frozen
    // would be 0 and leave it stopped.
    EXPECT_FLOAT_EQ(engine::Time::timeScale(), 0.5f);
}

TEST_F(Connectivity, WithoutAMaskTemplateTheGameStillFreezesAndResumes) {
    // Registering null takes away the template that the fixture put there.
    engine::Resources::RegisterTemplate(kMaskPath, nullptr);
    StartWatch();
    ASSERT_TRUE(GameSecondsUntilFrozenOffline(InternetChecking::loopSeconds + 0.1));
    EXPECT_EQ(log_.Count(kMissingMaskLine), 1);
    Advance(5);
    network->SetOnline(true);
    Step(2);
    EXPECT_EQ(engine::Time::timeScale(), 1);
    EXPECT_EQ(log_.Count(kMissingMaskLine), 1) << "resuming does not ask for the mask again";
}

// The threshold answered by remote configuration against the player's level.
struct ThresholdCase {
    const char* name;
    const char* remote;  // absent: no remote value, the default (0) stands
    std::int32_t level;
    std::int64_t stored;
    bool watches;
};

class Threshold : public Connectivity, public ::testing::WithParamInterface<ThresholdCase> {};

// The watch starts when level >= answer: 3 against 3 watches, 1 against 5 does not. The comparison
// uses the answer before it is limited to 0, so -3 against -5 watches, although -3 against the
// stored 0 would not.
TEST_P(Threshold, TheAnswerIsStoredNonNegativeAndComparedAsAnswered) {
    const ThresholdCase& c = GetParam();
    // The level has to be set before StartWatch, because the comparison is made when the answer
    // arrives.
    vyn::UserData::SetLevel(c.level);
    std::map<std::string, std::string> remote;
    if (c.remote) remote["level_internet_require"] = c.remote;
    StartWatch(remote);
    EXPECT_EQ(InternetChecking::Instance()->LevelInternetRequire(), c.stored);
    EXPECT_EQ(InternetChecking::Instance()->IsWatching(), c.watches);
    // Three intervals leave time for more than one check, so an absent result means no watch and
    // not a late one.
    EXPECT_EQ(GameSecondsUntilFrozenOffline(3 * InternetChecking::loopSeconds).has_value(), c.watches);
}

// GoogleTest builds the test names from these, so they have to be unique and free of spaces.
INSTANTIATE_TEST_SUITE_P(Connectivity, Threshold,
                         ::testing::Values(ThresholdCase{"NoRemoteValue", nullptr, 1, 0, true},
                                           // -5 is stored as 0, but a player at level -3 has reached -5
                                           ThresholdCase{"Negative", "-5", -3, 0, true},
                                           ThresholdCase{"Reached", "3", 3, 3, true},
                                           ThresholdCase{"NotReached", "5", 1, 5, false}),
                         [](const ::testing::TestParamInfo<ThresholdCase>& info) { return info.param.name; });

TEST_F(Connectivity, TheGameRegistersTheWatchBeforeTheFirstSceneAndTheMaskTemplate) {
    // Without this, the fixture's own template would satisfy the check after RegisterGame.
    engine::Resources::RegisterTemplate(kMaskPath, nullptr);
    vyn::tonkle::RegisterGame();
    EXPECT_TRUE(engine::Resources::LoadTemplate(kMaskPath));
    EXPECT_FALSE(InternetChecking::Initialized());
    engine::SceneManager::Current().LoadScene(vyn::tonkle::kPlaySceneIndex);
    EXPECT_TRUE(InternetChecking::Initialized());
}

using Mask = Connectivity;

TEST_F(Mask, AShowWithoutCaptionAfterOneWithACaptionLeavesItEmpty) {
    LoadingMask* mask = LoadingMask::Instance();
    ASSERT_NE(mask, nullptr);
    EXPECT_FALSE(mask->IsShowing());
    mask->Show("Opening the ad");
    EXPECT_EQ(mask->contentText->text(), "Opening the ad");
    EXPECT_TRUE(log_.Contains("[LoadingMask] Show loading mask for Opening the ad"));
    // Shown again without a Hide in between, so the caption of the first call is still there to be
    // cleared.
    mask->Show();
    EXPECT_TRUE(mask->IsShowing());
    EXPECT_EQ(mask->contentText->text(), "");
    EXPECT_TRUE(log_.Contains("[LoadingMask] Show loading mask with no content"));
    mask->Hide();
    EXPECT_FALSE(mask->IsShowing());
}

TEST_F(Mask, TheIconTurnsEightDegreesBackEachFrameOnlyWhileShown) {
    LoadingMask* mask = LoadingMask::Instance();
    ASSERT_NE(mask, nullptr);
    auto angle = [&] { return mask->loadingIcon->localEulerAngles().z; };
    Step(3);
    EXPECT_EQ(angle(), 0);
    mask->Show();
    Step(3);
    EXPECT_FLOAT_EQ(angle(), -24);
    mask->Hide();
    Step(3);
    EXPECT_FLOAT_EQ(angle(), -24);
    mask->Show();
    Step(90);  // two whole turns and a quarter: the angle stays within one turn
    // 90 frames of 8 degrees make 720, two whole turns, so the icon is back at -24 degrees. Adding
    // 1440 makes both sides positive before fmod, which keeps the sign of its first argument; both
    // then give 336.
    EXPECT_NEAR(std::fmod(angle() + 720 * 2, 360.0f), std::fmod(-24.0f - 8 * 90 + 720 * 2, 360.0f), 1e-3);
    EXPECT_LT(std::abs(angle()), 360);
}

TEST_F(Mask, OneMaskIsKeptAcrossSceneLoadsAndASecondDestroysItself) {
    engine::SceneManager::Current().Register(5, "Other", [] {});
    LoadingMask* mask = LoadingMask::Instance();
    ASSERT_NE(mask, nullptr);
    mask->Show("kept");
    engine::SceneManager::Current().LoadScene(5);
    Step();
    ASSERT_EQ(LoadingMask::Instance(), mask);
    EXPECT_TRUE(mask->IsShowing());

    // A second mask that stayed would be a cover that Hide on the shared instance does not reach.
    engine::GameObject* second = engine::Instantiate(*engine::Resources::LoadTemplate(kMaskPath));
    EXPECT_TRUE(second == nullptr || !second->IsAlive()) << "the duplicate destroys its own object at once";
    Step();
    EXPECT_EQ(engine::FindObjectsOfType<LoadingMask>().size(), 1u);
    EXPECT_EQ(LoadingMask::Instance(), mask);
    EXPECT_EQ(mask->contentText->text(), "kept");
}

TEST_F(Mask, WhileShownItTakesEveryTouch) {
    engine::GameObject::Create("EventSystem")->AddComponent<engine::EventSystem>();
    engine::GameObject* canvas = ui_support::MakeCanvas();
    engine::Image* image = ui_support::Picture("Button", &canvas->transform(), {0, 0}, {600, 600});
    auto* button = image->gameObject().AddComponent<engine::Button>();
    int clicks = 0;
    auto connection = button->onClick().Subscribe([&] { ++clicks; });
    Step();
    const engine::Vector2 centre = engine::HeadlessHost::ScreenPointOf(image->transform()).value();
    host().Tap(centre);
    // This tap is the control: it proves that the button takes touches at that point, so the
    // missing click below is due to the mask.
    ASSERT_EQ(clicks, 1);

    LoadingMask::Instance()->Show();
    Step();
    host().Tap(centre);
    EXPECT_EQ(clicks, 1);
    LoadingMask::Instance()->Hide();
    host().Tap(centre);
    EXPECT_EQ(clicks, 2);
}

}  // namespace
