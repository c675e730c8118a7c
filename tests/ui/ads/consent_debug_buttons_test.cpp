// The privacy-options button on the simulated consent library, and the debug-only buttons that
// open the MAX mediation debugger through a real ad manager.
#include <gtest/gtest.h>

#include <chrono>

#include "AdScreenWorld.h"
#include "core/VynConfig.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "platform/ads/gma/ConsentInformation.h"
#include "ui/ButtonEffect.h"
#include "ui/ads/AdsDebugButtons.h"
#include "ui/ads/ModifyConsentButton.h"

namespace {

using namespace ad_screen_test;
using namespace mediation_test;
using namespace std::chrono_literals;
using vyn::api::ads::AdsDebuggerButton;
using vyn::api::ads::AdsTestSuiteButton;
using vyn::api::ads::ModifyConsentButton;
namespace ump = platform::gma::ump;

// ---- ModifyConsentButton

class PrivacyButton : public AdScreenWorld {
protected:
    // Asks the consent library as from `geography` and lets it answer.
    void UpdateConsentInfo(ump::DebugGeography geography) {
        // The request is made without a callback, since the tests read the outcome from the button
        // and not from the library. Only the debug geography is set, and it decides whether the
        // privacy options form ends up required.
        ump::ConsentRequestParameters parameters;
        parameters.debug_settings.debug_geography = geography;
        ump_->RequestConsentInfoUpdate(parameters, nullptr);
        // The answer arrives on the simulated library's own clock. Without this advance a button
        // made right afterwards would start on the previous status.
        ump_->Advance(1s);
    }
    // A press as the event system delivers it.
    static void Press(vyn::ButtonEffect* effect) { effect->OnPointerClick(engine::PointerEventData{}); }
    // Builds the button with everything in place before it is switched on, then steps the world so
    // that its start has run. It returns the effect rather than the consent component because the
    // tests press through it and read its interactable state.
    vyn::ButtonEffect* Make() {
        engine::GameObject* object = Element("PrivacyButton");
        object->AddComponent<engine::Image>();
        object->AddComponent<engine::Button>();
        auto* effect = object->AddComponent<vyn::ButtonEffect>();
        effect->playSound = false;
        object->AddComponent<ModifyConsentButton>();
        object->SetActive(true);
        Step();
        return effect;
    }
};

// The button decides at its start whether to stay, so each case settles the consent status first
// and only then makes the button.
TEST_F(PrivacyButton, ItIsPresentOnlyWhenThePrivacyOptionsFormIsRequired) {
    struct Case {
        const char* name;
        bool update;
        ump::DebugGeography geography;
        bool present;
    };
    // The first row never asks the library, so its geography is not used. It stands for a player
    // whose status is still unknown, which counts as not required.
    const Case cases[] = {
        {"no answer yet (unknown)", false, ump::DebugGeography::Disabled, false},
        {"in the EEA (required)", true, ump::DebugGeography::EEA, true},
        {"outside the EEA (not required)", true, ump::DebugGeography::NotEEA, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        NextScreenRun();
        // The consent library keeps its status between rounds, so it is reset here to stop one
        // case from deciding the next.
        ump_->Reset();
        if (c.update) UpdateConsentInfo(c.geography);
        vyn::ButtonEffect* effect = Make();
        EXPECT_EQ(effect->gameObject().activeSelf(), c.present);
    }
}

// Both rounds open the form while it is required. They differ only in the status that holds when
// the form is dismissed, which shows that the button reads the status again at that moment.
TEST_F(PrivacyButton, AfterTheFormIsDismissedItStaysButIsPressableOnlyWhileTheFormIsStillRequired) {
    for (bool stillRequired : {true, false}) {
        SCOPED_TRACE(stillRequired ? "still required" : "no longer required");
        NextScreenRun();
        UpdateConsentInfo(ump::DebugGeography::EEA);
        vyn::ButtonEffect* effect = Make();
        ASSERT_TRUE(effect->gameObject().activeSelf());
        Press(effect);
        ump_->Advance(1s);
        ASSERT_TRUE(ump_->FormUp()) << "the privacy options form is on screen";
        // The status changes while the form is already up, so the press was still accepted and
        // only the handling after the dismissal sees the new answer.
        if (!stillRequired) UpdateConsentInfo(ump::DebugGeography::NotEEA);
        ASSERT_TRUE(ump_->Answer(platform::sim::ConsentAnswer::Consent));
        // The library delivers the dismissal first, then the world's frames run so that the button
        // can react to it.
        ump_->Advance();
        Pump();
        // Losing the requirement after the start makes the button unpressable but doesn't remove
        // it, unlike a button that starts without the requirement.
        EXPECT_TRUE(effect->gameObject().activeSelf());
        EXPECT_EQ(effect->Interactable(), stillRequired);
    }
}

TEST_F(PrivacyButton, AFormThatFailsStillEndsWithTheStatusDeciding) {
    UpdateConsentInfo(ump::DebugGeography::EEA);
    platform::sim::ConsentSimSettings settings = ump_->settings();
    settings.failForms = true;
    // Set after the consent update, so the status is already "required" and only the form itself
    // fails.
    ump_->SetSettings(settings);
    vyn::ButtonEffect* effect = Make();
    Press(effect);
    // Forced off after the press, so an interactable button at the end can only come from the
    // handling of the failed form and not from its initial state.
    effect->SetInteractable(false);  // the answer sets it again
    ump_->Advance(1s);
    Pump();
    EXPECT_FALSE(ump_->FormUp());
    EXPECT_TRUE(effect->Interactable()) << "dismissed with an error: the form is still required";
}

// ---- AdsDebuggerButton, AdsTestSuiteButton

class DebugButtons : public AdScreenWorld {
protected:
    // A button of kind T, created and started; absent once it removed itself.
    template <class T>
    engine::Ref<engine::GameObject> Make() {
        // The reference is taken before the object is activated because the component may destroy
        // its own object. A raw pointer would then dangle, while the reference simply tests false.
        engine::GameObject* object = Element("DebugButton");
        object->AddComponent<engine::Image>();
        object->AddComponent<engine::Button>();
        object->AddComponent<T>();
        engine::Ref<engine::GameObject> made(object);
        object->SetActive(true);
        Step(2);
        return made;
    }
    // The MAX SDK started by the ad manager, so that its debugger can open.
    void StartMax() {
        // The MAX asset needs an ad unit here, so an interstitial id is filled in before both
        // assets go to the manager.
        nlohmann::json max = MaxAsset();
        max["interstitialID_android"] = kMaxInter;
        StartAds(AdmobAsset(), max);
    }
};

TEST_F(DebugButtons, EachIsRemovedUnlessItsSwitchesAreOn) {
    struct Case {
        bool cheat, log;
        bool debuggerKept, testSuiteKept;
    };
    // Read each row as cheat, log, debugger kept, test suite kept. The log switch alone keeps the
    // debugger button but not the test suite button, while the cheat switch alone keeps both.
    const Case cases[] = {
        {false, false, false, false},
        {false, true, true, false},
        {true, false, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "cheat=" << c.cheat << " log=" << c.log);
        NextScreenRun();
        // Both switches are set before the buttons are made, because each button checks them as it
        // starts.
        vyn::VynConfig::SetCheatEnable(c.cheat);
        vyn::VynConfig::SetLogEnable(c.log);
        engine::Ref<engine::GameObject> debugger = Make<AdsDebuggerButton>();
        engine::Ref<engine::GameObject> testSuite = Make<AdsTestSuiteButton>();
        EXPECT_EQ(static_cast<bool>(debugger), c.debuggerKept);
        EXPECT_EQ(static_cast<bool>(testSuite), c.testSuiteKept);
    }
    // The switches are static and would outlive this test. Only cheat needs turning off, as the
    // last row already left log off.
    vyn::VynConfig::SetCheatEnable(false);
}

// Cheat is on because it is the switch that keeps both kinds of button. Both open the same
// debugger, so the loop treats them alike.
TEST_F(DebugButtons, AKeptButtonOpensTheMaxMediationDebugger) {
    vyn::VynConfig::SetCheatEnable(true);
    StartMax();
    // Both buttons are made before the first pass of the loop, so they exist side by side while
    // each is clicked in turn.
    for (const engine::Ref<engine::GameObject>& object :
         {Make<AdsDebuggerButton>(), Make<AdsTestSuiteButton>()}) {
        ASSERT_TRUE(object);
        SCOPED_TRACE(object->GetComponent<AdsDebuggerButton>() ? "ads debugger" : "test suite");
        // Checked before each click, so that the second button can't pass on a debugger the first
        // one left open. The close at the end of the pass keeps this true.
        ASSERT_FALSE(max_->MediationDebugger().has_value());
        object->GetComponent<engine::Button>()->Click();
        EXPECT_TRUE(max_->MediationDebugger().has_value()) << "the debugger is open";
        ASSERT_TRUE(max_->CloseMediationDebugger());
    }
    vyn::VynConfig::SetCheatEnable(false);
}

}  // namespace
