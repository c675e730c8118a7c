// The reveal of a scene by AOAOpenTrigger: the app-open decision of the first trigger of a run,
// the callback run once before the cover fades out, and what later triggers do.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "World.h"
#include "app/AOAOpenTrigger.h"
#include "app/Transition.h"
#include "core/Excutor.h"
#include "core/data/UserData.h"
#include "engine/resources/PlayerPrefs.h"
#include "engine/resources/Resources.h"
#include "engine/world/SceneManager.h"

using testing_support::World;
using vyn::AOAOpenTrigger;

namespace {

class Reveal : public World {
protected:
    Reveal() { Begin(); }
    void Begin() {
        engine::Resources::RegisterTemplate("Transition/Transition", vyn::Transition::DefaultTemplate());
        engine::SceneManager::Current().Register(0, "Home", nullptr);
        engine::SceneManager::Current().LoadScene(0);
        vyn::Excutor::Instance();
    }
    vyn::Transition& Cover() { return *vyn::Transition::Instance(); }
    // A trigger whose callback counts its runs; it decides on the next frame.
    AOAOpenTrigger* Trigger(int* runs) {
        auto* trigger = engine::GameObject::Create("AOAOpenTrigger")->AddComponent<AOAOpenTrigger>();
        trigger->onFadeoutCallback = [runs] { ++*runs; };
        return trigger;
    }
};

TEST_F(Reveal, EveryTriggerRunsItsCallbackOnceAndFadesTheCoverOut) {
    EXPECT_TRUE(AOAOpenTrigger::FirstSession());
    for (int trigger = 0; trigger < 2; ++trigger) {
        SCOPED_TRACE(trigger == 0 ? "the run's first trigger" : "a later trigger");
        Cover().FadeIn(nullptr, nullptr, 0, 1, 0);
        Step();
        int runs = 0;
        Trigger(&runs);
        EXPECT_EQ(runs, 0) << "it decides when its scene starts it";
        Step();
        EXPECT_EQ(runs, 1);
        EXPECT_FALSE(AOAOpenTrigger::FirstSession());
        EXPECT_EQ(Cover().fadeState, vyn::FadeState::FadeOut);
        Advance(0.35);
        EXPECT_FALSE(Cover().IsShowing());
        Advance(1);
        EXPECT_EQ(runs, 1);
    }
}

TEST_F(Reveal, ACallbackGivenAfterTheRevealNeverRuns) {
    int runs = 0;
    auto* trigger = engine::GameObject::Create("AOAOpenTrigger")->AddComponent<AOAOpenTrigger>();
    Step();
    trigger->onFadeoutCallback = [&runs] { ++runs; };
    Advance(2);
    EXPECT_EQ(runs, 0);
}

// Which runs may show an app-open advertisement, from the AdMob settings' switches.
TEST_F(Reveal, TheFirstRunAndLaterRunsHaveTheirOwnSwitch) {
    struct Case {
        const char* name;
        bool firstRun;
        nlohmann::json settings;
        bool firstInstall, appOpen;
    };
    const nlohmann::json unit = "ca-app-pub-1111/2222";
    const Case cases[] = {
        {"first run, its switch on",
         true,
         {{"useAOAAd", true}, {"aoaTierId_Android", unit}, {"aoaOpenFirstInstallEnable", true}},
         true,
         false},
        {"first run, only the later runs' switch",
         true,
         {{"useAOAAd", true}, {"aoaTierId_Android", unit}, {"aoaOpenEnable", true}},
         false,
         false},
        {"later run, its switch on",
         false,
         {{"useAOAAd", true}, {"aoaTierId_Android", unit}, {"aoaOpenEnable", true}},
         false,
         true},
        {"later run, app-open advertisements off",
         false,
         {{"useAOAAd", false}, {"aoaOpenEnable", true}},
         false,
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Restart();
        engine::PlayerPrefs::DeleteAll();
        if (!c.firstRun) {
            vyn::UserData::FirstInstall();
            Restart();
        }
        Begin();
        engine::Resources::RegisterData("AdmobSettings/AdmobSettings", c.settings);
        EXPECT_EQ(AOAOpenTrigger::CanShowAoaFirstInstall(), c.firstInstall);
        EXPECT_EQ(AOAOpenTrigger::CanShowAoaAppOpen(), c.appOpen);
        // No advertisement is ever ready: the reveal comes at once all the same.
        int runs = 0;
        Trigger(&runs);
        Step();
        EXPECT_EQ(runs, 1);
    }
}

}  // namespace
