// The home screen's browsing and mode cards, the settings popup, and the flows behind a rewarded
// advertisement that never gets ready here (locked items, locked modes, the mode switch).
#include <ostream>

#include <gtest/gtest.h>

#include "SentEvents.h"
#include "ads/AdsManager.h"
#include "analytics/Tracking.h"
#include "core/data/UserData.h"
#include "engine/resources/PlayerPrefs.h"
#include "game/GameData.h"
#include "overlay/NoticeText.h"
#include "play_scene.h"
#include "ui/SettingPopup.h"

using namespace play_scene;
using vyn::tonkle::GameMode;
using vyn::tonkle::HomeUI;
using vyn::tonkle::UIModeItem;
using vyn::ui::SettingPopup;

namespace {

// Whether a rewarded video was asked for at `placement` in this run.
bool RewardVideoAskedFor(std::string_view placement) {
    // Judged by the tracking event alone, so it is true for a request that found no advertisement
    // as well.
    return testing_support::SentCount("ad_reward_eligible", {{"placement", placement}}) > 0;
}

class Screens : public PlayScene {
protected:
    // The lookups include inactive objects, because the home screen is hidden during play and the
    // popup while it is closed. They search again on each call, so they stay usable after a scene
    // reload.
    HomeUI& home() { return *vyn::FindObjectOfTypeIncludingInactive<HomeUI>(); }
    SettingPopup& settings() { return *vyn::FindObjectOfTypeIncludingInactive<SettingPopup>(); }
    UIModeItem& card(int index) { return *home().modeList.at(static_cast<size_t>(index)); }

    void TapButton(const vyn::ButtonEffect& button) { Tap(CentreOf(button.transform())); }
    void TapButton(const engine::Button& button) { Tap(CentreOf(button.transform())); }

    void OpenSettings() {
        TapButton(*home().settingBtn);
        Advance(0.5);  // the popup's show animation
        // A failed assert leaves this helper only; the calling test goes on.
        ASSERT_TRUE(settings().gameObject().activeInHierarchy());
    }

    // The notice shown by the ad manager when no advertisement is ready, read right after the tap.
    static bool NoticeShown(const std::string& message) {
        // Each link is checked before the next is used, so a notice that does not exist yet counts
        // as not shown.
        NoticeText* notice = NoticeText::Instance();
        return notice && notice->noticeText && notice->noticeText->gameObject().activeInHierarchy() &&
               notice->noticeText->text() == message;
    }
};

// ---- Settings popup

struct Switch {
    const char* name;
    // A pointer to the popup's member, so that one test body can reach the toggle of whichever
    // switch it runs for.
    engine::Ref<vyn::ToggleEffect> SettingPopup::*toggle;
    // The PlayerPrefs key under which the switch is stored as 1 or 0.
    const char* key;
    bool (vyn::SFX::*read)() const;
};

// GoogleTest finds this by argument lookup and prints the name in failure messages in place of the
// raw bytes of the struct.
void PrintTo(const Switch& sw, std::ostream* out) {
    *out << sw.name;
}

// Serves both as the list of test parameters and as the list of other switches that must stay
// untouched.
const Switch kSwitches[] = {
    {"Music", &SettingPopup::btnMusic, "MusicEnable", &vyn::SFX::MusicEnable},
    {"Sound", &SettingPopup::btnSound, "SoundEnable", &vyn::SFX::SoundEnable},
    {"Vibrate", &SettingPopup::btnVibrate, "VibrateEnable", &vyn::SFX::VibrateEnable},
};

class SettingSwitch : public Screens, public ::testing::WithParamInterface<Switch> {};

TEST_P(SettingSwitch, EachTapFlipsTheStoredSwitchAndTheToggleAndTheOthersStay) {
    const Switch& sw = GetParam();
    OpenSettings();
    vyn::ToggleEffect& toggle = *(settings().*sw.toggle);
    vyn::SFX& sfx = *vyn::SFX::Instance();
    ASSERT_TRUE(toggle.State()) << "every switch is on in a new run";
    // The first tap turns the switch off and the second turns it on again, so both directions are
    // covered.
    for (bool expected : {false, true}) {
        TapButton(toggle);
        // The default of -1 tells a key that was never written from a stored 0.
        EXPECT_EQ(engine::PlayerPrefs::GetInt(sw.key, -1), expected ? 1 : 0);
        EXPECT_EQ((sfx.*sw.read)(), expected);
        EXPECT_EQ(toggle.State(), expected);
        for (const Switch& other : kSwitches) {
            // The member pointer identifies the row, so the switch under test is left out of the
            // comparison.
            if (other.toggle == sw.toggle) continue;
            EXPECT_TRUE((settings().*other.toggle)->State()) << other.key << " after a tap on " << sw.key;
            EXPECT_TRUE((sfx.*other.read)()) << other.key;
        }
    }
}

TEST_P(SettingSwitch, TheToggleShowsTheStoredSwitchEachTimeThePopupOpens) {
    const Switch& sw = GetParam();
    // Written straight to the store before the popup has been opened, so the toggle can know of it
    // only by reading the store.
    engine::PlayerPrefs::SetInt(sw.key, 0);
    OpenSettings();
    EXPECT_FALSE((settings().*sw.toggle)->State()) << "read on the first opening";
    TapButton(*settings().bntClose);
    Advance(0.5);
    ASSERT_FALSE(settings().gameObject().activeInHierarchy()) << "the close button hides the popup";
    // Changed while the popup is hidden; a toggle that kept its state from the first opening would
    // still show off.
    engine::PlayerPrefs::SetInt(sw.key, 1);
    OpenSettings();
    EXPECT_TRUE((settings().*sw.toggle)->State()) << "read again when shown again";
}

INSTANTIATE_TEST_SUITE_P(Switches, SettingSwitch, ::testing::ValuesIn(kSwitches),
                         [](const ::testing::TestParamInfo<Switch>& info) {
                             // The name becomes the end of the test's name, as in
                             // Switches/SettingSwitch.<test>/Music, and so may hold only letters,
                             // digits and underscores.
                             return std::string(info.param.name);
                         });

TEST_F(Screens, TheMusicSwitchPausesAndResumesTheMusicAtOnce) {
    engine::AudioSource* music = vyn::SFX::Instance()->audioSourceBMG.get();
    ASSERT_NE(music, nullptr);
    ASSERT_TRUE(music->isPlaying()) << "the menu music plays on the home screen";
    OpenSettings();
    TapButton(*settings().btnMusic);
    // No time is advanced between the tap and this check, so a pause that came later would fail.
    EXPECT_FALSE(music->isPlaying());
    TapButton(*settings().btnMusic);
    EXPECT_TRUE(music->isPlaying());
}

// ---- Home screen

TEST_F(Screens, BrowsingShowsOneCardAtATimeAndTheButtonsStopAtBothEnds) {
    ASSERT_EQ(home().modeList.size(), 2u);
    // Inside this test the name hides the fixture's Step(), so frames pass here through the taps
    // alone.
    struct Step {
        const char* tap;  // none: the state at start
        int shown;
        const char* name;
        bool locked;
    };
    // The list taps "pre" on the first card and "next" on the last one, where the shown card has
    // to stay the same.
    const Step steps[] = {
        {nullptr, 0, "Normal", false}, {"pre", 0, "Normal", false}, {"next", 1, "Scary", true},
        {"next", 1, "Scary", true},    {"pre", 0, "Normal", false},
    };
    for (const Step& step : steps) {
        const std::string where = step.tap ? std::string("after a tap on ") + step.tap : "at start";
        if (step.tap) TapButton(std::string(step.tap) == "pre" ? *home().preBtn : *home().nextBtn);
        EXPECT_EQ(home().selectedModeIdx, step.shown) << where;
        for (int i = 0; i < 2; ++i)
            EXPECT_EQ(card(i).gameObject().activeSelf(), i == step.shown) << "card " << i << " " << where;
        UIModeItem& shown = card(step.shown);
        EXPECT_EQ(shown.nameText->text(), step.name) << where;
        // A card shows one of its two buttons: play for an open mode, the advertisement button for
        // a locked one.
        EXPECT_EQ(shown.playButton->gameObject().activeSelf(), !step.locked) << where;
        EXPECT_EQ(shown.adsButton->gameObject().activeSelf(), step.locked) << where;
        // With two cards "pre" works from index 1 on and "next" only at index 0, so one of them is
        // disabled at each end.
        EXPECT_EQ(home().preBtn->Interactable(), step.shown > 0) << where;
        EXPECT_EQ(home().nextBtn->Interactable(), step.shown < 1) << where;
    }
}

TEST_F(Screens, EachCardHoldsOneAvatarOfItsModeAfterTheHomeScreenIsBuiltAgain) {
    // A reference to the shared game data, so the avatars set here are the ones the next home
    // screen is built from.
    std::vector<vyn::tonkle::ModeInfo>& modes = vyn::GameData::Instance()->ModeData->data;
    for (vyn::tonkle::ModeInfo& mode : modes) {
        // The mode's id is part of the name, so an avatar that ended up on the wrong card is told
        // from the right one.
        const std::string name = "Avatar_" + mode.Id();
        mode.avatarPrefab = std::make_shared<engine::Template>(
            name, [](engine::GameObject&) {}, engine::RectTransform::Make);
    }
    for (int load = 0; load < 2; ++load) {  // the second home screen reuses the pooled cards
        engine::SceneManager::Current().LoadScene(vyn::tonkle::kPlaySceneIndex);
        Step(3);
        ASSERT_EQ(home().modeList.size(), modes.size());
        for (size_t i = 0; i < modes.size(); ++i) {
            const auto& avatars = card(static_cast<int>(i)).avatarImg->transform().children();
            // An avatar left on a reused card from the first load would make two children here.
            ASSERT_EQ(avatars.size(), 1u) << "card " << i << " load " << load;
            EXPECT_EQ(avatars.front()->gameObject().name(), "Avatar_" + modes[i].Id()) << "card " << i;
        }
    }
}

TEST_F(Screens, TheAdsButtonOfALockedModeShowsTheNoticeAndStartsNothing) {
    // Only the selected card is active, so the locked mode has to be browsed to before its button
    // can be tapped.
    TapButton(*home().nextBtn);
    UIModeItem& scary = card(1);
    ASSERT_TRUE(scary.adsButton->gameObject().activeInHierarchy());
    TapButton(*scary.adsButton);
    EXPECT_TRUE(NoticeShown("AD NOT AVAILABLE!"));
    EXPECT_TRUE(RewardVideoAskedFor("play_mode_Mode_2_Scary"));
    // The notice is read before this wait, which then gives a wrongly started mode time to show
    // itself.
    Advance(2);
    EXPECT_FALSE(GameCtrl::IsPlaying);
    EXPECT_TRUE(Icons().empty()) << "no mode started";
    EXPECT_TRUE(home().gameObject().activeInHierarchy());
    EXPECT_TRUE(scary.data->IsLocked());
    EXPECT_FALSE(vyn::UserData::IsOwned("Mode_2_Scary"));
    EXPECT_TRUE(scary.adsButton->gameObject().activeInHierarchy())
        << "the card still asks for the advertisement";
}

// ---- In-game mode switch

TEST_F(Screens, TheModeSwitchWithoutAnAdvertisementKeepsTheModeAndTheMix) {
    StartMode1();
    DragOnto("a4", 0);
    // A count of 1 is needed first, or the reset to 0 checked below could not be seen.
    ASSERT_EQ(game().selectIconCountingForAd, 1);
    vyn::ButtonEffect& switchMode = *game().switchModeBtn;
    ASSERT_TRUE(switchMode.gameObject().activeInHierarchy());
    // The button carries the name of the mode it leads to, which is the one not being played.
    ASSERT_EQ(switchMode.gameObject().GetComponentInChildren<engine::Text>(true)->text(), "Scary");
    TapButton(switchMode);
    EXPECT_TRUE(NoticeShown("AD NOT AVAILABLE!"));
    EXPECT_TRUE(RewardVideoAskedFor("switch_to_mode_Mode_2_Scary"));
    // The tap reports the level as lost and clears the equip count even though no advertisement
    // comes and the mode goes on.
    EXPECT_EQ(testing_support::SentCount("level_end", {{"status", "lose"}, {"win", "false"}, {"level", "0"}}),
              1);
    EXPECT_EQ(game().selectIconCountingForAd, 0);
    Advance(2);
    EXPECT_EQ(GameCtrl::CurrentMode, GameMode::Mode_1);
    EXPECT_TRUE(GameCtrl::IsPlaying);
    EXPECT_EQ(slot(0).Data(), Icon("a4").Data()) << "the scene was not reloaded";
    EXPECT_EQ(Icons().size(), Items().size());
}

// ---- Locked items

class LockedItem : public Screens, public ::testing::WithParamInterface<bool> {
protected:
    // The base class has already written Mode_1 and loaded the scene. This writes over the file
    // before StartMode1 brings up the tray, with a4 as the one locked item.
    LockedItem() {
        nlohmann::json data = nlohmann::json::array();
        for (const Item& item : Items())
            data.push_back({{"id", item.id},
                            {"soundClip", "Test/" + item.id},
                            {"waitForEndSound", item.wait},
                            {"lockByAd", item.id == "a4"},
                            {"icon", "Test/icon"},
                            {"prefab", "Test/Characters/" + item.id}});
        WriteContent("Mode_1", nlohmann::json{{"mode", "Mode_1"}, {"data", data}}.dump());
        // Set before the tray is built, so the icon finds the item owned when it is made.
        if (GetParam()) vyn::UserData::SetOwned("a4");
    }
};

TEST_P(LockedItem, ALockedIconAsksForTheAdvertisementAndIsNeverEquipped) {
    const bool owned = GetParam();
    StartMode1();
    ItemIconCtrl& icon = Icon("a4");
    // b4 is not locked in either run and serves as the comparison for the mask on a4.
    EXPECT_FALSE(Icon("b4").adsMask->activeSelf());
    EXPECT_EQ(icon.adsMask->activeSelf(), !owned);
    DragOnto("a4", 0);
    if (owned) {
        // For an owned item the drag works as usual and the test ends here; what follows holds for
        // the locked one.
        EXPECT_EQ(slot(0).Data(), icon.Data()) << "an owned item is free";
        EXPECT_FALSE(RewardVideoAskedFor("a4"));
        return;
    }
    EXPECT_TRUE(NoticeShown("AD NOT AVAILABLE!"));
    EXPECT_TRUE(RewardVideoAskedFor("a4"));
    EXPECT_TRUE(slot(0).IsEmpty());
    EXPECT_FALSE(icon.Equiped());
    EXPECT_FALSE(icon.Dragging());
    EXPECT_TRUE(icon.adsMask->activeSelf());
    EXPECT_TRUE(icon.Data()->IsLocked());
    EXPECT_FALSE(vyn::UserData::IsOwned("a4"));
    // The refused drag is not reported as one, unlike a drag that leads to an equip.
    EXPECT_EQ(testing_support::SentCount("drag_icon_a4"), 0);
    Advance(0.2);  // the ad manager's mask blocks touches until the show has settled
    DragOnto("b4", 0);
    EXPECT_EQ(slot(0).Data(), Icon("b4").Data()) << "the podium still takes an unlocked item";
}

INSTANTIATE_TEST_SUITE_P(Ownership, LockedItem, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             return std::string(info.param ? "Owned" : "NotOwned");
                         });

}  // namespace

namespace {

// ---- The banner

engine::Rect ScreenRectOf(const std::string& name) {
    // Takes the first active element with this name, so the name should be unique on the screen.
    // If there is none it throws, and the test fails with the name.
    for (engine::RectTransform* rect : engine::FindObjectsOfType<engine::RectTransform>())
        if (rect->gameObject().name() == name && rect->gameObject().activeInHierarchy())
            return rect->worldRect();
    throw std::out_of_range("no active element " + name);
}

// A bottom banner takes its height from the safe area: the tray stands above it and the corner
// buttons keep their place at the top; without the banner the tray goes back down.
TEST_F(Screens, ABottomBannerLiftsTheTrayAboveItAndLeavesTheCornerButtonsWhereTheyAre) {
    StartMode1();
    const engine::Rect trayBefore = ScreenRectOf("Tray");
    const engine::Rect homeBefore = ScreenRectOf("HomeBtn");
    auto* ads = vyn::api::ads::AdsManager::Instance();
    // The lift applies to a banner at the bottom, so the test makes sure of that first.
    ASSERT_TRUE(ads->IsBannerOnBottom());
    // The height is announced through the event directly, so no banner has to be loaded.
    ads->onBannerHeightChanged.Raise(Mediation::admob, 160);
    Step();
    const engine::Rect tray = ScreenRectOf("Tray");
    EXPECT_GE(tray.y, trayBefore.y + 160 - 0.5f) << "the tray moved up by the banner's height";
    // The upper edge is compared, since the button hangs from the top of the screen and that is
    // the edge that must not move.
    EXPECT_NEAR(ScreenRectOf("HomeBtn").yMax(), homeBefore.yMax(), 0.5f);
    // A height of 0 tells the layout that the banner is gone.
    ads->onBannerHeightChanged.Raise(Mediation::admob, 0);
    Step();
    EXPECT_NEAR(ScreenRectOf("Tray").y, trayBefore.y, 0.5f);
}

}  // namespace
