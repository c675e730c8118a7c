// The reveal of a scene by AOAOpenTrigger: the app-open decision of the first trigger of a run,
// the callback run once before the cover fades out, and what later triggers do.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "../ui/ads/AdScreenWorld.h"
#include "World.h"
#include "app/AOAOpenTrigger.h"
#include "app/Transition.h"
#include "core/Excutor.h"
#include "core/VynConfig.h"
#include "core/data/UserData.h"
#include "engine/resources/PlayerPrefs.h"
#include "engine/resources/Resources.h"
#include "engine/world/SceneManager.h"

using testing_support::World;
using vyn::AOAOpenTrigger;
using vyn::ShowBannerType;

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

TEST_F(Reveal, WithoutATransitionCoverTheSceneIsRevealedAndStillAsksForTheBanner) {
    Restart();  // a run whose cover template is missing
    vyn::VynConfig::SetLogEnable(true);
    vyn::Excutor::Instance();
    int runs = 0;
    Trigger(&runs);
    Step();
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(log_.Count("[Ads] ShowBanner Triggered"), 1);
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

// ---- With an app-open advertisement loaded: the real ad manager on the simulated Mobile Ads SDK.

class RevealAfterAppOpen : public ad_screen_test::AdScreenWorld {
protected:
    // A run after the first one (unless `firstRun`), the AdMob app-open and banner formats on as
    // `asset` adds to them, the manager started and the app-open advertisement loaded, and the
    // cover over the scene as the first loading screen leaves it.
    ad_screen_test::AdsManager& Start(bool firstRun, const nlohmann::json& switches) {
        if (!firstRun) {
            vyn::UserData::FirstInstall();
            NextScreenRun();
        }
        nlohmann::json admob = mediation_test::AdmobAsset();
        mediation_test::UseAdmobAoa(admob);
        mediation_test::UseAdmobBanner(admob);
        admob.update(switches);
        ad_screen_test::AdsManager& ads = StartAds(admob);
        EXPECT_TRUE(ads.HasAOA()) << "the app-open advertisement has loaded";
        Cover().FadeIn(nullptr, nullptr, 0, 1, 0);
        Step();
        return ads;
    }
    vyn::Transition& Cover() { return *vyn::Transition::Instance(); }
    AOAOpenTrigger* Trigger(ShowBannerType showBanner = ShowBannerType::EveryReload, float delay = 0.3f) {
        auto* trigger = engine::GameObject::Create("AOAOpenTrigger")->AddComponent<AOAOpenTrigger>();
        trigger->showBanner = showBanner;
        trigger->delayFadeoutAfterAOA = delay;
        trigger->onFadeoutCallback = [this] { ++revealed; };
        return trigger;
    }
    int AppOpenImpressions() const {
        return static_cast<int>(Journal("gma", "impression", "appOpen").size());
    }
    int BannerRequests() const { return log_.Count("[Ads] ShowBanner Triggered"); }

    int revealed = 0;
};

TEST_F(RevealAfterAppOpen, TheAppOpenAdvertisementShowsBeforeTheRevealWhichFollowsItsClose) {
    ad_screen_test::AdsManager& ads = Start(false, {{"aoaOpenEnable", true}});
    Trigger();
    Step();
    EXPECT_TRUE(ads.IsAOAShowing());
    EXPECT_EQ(log_.Count("[AdsManager]: OnShowAdStart placement=AppOpen"), 1);
    Run(3);
    EXPECT_EQ(AppOpenImpressions(), 1);
    EXPECT_EQ(revealed, 0) << "the scene stays covered while the advertisement is open";
    EXPECT_TRUE(Cover().IsShowing());

    ASSERT_TRUE(gma_->PressCardClose());
    Run(0.2);
    EXPECT_EQ(revealed, 0) << "the reveal waits delayFadeoutAfterAOA after the close";
    Run(0.2);
    EXPECT_EQ(revealed, 1);
    EXPECT_EQ(Cover().fadeState, vyn::FadeState::FadeOut);
    Run(0.5);
    EXPECT_FALSE(Cover().IsShowing());
    EXPECT_FALSE(ads.IsAdShowing());
    EXPECT_EQ(BannerRequests(), 2) << "the manager's own after the close, then the scene's";
    EXPECT_FALSE(AOAOpenTrigger::FirstSession());
}

TEST_F(RevealAfterAppOpen, WithoutADelayTheRevealFollowsTheCloseAtOnce) {
    Start(false, {{"aoaOpenEnable", true}});
    Trigger(ShowBannerType::EveryReload, 0);
    Step();
    Run(1);
    ASSERT_TRUE(gma_->PressCardClose());
    Run(0.1);
    EXPECT_EQ(revealed, 1);
}

TEST_F(RevealAfterAppOpen, TheFirstRunShowsNoAppOpenAdvertisementWithoutItsOwnSwitch) {
    // The app-open slot exists for returns from the background, and its advertisement is loaded.
    ad_screen_test::AdsManager& ads = Start(
        true, {{"aoaOpenEnable", true}, {"aoaOpenFirstInstallEnable", false}, {"aoaResumeEnable", true}});
    Trigger();
    Step();
    EXPECT_FALSE(ads.IsAdShowing());
    EXPECT_EQ(revealed, 1) << "revealed at once";
    Run(1);
    EXPECT_EQ(AppOpenImpressions(), 0);
    EXPECT_EQ(BannerRequests(), 1);
}

TEST_F(RevealAfterAppOpen, WhichRevealsAskForTheBanner) {
    struct Case {
        ShowBannerType showBanner;
        int afterAppOpen, afterALaterScene;  // banner requests of the scene itself
    };
    const Case cases[] = {
        {ShowBannerType::NotShow, 0, 0},
        {ShowBannerType::EveryReload, 1, 1},
        {ShowBannerType::AfterAoaOnly, 1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.showBanner));
        NextScreenRun(true);
        Start(false, {{"aoaOpenEnable", true}});
        Trigger(c.showBanner);
        Step();
        Run(1);
        ASSERT_TRUE(gma_->PressCardClose());
        Run(1);
        ASSERT_EQ(revealed, 1);
        const int manager = 1;  // ShowAOA asks for the banner again after the close
        EXPECT_EQ(BannerRequests(), manager + c.afterAppOpen);

        // The next scene of the run.
        Cover().FadeIn(nullptr, nullptr, 0, 1, 0);
        Step();
        Trigger(c.showBanner);
        Step();
        Run(1);
        EXPECT_EQ(revealed, 2);
        EXPECT_EQ(AppOpenImpressions(), 1) << "one app-open decision per run";
        EXPECT_EQ(BannerRequests(), manager + c.afterAppOpen + c.afterALaterScene);
        revealed = 0;
    }
}

}  // namespace
