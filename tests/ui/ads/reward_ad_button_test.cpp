// The rewarded-video button on a real ad manager with the simulated Mobile Ads SDK: on while a
// rewarded video is ready, off with its cover and without its arrow otherwise, switched on by the
// manager's rewarded-video-available event, and a switch asked for while hidden is lost.
#include <gtest/gtest.h>

#include <ostream>

#include "AdScreenWorld.h"
#include "core/VynConfig.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "ui/ads/RewardAdButton.h"

namespace {

using namespace ad_screen_test;
using namespace mediation_test;
using vyn::RewardAdButton;

// The button's state as a player sees it.
struct Look {
    // The cover and arrow flags are the objects' own active flags, so a look means the same
    // whether or not the screen around them is showing.
    bool interactable, maskShown, arrowShown;
    // Compares all three fields, so one expectation covers the whole state of the button.
    bool operator==(const Look&) const = default;
    // GoogleTest finds this by argument-dependent lookup and prints the named fields when a
    // comparison fails, instead of raw bytes.
    friend void PrintTo(const Look& look, std::ostream* out) {
        *out << "{interactable=" << look.interactable << ", cover=" << look.maskShown
             << ", arrow=" << look.arrowShown << "}";
    }
};
constexpr Look kOn{true, false, true};
constexpr Look kOff{false, true, false};
// The state after a switch-on that follows a switch-off: the cover goes away, but the arrow
// doesn't come back.
constexpr Look kOnWithoutArrow{true, false, false};

// The tests differ mainly in the order of creating the manager, making the button and pumping the
// seconds in which a video loads.
class RewardButton : public AdScreenWorld {
protected:
    // The AdMob rewarded video, its manager created (its networks start within the next seconds).
    AdsManager& CreateAds(bool fill = true) {
        // A fill rate of 0 leaves every ad request unfilled. It is set before the manager exists,
        // so that no request can go out under the old rate.
        if (!fill) {
            platform::sim::MobileAdsSimSettings gma = gma_->settings();
            gma.ads.fillRate = 0;
            gma_->SetSettings(gma);
        }
        nlohmann::json admob = AdmobAsset();
        UseAdmobReward(admob);
        UseAssets(admob, MaxAsset());
        // The assets must be in place before this call, because asking for the instance is what
        // creates the manager.
        return *AdsManager::Instance();
    }
    // A button on a screen, with its cover and arrow, started on the next frame. The game's own
    // click handler counts the presses.
    RewardAdButton* Make(bool autoTurnOffAtFirst = true) {
        // The screen is switched on last, so the button, though already active itself, starts only
        // once its cover, arrow and flag are set.
        screen = Element("Screen");
        engine::GameObject* object = Element("RewardButton", &screen->transform());
        object->AddComponent<engine::Image>();
        auto* engineButton = object->AddComponent<engine::Button>();
        engineButton->onClick().Subscribe([this] { ++gamePresses; }).Release();
        // The cover is a sibling of the button and not its child, and it starts hidden. If the
        // button's start doesn't turn the button off, it stays that way.
        engine::GameObject* mask = Element("DisableMask", &screen->transform());
        mask->AddComponent<engine::Image>();
        engine::GameObject* arrow = Element("Arrow", &object->transform());
        arrow->SetActive(true);
        auto* reward = object->AddComponent<RewardAdButton>();
        reward->disableMask = mask->AddComponent<engine::Button>();
        reward->arrowImg = arrow->AddComponent<engine::Image>();
        reward->autoTurnOffAtFirst = autoTurnOffAtFirst;
        object->SetActive(true);
        screen->SetActive(true);
        Step();
        return reward;
    }
    static Look LookOf(RewardAdButton* reward) {
        return {reward->button->interactable(), reward->disableMask->gameObject().activeSelf(),
                reward->arrowImg->gameObject().activeSelf()};
    }
    engine::GameObject* screen = nullptr;
    int gamePresses = 0;
};

TEST_F(RewardButton, StartedWithARewardedVideoLoadedItIsOnWithItsArrow) {
    CreateAds();
    // Pumped before the button is made, so the video is ready at its start and the arrow is never
    // hidden.
    Pump(9);
    ASSERT_TRUE(AdsManager::Instance()->HasRewardVideo());
    RewardAdButton* reward = Make();
    EXPECT_EQ(LookOf(reward), kOn);
}

TEST_F(RewardButton, StartedBeforeAnyRewardedVideoItIsOffUntilOneLoadsAndTheArrowStaysHidden) {
    CreateAds();
    // Made before the seconds are pumped, so the start finds no video and the later load reaches
    // the button through the manager's event.
    RewardAdButton* reward = Make();
    EXPECT_EQ(LookOf(reward), kOff);
    Pump(9);
    ASSERT_TRUE(AdsManager::Instance()->HasRewardVideo());
    EXPECT_EQ(LookOf(reward), kOnWithoutArrow);
}

// With the flag off, the start leaves the button on although nothing can load. The press finds
// that out: it switches the button off, and the game's own handler still counts 1.
TEST_F(RewardButton, WithoutTurningOffAtFirstTheFirstPressWithNoVideoTurnsItOffAndTheGameStillHearsIt) {
    CreateAds(false);
    Pump(9);
    RewardAdButton* reward = Make(false);
    EXPECT_EQ(LookOf(reward), kOn) << "pressable at start";
    reward->button->Click();
    EXPECT_EQ(gamePresses, 1);
    EXPECT_EQ(LookOf(reward), kOff);
}

TEST_F(RewardButton, AVideoReadyWhileTheScreenIsHiddenLeavesItOffWhenTheScreenShowsAgain) {
    CreateAds();
    RewardAdButton* reward = Make();
    // Hidden before the video loads, so the event arrives while the button can't take the switch.
    // Showing the screen again doesn't check for a video, so the button stays off.
    screen->SetActive(false);
    Pump(9);
    ASSERT_TRUE(AdsManager::Instance()->HasRewardVideo());
    screen->SetActive(true);
    EXPECT_EQ(LookOf(reward), kOff);
    reward->SetEnable(true);
    EXPECT_EQ(LookOf(reward), kOnWithoutArrow) << "a screen can still force it";
}

TEST_F(RewardButton, APressOnTheCoverShowsThePlainNotAvailableNotice) {
    CreateAds(false);
    RewardAdButton* reward = Make();
    ASSERT_EQ(LookOf(reward), kOff);
    // The cover takes the press in place of the button, which is why the game's counter must still
    // be 0 at the end.
    reward->disableMask->Click();
    NoticeText* notice = NoticeText::Instance();
    ASSERT_TRUE(notice && notice->noticeText);
    EXPECT_EQ(notice->noticeText->text(), "AD NOT AVAILABLE!");
    EXPECT_TRUE(notice->noticeText->gameObject().activeSelf());
    EXPECT_EQ(notice->noticeText->outlineColor(), (engine::Color{0, 0, 0, 1})) << "not the error outline";
    EXPECT_EQ(gamePresses, 0);
}

TEST_F(RewardButton, WithoutTheAdManagerItSaysSoAlwaysAndNeverHearsOfLaterVideos) {
    // Logging is switched off to prove that the message is written regardless of that setting.
    vyn::VynConfig::SetLogEnable(false);
    // No manager has been created at this point, so the start has nothing to ask for a video or to
    // subscribe to.
    RewardAdButton* reward = Make();
    EXPECT_EQ(Logged("Ads is not initialize. You should preload ads first.", engine::LogType::Log), 1);
    EXPECT_EQ(LookOf(reward), kOff);
    reward->SetEnable(true);
    reward->button->Click();
    EXPECT_EQ(LookOf(reward), kOnWithoutArrow) << "a press without the manager changes nothing";
    // Switched off by hand so that a subscription, if there were one, would show: the video
    // loading below would turn the button on.
    reward->SetEnable(false);

    CreateAds();
    Pump(9);
    ASSERT_TRUE(AdsManager::Instance()->HasRewardVideo());
    EXPECT_EQ(LookOf(reward), kOff) << "it never subscribed";
}

}  // namespace
