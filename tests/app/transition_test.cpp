/*
 * Drives the full-screen cover through fades, scene loads and its loading bar, advancing simulated
 * time by frames or seconds and checking what is visible and which callbacks ran. The fixture
 * registers the cover's template and three scenes, so each fixture test begins in scene 0 and
 * reaches one shared cover through its Instance call. Fades and loads only start something; their
 * outcome shows after time is advanced, except for callbacks that answer at once. The last test
 * stands apart and checks the cover without a registered template.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "World.h"
#include "app/Transition.h"
#include "core/Excutor.h"
#include "engagement/PushNotifications.h"
#include "engine/core/LogCapture.h"
#include "engine/resources/Resources.h"
#include "engine/ui/Text.h"
#include "engine/world/SceneManager.h"

using testing_support::World;

namespace {

// The template has to be registered before the first Instance call, because without it Instance
// returns null and cover() would dereference that.
class Cover : public World {
protected:
    Cover() {
        engine::Resources::RegisterTemplate("Transition/Transition", vyn::Transition::DefaultTemplate());
        auto& scenes = engine::SceneManager::Current();
        scenes.Register(0, "Loading", nullptr);
        scenes.Register(1, "Home", nullptr);
        scenes.Register(2, "Other", nullptr);
        scenes.LoadScene(0);
        vyn::Excutor::Instance();
    }
    vyn::Transition& cover() { return *vyn::Transition::Instance(); }
    float CoverAlpha() { return cover().fadeImages.front()->alpha(); }
    std::vector<std::string> calls;
};

// The refused call runs its step callback before its finish callback, both inside FadeIn, while
// the first fade still needs its 0.3 s.
TEST_F(Cover, ASecondFadeInAnswersAtOnceAndTheFirstFinishesOnce) {
    cover().FadeIn([&] { calls.push_back("first"); }, nullptr, 0, 1, 0.3f);
    cover().FadeIn([&] { calls.push_back("second"); }, [&] { calls.push_back("second step"); }, 0, 1, 0.3f);
    EXPECT_EQ(calls, (std::vector<std::string>{"second step", "second"}));
    Advance(0.4);
    EXPECT_EQ(calls, (std::vector<std::string>{"second step", "second", "first"}));
    EXPECT_TRUE(cover().IsShowing());
    EXPECT_FLOAT_EQ(CoverAlpha(), 1);
}

// A start of 1 means "from wherever the cover is now", here 0.8 after the fade-in; any other
// start, such as 0.5, is taken literally.
TEST_F(Cover, FadeOutStartsFromTheCurrentOpacityOnlyWhenAskedFromOne) {
    for (float from : {1.0f, 0.5f}) {
        cover().FadeIn(nullptr, nullptr, 0, 0.8f, 0.1f);
        Advance(0.2);
        cover().FadeOut(nullptr, nullptr, from, 0, 0.3f);
        Step();
        const float expectedStart = from == 1.0f ? 0.8f : 0.5f;
        // One step is 1/60 s, so a 0.3 s fade takes 18 steps. After one, 0.8 has become about
        // 0.756 and 0.5 about 0.472; a fade wrongly starting from 1 would read about 0.944, well
        // outside the tolerance.
        EXPECT_NEAR(CoverAlpha(), expectedStart * (1 - 1.0f / 18), 0.02f) << "from " << from;
        Advance(0.4);
        EXPECT_FALSE(cover().IsShowing());
    }
}

// The half second outlasts both fades, so a surviving "A" would have shown up in the list by then.
TEST_F(Cover, AFadeOutCutsAFadeInShortAndDropsItsCallback) {
    cover().FadeIn([&] { calls.push_back("A"); }, nullptr, 0, 1, 0.3f);
    Step();
    cover().FadeOut([&] { calls.push_back("B"); }, nullptr, 1, 0, 0.3f);
    Advance(0.5);
    EXPECT_EQ(calls, (std::vector<std::string>{"B"}));
    EXPECT_FALSE(cover().IsShowing());
}

TEST_F(Cover, AFadeInDuringAFadeOutAnswersAtOnceAndTheCoverStillHides) {
    cover().FadeIn(nullptr, nullptr, 0, 1, 0);
    Step();
    cover().FadeOut(nullptr, nullptr, 1, 0, 0.3f);
    cover().FadeIn([&] { calls.push_back("in"); }, nullptr, 0, 1, 0.3f);
    EXPECT_EQ(calls, (std::vector<std::string>{"in"}));
    Advance(0.5);
    EXPECT_FALSE(cover().IsShowing());
}

// The bar is checked before any frame runs, so the zero comes from LoadScene itself.
TEST_F(Cover, ALoadShowsTheBarAtZeroThenTheLoadsProgressAndUncovers) {
    vyn::LoadingProgressBar& bar = *cover().loadingProgressBar;
    bool completed = false;
    cover().LoadScene(
        2, true, true, false, [&] { completed = true; }, true);
    EXPECT_TRUE(bar.gameObject().activeSelf());
    EXPECT_FLOAT_EQ(bar.CurrentProgress(), 0);
    std::vector<float> seen;
    // The limit of 40 frames ends the loop even if the load never completes.
    for (int i = 0; i < 40 && !completed; ++i) {
        Step();
        seen.push_back(bar.CurrentProgress());
    }
    EXPECT_TRUE(completed);
    EXPECT_EQ(engine::SceneManager::Current().activeScene().name(), "Other");
    EXPECT_GT(*std::max_element(seen.begin(), seen.end()), 0.5f) << "progress was reported while loading";
    Advance(0.5);
    EXPECT_FALSE(cover().IsShowing());
    EXPECT_FALSE(bar.gameObject().activeSelf());
}

// A scene the game does not have: the cover comes down, then lifts again over the same scene.
TEST_F(Cover, ALoadOfASceneThatIsNotThereLiftsTheCoverAgain) {
    bool completed = false;
    cover().LoadScene(
        "Missing", true, true, true, [&] { completed = true; }, false);
    Advance(0.4);
    EXPECT_EQ(engine::SceneManager::Current().activeScene().name(), "Loading");
    Advance(0.5);
    EXPECT_FALSE(cover().IsShowing());
    EXPECT_FALSE(completed) << "no scene was loaded";
}

// Scene 2 is loaded first to show that arriving elsewhere starts nothing, even after 3 s. The
// second is counted from the load's callback: nothing at 0.9 s, started by 1.2 s.
TEST_F(Cover, TheFirstArrivalAtHomeStartsThePushServiceASecondLater) {
    cover().LoadScene(2, false, false, false, nullptr, false);
    Advance(3);
    EXPECT_FALSE(vyn::api::notifications::PushNotifications::Initialized());

    bool loaded = false;
    cover().LoadScene(
        1, false, false, false, [&] { loaded = true; }, false);
    while (!loaded)
        Step();
    Advance(0.9);
    EXPECT_FALSE(vyn::api::notifications::PushNotifications::Initialized());
    Advance(0.3);
    EXPECT_TRUE(vyn::api::notifications::PushNotifications::Initialized());
}

// Out-of-range progress is held to 0 and 1. The caption changes every 0.5 s, so samples at 0.75,
// 1.25, 1.75 and 2.25 s see one, two, three and then no dots.
TEST_F(Cover, ProgressIsClampedAndTheCaptionCycles) {
    vyn::LoadingProgressBar& bar = *cover().loadingProgressBar;
    bar.SetProgress(-0.2f, true);
    EXPECT_FLOAT_EQ(bar.CurrentProgress(), 0);
    bar.SetProgress(1.7f, true);
    EXPECT_FLOAT_EQ(bar.CurrentProgress(), 1);

    cover().mainFrame->SetActive(true);
    engine::Text& caption = *bar.loadingText->text;
    std::vector<std::string> shown{caption.text()};
    Advance(0.25);  // sample between the changes
    for (int i = 0; i < 4; ++i) {
        Advance(0.5);
        shown.push_back(caption.text());
    }
    EXPECT_EQ(shown, (std::vector<std::string>{"Loading", "Loading.", "Loading..", "Loading...", "Loading"}));
}

TEST_F(Cover, ASecondCoverRemovesItselfAndTheFirstStays) {
    vyn::Transition* first = &cover();
    engine::GameObject* second = engine::Instantiate(*vyn::Transition::DefaultTemplate());
    // The Ref turns false once its object is destroyed, which makes it usable after the step,
    // unlike the raw pointer.
    engine::Ref<engine::GameObject> secondRef(second);
    Step();
    EXPECT_FALSE(secondRef);
    EXPECT_EQ(vyn::Transition::Instance(), first);
}

// A plain test, since the fixture's constructor would register the template. The log capture is
// created before the host and outlives it.
TEST(CoverTemplate, AMissingTemplateIsReported) {
    testing_support::TempDir data;
    engine::LogCapture log;
    engine::HeadlessHost host(testing_support::MakeConfig(data.str()));
    EXPECT_EQ(vyn::Transition::Instance(), nullptr);
    EXPECT_EQ(log.Count("Prefab not found at: Resources/Transition/Transition"), 1);
}

}  // namespace
