/*
 * Drives the widgets through simulated touches, passing frames and coin changes, then reads back
 * scale, colour, text, journal entries and log lines. The control tests share a fixture that
 * installs a click sound and a simulated vibrator; the layout, currency and collecting tests run
 * on the plain scene under other names. The screen, the coin count, the platform flag and the
 * registered resources are set through static calls, so a test sets what it needs before the
 * widget reads it. A frame must pass after building or touching a control before its reaction is
 * checked.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "audio/SFX.h"
#include "audio/SoundData.h"
#include "core/data/UserData.h"
#include "engine/resources/Resources.h"
#include "engine/ui/Text.h"
#include "engine/world/Find.h"
#include "platform/vibrator/Vibrator.h"
#include "platform/vibrator/sim/VibratorSim.h"
#include "ui/ButtonEffect.h"
#include "ui/CurrencyListener.h"
#include "ui/ItemCollectEffect.h"
#include "ui/MatchWidthOrHeight.h"
#include "ui/StringUtils.h"
#include "ui/UIComponent.h"
#include "ui_scene.h"

using namespace ui_scene;

namespace {

// A click target for listeners. They are bound to its address, so it has to outlive the control it
// listens to.
struct Counter {
    int calls = 0;
    void Hit() { ++calls; }
};

// Finds sounding one-shots by object name across all loaded scenes. The result is a total, so
// callers compare it before and after an action.
int OneShotsPlaying() {
    int count = 0;
    for (engine::Scene* scene : engine::SceneManager::Current().loadedScenes())
        for (engine::GameObject* object : scene->AllObjects())
            count += object->name() == "SFX-OneShot" ? 1 : 0;
    return count;
}

// With the sound service and its click sound in place, and vibration available.
class Controls : public UiWorld {
protected:
    Controls() : UiWorld(true) {
        engine::Resources::RegisterTemplate("SFX/SFX", vyn::SFX::DefaultTemplate());
        // 9600 interleaved samples on 2 channels are 4800 frames, a tenth of a second at 48000 Hz.
        // That is well within the one second a case waits for the sound to end.
        engine::Resources::RegisterClip(
            "Sounds/click",
            engine::AudioClip::FromSamples("click", std::vector<float>(4800 * 2, 0.1f), 2, 48000));
        // Ties event id 1 to the clip registered above; the clip path here has to match that name
        // exactly.
        engine::Resources::RegisterData("SoundData/SoundData",
                                        {{"data", {{{"eventId", 1}, {"clip", "Sounds/click"}}}}});
        vyn::VynConfig::SetIsAndroid(true);
        platform::sim::VibratorSim::Install(platform::sim::VibratorSimSettings{});
    }
    // The Android flag and the installed vibrator are static settings that would carry over into
    // later tests, so both are put back.
    ~Controls() override {
        vyn::VynConfig::SetIsAndroid(false);
        platform::Vibrator::Install(nullptr);
    }
    // Counts all entries in the simulator's journal, so a test needs the difference between two
    // calls.
    static size_t Pulses() { return platform::sim::ReadJournal(platform::sim::VibratorSim::kName).size(); }

    // Builds the parts in dependency order: the button and its interactable state come before the
    // effect on the same object, and playSound is set before the first frame runs. The Step at the
    // end gives the new components that frame before anyone touches them.
    vyn::ButtonEffect* MakeControl(bool interactable, bool playSound) {
        engine::Image* image =
            Picture("Play", &canvas->transform(), {0, 0}, {300, 120}, engine::Color::white());
        image->gameObject().AddComponent<engine::Button>()->SetInteractable(interactable);
        auto* effect = image->gameObject().AddComponent<vyn::ButtonEffect>();
        effect->playSound = playSound;
        Step();
        return effect;
    }
};

TEST_F(Controls, APressBouncesSoundsAndCallsOnlyWhenInteractable) {
    struct Case {
        bool interactable;
        bool playSound;
        bool bounces;
        int sounds;
        int calls;
    };
    // The last case separates sound from the rest: with playSound off a press still bounces and
    // calls the listener once, but makes no sound.
    const Case cases[] = {{true, true, true, 1, 1}, {false, true, false, 0, 0}, {true, false, true, 0, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "interactable=" << c.interactable << " playSound=" << c.playSound);
        const size_t pulsesBefore = Pulses();
        vyn::ButtonEffect* control = MakeControl(c.interactable, c.playSound);
        Counter clicks;
        control->AddListener(vyn::Listen<&Counter::Hit>(&clicks));
        const int soundsBefore = OneShotsPlaying();

        // Press and release are sent separately, with six frames between them, so that the scale
        // can be read while the finger is still down.
        host().Touch(0, CentreOf(&control->gameObject()), engine::TouchPhase::Began);
        Step(6);
        EXPECT_EQ(control->transform().localScale().x > 1.01f, c.bounces);
        host().Touch(0, CentreOf(&control->gameObject()), engine::TouchPhase::Ended);
        Step();
        EXPECT_EQ(OneShotsPlaying() - soundsBefore, c.sounds);
        // The pulse count is expected to follow the sound count, so the silent case sends no
        // vibration even though its listener is called.
        EXPECT_EQ(Pulses() - pulsesBefore, static_cast<size_t>(c.sounds));
        EXPECT_EQ(clicks.calls, c.calls);
        // The next case puts its control at the same spot, so this one must be gone first. It also
        // goes before the counter its listener points to.
        engine::DestroyImmediate(&control->gameObject());
        Advance(1);  // the one-shot ends
    }
}

TEST_F(Controls, AToggleLeavesItsStateToItsListenersAndAClickHidesTheBadge) {
    engine::Image* image = Picture("Sound", &canvas->transform(), {0, 0}, {300, 120}, engine::Color::white());
    image->gameObject().AddComponent<engine::Button>();
    engine::GameObject* badgeObject = Element("Badge", &image->transform(), {100, 40}, {30, 30});
    badgeObject->AddComponent<vyn::BageIcon>();
    badgeObject->SetActive(false);  // not asked: a badge never shows itself
    auto* toggle = image->gameObject().AddComponent<vyn::ToggleEffect>();
    toggle->offColor = {0.5f, 0.5f, 0.5f, 1};
    // Records the state the listener finds on entry, then flips it. Had the toggle flipped itself
    // first, heardState would be false. It also starts as true, so the IsOn check after the tap is
    // what shows that the listener ran at all.
    struct Flip {
        vyn::ToggleEffect* toggle;
        bool heardState = true;
        void OnClick() {
            heardState = toggle->IsOn();
            toggle->SetState(!toggle->IsOn());
        }
    } flip{toggle};
    toggle->AddListener(vyn::Listen<&Flip::OnClick>(&flip));
    Step();
    // Asserted rather than expected, because the next line dereferences the badge.
    ASSERT_TRUE(toggle->badge);
    // The badge was deactivated above, so without showing it here the final check would pass even
    // if the click hid nothing.
    toggle->badge->Show();

    Tap(CentreOf(&image->gameObject()));
    EXPECT_TRUE(flip.heardState);  // the click itself did not flip it
    EXPECT_FALSE(toggle->IsOn());
    EXPECT_EQ(image->color(), (engine::Color{0.5f, 0.5f, 0.5f, 1}));
    EXPECT_FALSE(badgeObject->activeSelf());
}

using Layout = UiWorld;

TEST_F(Layout, TheCanvasFollowsTheWidthOnTallScreensAndTheHeightOnWideOnes) {
    struct Case {
        float width, height, match;
        const char* line;
    };
    // The ratio is width over height: 1080 / 2400 = 0.45 follows the width (match 0), 1200 / 1920
    // = 0.625 follows the height (match 1).
    const Case cases[] = {
        {1080, 2400, 0, "Canvas Apply MatchWidthOrHeight=0 safe area ratio=0.45"},
        {1200, 1920, 1, "Canvas Apply MatchWidthOrHeight=1 safe area ratio=0.625"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        // The safe area is given as the whole screen, so its ratio equals the screen's.
        engine::Screen::Configure(
            {static_cast<int>(c.width), static_cast<int>(c.height), 420, {0, 0, c.width, c.height}});
        engine::GameObject* object = engine::GameObject::Create<engine::RectTransform>("Canvas");
        // Kept inactive while it is assembled, so that the matching component first becomes active
        // with the scaler beside it and the starting value set.
        object->SetActive(false);
        object->AddComponent<engine::Canvas>();
        auto* scaler = object->AddComponent<engine::CanvasScaler>();
        // Neither case expects 0.5, so a scaler left untouched fails both.
        scaler->SetMatchWidthOrHeight(0.5f);
        object->AddComponent<vyn::MatchWidthOrHeight>();
        object->SetActive(true);
        EXPECT_FLOAT_EQ(scaler->matchWidthOrHeight(), c.match);
        EXPECT_EQ(log_.Count(c.line), 1);
        engine::DestroyImmediate(object);
    }
}

TEST_F(Layout, RectanglesCollideOnlyWhenTheyOverlapAndAtTheirCachedPlace) {
    engine::GameObject* a = Element("A", &canvas->transform(), {0, 0}, {100, 100});
    auto* slot = a->AddComponent<UIComponent>();
    struct Case {
        const char* name;
        engine::Vector2 otherAt;
        bool collides;
    };
    // Both squares are 100 wide, so at a distance of 100 they only touch, which does not count as
    // a collision; at 99 they overlap by one unit.
    const Case cases[] = {{"shares the right edge", {100, 0}, false},
                          {"shares the top edge", {0, 100}, false},
                          {"overlaps by one unit", {99, 0}, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        engine::GameObject* b = Element("B", &canvas->transform(), c.otherAt, {100, 100});
        EXPECT_EQ(slot->IsCollideWith(Rect(b), true), c.collides);
        engine::DestroyImmediate(b);
    }
    engine::GameObject* far = Element("Far", &canvas->transform(), {500, 0}, {100, 100});
    Rect(a).SetAnchoredPosition({450, 0});  // moved after the last UpdateRect
    // At 450 the square overlaps the one at 500 by 50 units, but its cached place is still at 0.
    // The call with false has to come first, because the call with true refreshes the cache.
    EXPECT_FALSE(slot->IsCollideWith(Rect(far), false));
    EXPECT_TRUE(slot->IsCollideWith(Rect(far), true));
}

TEST(StringUtils, NumbersAndColoursReadAsTheDisplaysShowThem) {
    const std::pair<const char*, const char*> dot[] = {
        {"123", "123"}, {"1234", "1,234"}, {"1234567", "1,234,567"}, {"1234.5", "1,234.5"}};
    for (auto [in, out] : dot)
        EXPECT_EQ(StringUtils::ToDotCurrency(in), out) << in;
    // Amounts are cut, not rounded: 999999 reads 999K rather than 1M.
    const std::pair<const char*, const char*> big[] = {{"999", "999"},      {"12345", "12K"},
                                                       {"999999", "999K"},  {"1234567", "1M"},
                                                       {"12345678", "12M"}, {"1234567890", "1B"}};
    for (auto [in, out] : big)
        EXPECT_EQ(StringUtils::ToBigNumber(in), out) << in;
    // Each channel takes two digits, so 16 gives 10 and 1 gives 01; the alpha of 7 is dropped.
    EXPECT_EQ(StringUtils::ToHexColor({255, 16, 1, 7}), "FF1001");
}

TEST_F(Layout, AHexColourWithAlphaReadsAndABadOneLogsAndStaysWhite) {
    engine::Color color{0, 0, 0, 0};
    EXPECT_TRUE(StringUtils::ToColor("#FF000080", color));
    EXPECT_EQ(color, (engine::Color{1, 0, 0, 128.0f / 255.0f}));
    // The colour still holds the half-transparent red from above, so white can only come from the
    // failing call. The logged text is zz, without the 0x prefix.
    EXPECT_FALSE(StringUtils::ToColor("0xzz", color));
    EXPECT_EQ(color, engine::Color::white());
    EXPECT_EQ(log_.Count("Invalid color with hex=zz"), 1);
}

using Currency = UiWorld;

TEST_F(Currency, TheCoinDisplayCountsUpAndShowsLargeAmountsCompactly) {
    vyn::UserData::SetCoin(0, false, std::nullopt);
    engine::GameObject* object = Element("Coins", &canvas->transform(), {0, 0}, {300, 80});
    auto* text = object->AddComponent<engine::Text>();
    auto* display = object->AddComponent<vyn::CoinListener>();
    display->currencyText = text;
    object->SetActive(false);
    object->SetActive(true);  // enabled with its text in place
    // The amounts must rise, since each case counts up from the one before. 9999 is still written
    // in full, while 10000 switches to the short form.
    const std::pair<std::uint64_t, const char*> cases[] = {{9999, "9,999"}, {10000, "10K"}, {1000000, "1M"}};
    for (auto [coins, shown] : cases) {
        vyn::UserData::SetCoin(coins, true, std::nullopt);
        Step();
        EXPECT_LT(display->currencyCache, coins) << "counts up rather than jumping";
        // Half a second is enough for the count to arrive, whatever the size of the step.
        Advance(0.5);
        EXPECT_EQ(text->text(), shown);
    }
    vyn::UserData::SetCoin(5, false, std::nullopt);  // spent: shown at once
    Step();
    EXPECT_EQ(text->text(), "5");
}

using Collect = UiWorld;

TEST_F(Collect, TheEmissionIsLimitedToFiftyAndRaisedToOne) {
    auto* effect = engine::GameObject::Create("Collect")->AddComponent<vyn::ItemCollectEffect>();
    effect->itemPrefab =
        &Picture("Coin", &canvas->transform(), {0, 0}, {40, 40}, engine::Color::white())->gameObject();
    // Pairs of requested and flown items: 80 is cut to 50, 0 is raised to 1, and values in between
    // pass unchanged. The step callback runs once per item, the start and finish callbacks once
    // per collection.
    const std::pair<int, int> cases[] = {{80, 50}, {0, 1}, {1, 1}, {3, 3}};
    for (auto [emission, flown] : cases) {
        SCOPED_TRACE(emission);
        int starts = 0, steps = 0, finishes = 0;
        vyn::ItemCollectEffect::Collect(
            {100, 100, 0}, engine::Vector3{900, 1800, 0}, [&] { ++starts; }, [&] { ++finishes; }, emission,
            [&] { ++steps; }, {});
        Advance(3);
        EXPECT_EQ(steps, flown);
        EXPECT_EQ(starts, 1);
        EXPECT_EQ(finishes, 1);
    }
}

TEST_F(Collect, WithoutTheEffectInTheSceneBothCallbacksRunAndAnErrorIsLogged) {
    int starts = 0, finishes = 0;
    // No time is advanced here: both callbacks must have run by the time the call returns, so a
    // caller waiting for the finish is not left hanging.
    vyn::ItemCollectEffect::Collect(
        {}, std::nullopt, [&] { ++starts; }, [&] { ++finishes; }, 5, {}, {});
    EXPECT_EQ(starts, 1);
    EXPECT_EQ(finishes, 1);
    EXPECT_EQ(log_.Count("ItemCollectEffect not found in scene"), 1);
}

}  // namespace
