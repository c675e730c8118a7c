// The way to the ad test screen from the settings popup, offered only in tester mode.
#include <gtest/gtest.h>

#include "World.h"
#include "core/VynConfig.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "engine/world/GameObject.h"
#include "ui/ButtonEffect.h"
#include "ui/SettingPopup.h"
#include "ui/ads/TestAdsScreen.h"

namespace {

using vyn::TestAdsScreen;
using TesterEntry = testing_support::World;

TEST_F(TesterEntry, TheSettingsPopupOffersTheScreenOnlyInTesterMode) {
    struct Case {
        bool cheats;
        bool fullLog;
        bool offered;
    };
    // Either switch is enough on its own to offer the button, and with both off it stays hidden.
    for (const Case& c : {Case{false, false, false}, Case{true, false, true}, Case{false, true, true}}) {
        SCOPED_TRACE(::testing::Message() << "cheats " << c.cheats << ", full log " << c.fullLog);
        // Each case begins a new run, so the popup and ad screen of the case before cannot affect
        // it. The switches are set after the restart and before the popup becomes active.
        Restart();
        vyn::VynConfig::SetCheatEnable(c.cheats);
        vyn::VynConfig::SetLogEnable(c.fullLog);
        engine::GameObject* object = engine::GameObject::Create<engine::RectTransform>("SettingPopup");
        // Kept inactive until the button is wired up, so that btnTestAds is already set when the
        // popup starts and decides whether to show it.
        object->SetActive(false);
        auto* popup = object->AddComponent<vyn::ui::SettingPopup>();
        engine::GameObject* button =
            engine::GameObject::Create<engine::RectTransform>("TestAdsBtn", &object->transform());
        button->AddComponent<engine::Button>();
        popup->btnTestAds = button->AddComponent<vyn::ButtonEffect>();
        object->SetActive(true);
        Step();
        EXPECT_EQ(button->activeSelf(), c.offered);
        if (!c.offered) continue;
        popup->OnClick_TestAdsButton();
        EXPECT_NE(TestAdsScreen::Current(), nullptr);
    }
}

}  // namespace
