// The ad test screen's operations with the real ad manager on the simulated SDKs (manual mode):
// the level's tracking events and the level-end interstitial, the native toggles, the MREC area,
// the networks without an adapter, and the scene TestCore loads.
#include <gtest/gtest.h>

#include <functional>

#include <string>
#include <string_view>
#include <vector>

#include "../../ads/mediation/MediationWorld.h"
#include "SentEvents.h"
#include "ads/AdsManager.h"
#include "ads/admob/AdmobMediation.h"
#include "ads/max/MaxMediation.h"
#include "analytics/Tracking.h"
#include "app/Transition.h"
#include "core/data/UserData.h"
#include "engine/ui/RectTransform.h"
#include "engine/world/Find.h"
#include "engine/world/GameObject.h"
#include "engine/world/SceneManager.h"
#include "overlay/NoticeText.h"
#include "ui/ads/TestAds.h"

namespace {

using namespace mediation_test;
using vyn::TestAds;
using vyn::UserData;
using vyn::api::ads::AdmobMediation;
using vyn::api::ads::AdsManager;
using vyn::api::analytics::Tracking;

// Builds the notice from code, so the tests need no prefab asset. The root gets a RectTransform
// and a NoticeText component, which Notice() and NoticeIsError() read back later.
engine::TemplateRef NoticeTemplate() {
    return std::make_shared<engine::Template>(
        "NoticeText", [](engine::GameObject& root) { root.AddComponent<NoticeText>(); },
        engine::RectTransform::Make);
}

// The ad manager started on AdMob with interstitials (and MAX without units), and a TestAds
// component with its three native views and its MREC area, all hidden.
class TestAdsWorld : public MediationWorld {
protected:
    // The order matters: the template, the network assets and the event recording must be in place
    // before the ad manager is first asked for, because the networks start from those assets
    // during the pumping that follows.
    TestAdsWorld() {
        engine::Resources::RegisterTemplate("NoticeText/NoticeText", NoticeTemplate());
        nlohmann::json admob = AdmobAsset();
        UseAdmobInter(admob);
        UseAdmobReward(admob);
        UseAssets(admob, MaxAsset());
        RecordEvents();
        AdsManager::Instance();
        Pump(6);  // the wait for the remote rules, then the networks start
        testAds = engine::GameObject::Create("TestAds")->AddComponent<TestAds>();
        // Each pair holds the address of a TestAds field and the name of the object to put in it,
        // so writing through view fills the field itself. The views start inactive, which the
        // toggle test relies on for its first step.
        for (auto [view, name] : {std::pair{&testAds->nativeUI, "NativeAdView_UI"},
                                  std::pair{&testAds->nativeRawImage, "NativeAdView_RawImage"},
                                  std::pair{&testAds->native3D, "NativeAdView_3D"}}) {
            engine::GameObject* object = engine::GameObject::Create(name);
            object->SetActive(false);
            *view = object;
        }
        // Only the container is handed to TestAds; the area is reached as its parent. Creating the
        // container without that parent would leave the MREC operations nothing to show or hide.
        mrecArea = engine::GameObject::Create<engine::RectTransform>("MRecArea");
        engine::GameObject* container =
            engine::GameObject::Create<engine::RectTransform>("MRecContainer", &mrecArea->transform());
        testAds->mrecContainer = static_cast<engine::RectTransform*>(&container->transform());
        mrecArea->SetActive(false);
    }

    // Fills the next interstitial load of the simulated Mobile Ads SDK, or lets none fill.
    void SetInterstitialFill(bool fill) {
        // The settings are read, changed and written back whole, so the simulator's other settings
        // keep their values. Load errors are switched off so that the fill rate alone decides: 1
        // fills each request, 0 fills none. Callers pump afterwards to give a load time to finish.
        platform::sim::MobileAdsSimSettings settings = gma_->settings();
        settings.ads.fillRate = fill ? 1 : 0;
        settings.ads.loadErrorRate = 0;
        gma_->SetSettings(settings);
    }

    // The level's own tracking events (tutorial, progression, and the start and end of the level)
    // from position `from` of the run's list on.
    static std::vector<std::string> LevelLines(size_t from) {
        // The kinds match by prefix, because their names carry a suffix such as win_level_4 or
        // progression_fail:Level. The level names must match exactly. Everything else, such as ad
        // events sent in between, is dropped, and the order of sending is kept, so callers can
        // compare the whole sequence.
        std::vector<std::string> names;
        for (const std::string& name : testing_support::SentNames(from)) {
            bool wanted = false;
            for (std::string_view kind : {"tutorial_", "progression_", "win_level_", "lose_level_"})
                wanted = wanted || name.starts_with(kind);
            for (std::string_view level : {"level_start", "vyn_start_level", "vyn_end_level", "level_passed",
                                           "level_failed", "level_end"})
                wanted = wanted || name == level;
            if (wanted) names.push_back(name);
        }
        return names;
    }
    // Gives an empty string when no notice has been raised yet, so a test can compare the text
    // without first checking that one exists.
    static std::string Notice() {
        NoticeText* notice = NoticeText::Instance();
        return notice && notice->noticeText ? notice->noticeText->text() : std::string();
    }
    // Tells an error notice from a plain one by its opaque red outline. Unlike Notice(), it
    // expects a notice to exist, so call it after an operation that raises one.
    static bool NoticeIsError() {
        return NoticeText::Instance()->noticeText->outlineColor() == engine::Color{1, 0, 0, 1};
    }

    TestAds* testAds = nullptr;
    engine::GameObject* mrecArea = nullptr;
};

using LevelFlow = TestAdsWorld;

// Each start ends the level the one before it left running (its end events are not counted here).
TEST_F(LevelFlow, StartLevelSendsTheTutorialAndProgressionStartsOnlyUpToLevelOne) {
    // The order in these lists is part of the check: the tutorial and progression starts come
    // before the level's own start events.
    const std::vector<std::string> withTutorial = {"tutorial_start", "progression_start:FTUE_Tut",
                                                   "progression_start:Level", "level_start",
                                                   "vyn_start_level"};
    const std::vector<std::string> withoutTutorial = {"level_start", "vyn_start_level"};
    // The values sit on both sides of the limit: 0 and 1 expect the five events of withTutorial, 2
    // and 7 just the two of withoutTutorial.
    for (const int level : {0, 1, 2, 7}) {
        SCOPED_TRACE(level);
        Tracking::SetCurrentLevel(level);
        // Remembers how long the list of sent events is, so that the comparison below leaves out
        // what earlier rounds of the loop sent.
        const size_t from = testing_support::SentList().size();
        testAds->StartLevel();
        EXPECT_EQ(
            testing_support::SentNames(from, {"tutorial_", "progression_", "level_start", "vyn_start_level"}),
            level <= 1 ? withTutorial : withoutTutorial);
        const std::string text = std::to_string(level);
        // The same level travels in two forms: a number in level_start and text in
        // vyn_start_level. The tutorial and progression events carry it as text as well, so a
        // change of type would break these checks even with the right value.
        EXPECT_EQ(testing_support::SentNumber(*testing_support::LastSent("level_start"), "level"), level);
        EXPECT_EQ(testing_support::SentText(*testing_support::LastSent("vyn_start_level"), "id"), text);
        if (level <= 1) {
            EXPECT_EQ(testing_support::SentText(*testing_support::LastSent("tutorial_start"), "tut_id"),
                      text);
            EXPECT_EQ(
                testing_support::SentText(*testing_support::LastSent("progression_start:Level"), "stage"),
                text);
        }
        EXPECT_EQ(Notice(), "Start Level " + text);
        EXPECT_FALSE(NoticeIsError());
    }
}

// Follows a win through a displayed interstitial. The level rise and the notice hang on the ad's
// closing, so the state is checked twice: once while the ad is up and once after it has closed.
TEST_F(LevelFlow, LevelWinRaisesTheLevelOnlyOnceTheLevelEndInterstitialHasClosed) {
    UserData::SetLevel(1);
    SetInterstitialFill(true);
    Pump(3);
    // Without a loaded interstitial LevelWin would raise the level at once, and the checks made
    // before the close would fail for the wrong reason.
    ASSERT_TRUE(AdmobMediation::Instance()->HasInterstitial());
    testAds->StartLevel();
    // Taken after StartLevel, so the start events stay out of the sequence compared at the end.
    const size_t from = testing_support::SentList().size();

    testAds->LevelWin();
    Pump(1);
    EXPECT_EQ(Seen("admob onInterDisplayed admob"), 1);
    EXPECT_EQ(UserData::CurrentLevel(), 1) << "not while the interstitial is on screen";
    EXPECT_NE(Notice(), "Win Level 1");

    // The simulated ad stays up until its close button is pressed; the pump after it lets the
    // closing reach the level's callback.
    ASSERT_TRUE(gma_->PressCardClose());
    Pump(1);
    EXPECT_EQ(Seen("admob onAdPaid Inter test_end_level"), 1);
    EXPECT_EQ(UserData::CurrentLevel(), 2);
    EXPECT_EQ(Notice(), "Win Level 1") << "the level before the increase";
    // Level 1 still counts as a tutorial level, so its completion events come first, followed by
    // the win and the level-end events. They name level 1 although the user is now on level 2.
    EXPECT_EQ(LevelLines(from),
              (std::vector<std::string>{"tutorial_completed", "progression_complete:FTUE_Tut",
                                        "progression_complete:Level", "win_level_1", "vyn_end_level",
                                        "level_passed", "level_end"}));
    EXPECT_EQ(testing_support::SentText(*testing_support::LastSent("level_end"), "status"), "win");
}

TEST_F(LevelFlow, LevelWinWithoutAnInterstitialRaisesTheLevelAtOnceAndKeepsTheTrackedLevel) {
    SetInterstitialFill(false);
    Pump(3);
    ASSERT_FALSE(AdmobMediation::Instance()->HasInterstitial());
    // The user's level and the tracked level are stored apart, so both are set to 4. The win
    // raises just the first: CurrentLevel() of UserData becomes 5 while Tracking stays at 4, and
    // the end events still report 4.
    UserData::SetLevel(4);
    Tracking::SetCurrentLevel(4);
    testAds->StartLevel();
    const size_t from = testing_support::SentList().size();

    // Nothing is pumped between this call and the checks: with no interstitial to wait for, the
    // level, the notice and the events must all be done when LevelWin returns.
    testAds->LevelWin();
    EXPECT_EQ(UserData::CurrentLevel(), 5);
    EXPECT_EQ(Tracking::CurrentLevel(), 4);
    EXPECT_EQ(Notice(), "Win Level 4");
    EXPECT_EQ(LevelLines(from),
              (std::vector<std::string>{"win_level_4", "vyn_end_level", "level_passed", "level_end"}));
    EXPECT_EQ(testing_support::SentNumber(*testing_support::LastSent("level_end"), "level"), 4);
    EXPECT_EQ(Seen("admob onInterDisplayed admob"), 0);
}

// A loss takes the same route through the level-end interstitial as a win, but the user stays on
// level 1 after the close.
TEST_F(LevelFlow, LevelLoseShowsTheLevelEndInterstitialAndKeepsTheLevel) {
    UserData::SetLevel(1);
    SetInterstitialFill(true);
    Pump(3);
    testAds->StartLevel();
    const size_t from = testing_support::SentList().size();

    testAds->LevelLose();
    Pump(1);
    EXPECT_EQ(Seen("admob onInterDisplayed admob"), 1);
    ASSERT_TRUE(gma_->PressCardClose());
    Pump(1);
    EXPECT_EQ(Seen("admob onAdPaid Inter test_end_level"), 1);
    EXPECT_EQ(UserData::CurrentLevel(), 1);
    // Losing level 1 still completes the tutorial and its FTUE_Tut progression; only the Level
    // progression is reported as failed.
    EXPECT_EQ(LevelLines(from),
              (std::vector<std::string>{"tutorial_completed", "progression_complete:FTUE_Tut",
                                        "progression_fail:Level", "lose_level_1", "vyn_end_level",
                                        "level_failed", "level_end"}));
    EXPECT_EQ(testing_support::SentText(*testing_support::LastSent("level_end"), "status"), "lose");
}

using FullScreen = TestAdsWorld;

TEST_F(FullScreen, TheClosingAndRewardLinesGoToTheEngineLogWhateverTheLogSwitch) {
    SetInterstitialFill(true);
    Pump(3);
    // Switched off after the networks have started and before the first operation, so each line
    // counted below was written in spite of the switch.
    vyn::VynConfig::SetLogEnable(false);

    testAds->ShowInterstitial();
    Pump(1);
    EXPECT_EQ(log_.Count("[Test Ad] Interstitial completed."), 0) << "not before the close";
    ASSERT_TRUE(gma_->PressCardClose());
    Pump(1);
    EXPECT_EQ(Seen("admob onAdPaid Inter test"), 1);
    EXPECT_EQ(Logged("[Test Ad] Interstitial completed.", engine::LogType::Log), 1);

    // The rewarded ad was loaded by the pumping above. Asserting it here keeps a failed load from
    // looking like a missing reward line.
    ASSERT_TRUE(AdmobMediation::Instance()->HasRewardVideo());
    testAds->ShowRewardVideo();
    Pump(6);  // the countdown runs out: the reward is earned
    EXPECT_EQ(log_.Count("[Test Ad] RewardVideoAd close."), 0) << "not before the close";
    ASSERT_TRUE(gma_->PressCardClose());
    Pump(1);
    // Earning and closing are logged apart. The reward is earned when the countdown ends, and the
    // close line must wait for the press, so both are counted once the ad is gone.
    EXPECT_EQ(Logged("[Test Ad] RewardVideoAd earned reward.", engine::LogType::Log), 1);
    EXPECT_EQ(Logged("[Test Ad] RewardVideoAd close.", engine::LogType::Log), 1);

    // No network serves rewarded interstitials here: closed at once, with the notice.
    testAds->ShowRewardInterstitial();
    EXPECT_EQ(Logged("[Test Ad] RewardInterstitialAd close.", engine::LogType::Log), 1);
    EXPECT_EQ(log_.Count("[Test Ad] RewardInterstitialAd earned reward."), 0);
    EXPECT_EQ(Notice(), "AD NOT AVAILABLE!");

    // No pump follows: with no app-open ad to wait for, the close line has to be logged before the
    // call returns.
    testAds->ShowAOA();
    EXPECT_EQ(Logged("[Test Ad] AOA close.", engine::LogType::Log), 1);
}

TEST_F(FullScreen, AnAdapterOperationBeforeItsNetworkStartedCreatesNoAdapter) {
    // The fixture has already started the networks, so the test begins a new run and does not ask
    // for the ad manager in it. The template and the TestAds component must then be made again;
    // the fixture's testAds belongs to the run that ended.
    Restart();
    engine::Resources::RegisterTemplate("NoticeText/NoticeText", NoticeTemplate());
    auto* fresh = engine::GameObject::Create("TestAds")->AddComponent<TestAds>();
    fresh->ShowInterstitialAdmob();
    fresh->ShowBannerMax();
    // Both operations must refuse with an error in the log rather than bring an adapter to life
    // themselves. The refused interstitial does not report completion either, as the last check
    // shows.
    EXPECT_FALSE(AdmobMediation::Initialized());
    EXPECT_FALSE(vyn::api::ads::MaxMediation::Initialized());
    EXPECT_EQ(Logged("[Test Ad] The AdMob network has not started.", engine::LogType::Error), 1);
    EXPECT_EQ(Logged("[Test Ad] The MAX network has not started.", engine::LogType::Error), 1);
    EXPECT_EQ(log_.Count("[Test Ad] Interstitial completed."), 0);
}

using Screen = TestAdsWorld;
// An operation of the screen, as a button runs it.
using Operation = std::function<void(TestAds&)>;

TEST_F(Screen, EveryIronSourceOperationSaysToTurnItOnAsAnError) {
    const std::vector<Operation> operations = {
        [](TestAds& t) { t.ShowBannerIS(); },       [](TestAds& t) { t.DestroyBannerIS(); },
        [](TestAds& t) { t.ShowMRecIS(); },         [](TestAds& t) { t.DestroyMRecIS(); },
        [](TestAds& t) { t.ShowInterstitialIS(); }, [](TestAds& t) { t.ShowRewardVideoIS(); },
    };
    for (const Operation& operation : operations) {
        // Puts up a plain notice first, so the text and the red outline checked afterwards must
        // come from this operation and not be left over from the one before.
        testAds->OnClickBottomButton();
        ASSERT_FALSE(NoticeIsError());
        operation(*testAds);
        EXPECT_EQ(Notice(), "Turn on IS first!");
        EXPECT_TRUE(NoticeIsError());
    }
    EXPECT_EQ(Notice(), "Turn on IS first!");
    // After an error the plain notice must return with its own text; the assertion at the top of
    // the loop also shows the outline losing its red from the second round on.
    testAds->OnClickBottomButton();
    EXPECT_EQ(Notice(), "Just use for checking whether banner ad overlap UI");
}

TEST_F(Screen, ANativeToggleFlipsItsViewAndHidesTheOthers) {
    struct Step {
        Operation press;
        bool ui, rawImage, threeD;  // shown afterwards
    };
    // The steps run on one component, and each starts from the views the previous step left. The
    // first three open, close and reopen the UI view; the fourth then opens the raw image view and
    // must close the UI view in the same press. The last shows that ShowAdmobNativeBanner leaves
    // the open raw image view alone. Reordering the rows changes the expected values.
    const std::vector<Step> steps = {
        {[](TestAds& t) { t.ShowNative_UI(); }, true, false, false},
        {[](TestAds& t) { t.ShowNative_UI(); }, false, false, false},
        {[](TestAds& t) { t.ShowNative_UI(); }, true, false, false},
        {[](TestAds& t) { t.ShowNative_RawImage(); }, false, true, false},
        {[](TestAds& t) { t.ShowNative_3D(); }, false, false, true},
        {[](TestAds& t) { t.ShowNative_3D(); }, false, false, false},
        {[](TestAds& t) { t.ShowNative_RawImage(); }, false, true, false},
        {[](TestAds& t) { t.ShowAdmobNativeBanner(); }, false, true, false},
    };
    for (size_t i = 0; i < steps.size(); ++i) {
        SCOPED_TRACE(i);
        steps[i].press(*testAds);
        EXPECT_EQ(testAds->nativeUI->activeSelf(), steps[i].ui);
        EXPECT_EQ(testAds->nativeRawImage->activeSelf(), steps[i].rawImage);
        EXPECT_EQ(testAds->native3D->activeSelf(), steps[i].threeD);
    }
}

TEST_F(Screen, TheMRecAreaShowsFromShowToDestroyAndHideLeavesIt) {
    struct Step {
        Operation press;
        bool areaShown;
    };
    // Each Show row is followed by its own network's Destroy row, so the area is hidden again
    // before the next network shows it. HideMRec is the exception: it leaves the area shown, and
    // only DestroyMRec takes it away.
    const std::vector<Step> steps = {
        {[](TestAds& t) { t.ShowMRec(); }, true},          {[](TestAds& t) { t.HideMRec(); }, true},
        {[](TestAds& t) { t.DestroyMRec(); }, false},      {[](TestAds& t) { t.ShowMRecAdmob(); }, true},
        {[](TestAds& t) { t.DestroyMRecAdmob(); }, false}, {[](TestAds& t) { t.ShowMRecMax(); }, true},
        {[](TestAds& t) { t.DestroyMRecMax(); }, false},
    };
    for (size_t i = 0; i < steps.size(); ++i) {
        SCOPED_TRACE(i);
        steps[i].press(*testAds);
        Pump();
        EXPECT_EQ(mrecArea->activeSelf(), steps[i].areaShown);
    }
}

TEST_F(Screen, TestCoreWithoutTheSceneLogsAnErrorAndRaisesNoCover) {
    // The cover's template is registered so that the cover could be raised. Its absence below then
    // comes from TestCore refusing the missing scene, not from a missing template.
    engine::Resources::RegisterTemplate("Transition/Transition", vyn::Transition::DefaultTemplate());
    testAds->TestCore();
    Pump(1);
    EXPECT_EQ(Logged("[Test Ad] No scene named TestCore is registered.", engine::LogType::Error), 1);
    // Either no cover was created or one exists without showing; both are accepted, as neither
    // blocks the screen.
    const vyn::Transition* cover = engine::FindObjectOfType<vyn::Transition>();
    EXPECT_TRUE(cover == nullptr || !cover->IsShowing()) << "the cover would never lift";
}

TEST_F(Screen, TestCoreLoadsTheRegisteredSceneBehindTheCover) {
    engine::Resources::RegisterTemplate("Transition/Transition", vyn::Transition::DefaultTemplate());
    bool built = false;
    // The builder writes to a local variable by reference, so the scene has to be built before the
    // test returns; the pumping below sees to that. The name is what TestCore looks for.
    engine::SceneManager::Current().Register(5, "TestCore", [&built] { built = true; });
    testAds->TestCore();
    Pump(2);
    EXPECT_TRUE(built);
    EXPECT_EQ(engine::SceneManager::Current().activeScene().name(), "TestCore");
}

}  // namespace
