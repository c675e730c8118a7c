/*
 * Exercises small UI components by placing each in a scene, stepping simulated time and reading
 * back transforms, colours and text. The sections are independent: each has its own fixture on
 * UiWorld, or an alias of it that only gives the tests a name. Fixtures that build a scene end
 * with a Step(), so that the component has started before the test body runs. The lengths passed
 * to Advance are tied to the animation times of the components, landing on a turning point or just
 * past an end, so changing a duration means changing them too.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <numbers>
#include <string>

#include "engine/core/Time.h"
#include "engine/graphics/Camera.h"
#include "engine/graphics/Renderer.h"
#include "engine/resources/Resources.h"
#include "engine/ui/Text.h"
#include "engine/world/Template.h"
#include "overlay/NoticeText.h"
#include "ui/BadgeIcon.h"
#include "ui/Button3D.h"
#include "ui/Widgets.h"
#include "ui_scene.h"

using namespace ui_scene;

namespace {

// Returns the angle from the x axis in the range -180 to 180, negative for directions that point
// down. For example {120, 200} gives about 59.04 and {1, -1} gives -45.
float Degrees(engine::Vector2 direction) {
    return std::atan2(direction.y, direction.x) * 180.0f / std::numbers::pi_v<float>;
}

// ---- NoticeText

class Notice : public UiWorld {
protected:
    // The template the ad manager's notices come from: a bare object with the component.
    static void RegisterTemplate() {
        // The name has to match the path that Instance() loads, or the instance stays null as in
        // the first test. RectTransform::Make gives the root a rect transform, which a text on a
        // canvas needs.
        engine::Resources::RegisterTemplate(
            "NoticeText/NoticeText",
            std::make_shared<engine::Template>(
                "NoticeText", [](engine::GameObject& root) { root.AddComponent<NoticeText>(); },
                engine::RectTransform::Make));
    }
    // This helper and Height() dereference noticeText, so the tests call them only after
    // ShowNotice().
    static engine::Text& Shown(NoticeText& notice) { return *notice.noticeText; }
    static float Height(NoticeText& notice) {
        return Rect(&notice.noticeText->gameObject()).anchoredPosition().y;
    }
};

TEST_F(Notice, WithoutItsTemplateThereIsNoInstanceAndAnError) {
    EXPECT_EQ(NoticeText::Instance(), nullptr);
    EXPECT_EQ(log_.Count("File not exist in path: Resources/NoticeText/NoticeText"), 1);
}

TEST_F(Notice, TheInstanceIsMadeOnceAndADuplicateRemovesItself) {
    RegisterTemplate();
    NoticeText* first = NoticeText::Instance();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(NoticeText::Instance(), first);

    engine::GameObject* other = engine::GameObject::Create<engine::RectTransform>("Another notice");
    // A reference that turns false once its object is destroyed, which the raw pointer could not
    // tell.
    engine::Ref<engine::GameObject> duplicate(other);
    other->AddComponent<NoticeText>();
    // The duplicate gets a frame to start and to be removed before the check.
    Step();
    EXPECT_FALSE(duplicate) << "a second instance destroys its own object";
    EXPECT_EQ(NoticeText::Instance(), first);
}

TEST_F(Notice, ANoticeRisesFadesInRealTimeAndHides) {
    RegisterTemplate();
    engine::Time::SetTimeScale(0);  // a paused game still shows its notices
    NoticeText* notice = NoticeText::Instance();
    ASSERT_NE(notice, nullptr);
    struct Case {
        bool error;
        engine::Color outline;
    };
    // Both cases use the same notice object, so the second pass also proves that height, alpha and
    // visibility are reset after a notice has hidden itself.
    for (const Case& c : {Case{false, {0, 0, 0, 1}}, Case{true, {1, 0, 0, 1}}}) {
        SCOPED_TRACE(c.error);
        notice->ShowNotice("AD NOT AVAILABLE!", c.error);
        engine::Text& text = Shown(*notice);
        EXPECT_EQ(text.gameObject().name(), "Text");
        EXPECT_EQ(text.fontSize(), 50);
        EXPECT_FALSE(text.raycastTarget());
        EXPECT_EQ(text.text(), "AD NOT AVAILABLE!");
        EXPECT_EQ(text.outlineColor(), c.outline);
        EXPECT_FLOAT_EQ(Height(*notice), 0);
        // The rise of 100 units is over at 0.5 s. The later checks fall at 0.85 s, inside the fade
        // that starts at 0.7 s, and at 1.15 s, after it has ended and switched the text off.
        Advance(0.5);
        EXPECT_NEAR(Height(*notice), 100, 0.01f);
        EXPECT_FLOAT_EQ(text.alpha(), 1) << "the fade waits 0.7 s";
        Advance(0.35);
        EXPECT_LT(text.alpha(), 1);
        EXPECT_TRUE(text.gameObject().activeSelf());
        Advance(0.3);
        EXPECT_FALSE(text.gameObject().activeSelf());
    }
    // The time scale is global and outlives this test's objects, so it is put back to normal
    // speed.
    engine::Time::SetTimeScale(1);
}

TEST_F(Notice, ASecondNoticeReplacesTheFirstAndRestartsItsRiseAndFade) {
    RegisterTemplate();
    NoticeText* notice = NoticeText::Instance();
    ASSERT_NE(notice, nullptr);
    notice->ShowNotice("first", false);
    // Stops after the rise but before the fade at 0.7 s, so the first notice still has a pending
    // fade that the second one must cancel.
    Advance(0.6);
    notice->ShowNotice("second", true);
    engine::Text& text = Shown(*notice);
    EXPECT_EQ(text.text(), "second");
    EXPECT_FLOAT_EQ(text.alpha(), 1);
    EXPECT_FLOAT_EQ(Height(*notice), 0) << "the rise starts over";
    // The first notice's fade would have ended 0.4 s after the second began.
    Advance(0.6);
    // A fade left over from the first notice would have switched the text off by now. The second
    // notice is 0.6 s old, and its own fade begins at 0.7 s.
    EXPECT_TRUE(text.gameObject().activeSelf());
    EXPECT_FLOAT_EQ(text.alpha(), 1);
    Advance(0.5);
    EXPECT_FALSE(text.gameObject().activeSelf());
}

// ---- Badges

struct Flag : vyn::BadgeCondition {
    // Setting this tells nobody: the badge learns of a change only when it asks again, which
    // UpdateStatus() makes it do.
    bool show = false;
    bool CanShowBadge() const override { return show; }
};
// The same switch for vyn::BageCondition, a separate interface with its own method name, so one
// Flag cannot serve both kinds of badge.
struct OldFlag : vyn::BageCondition {
    bool show = false;
    bool CanShowBage() const override { return show; }
};

using Badges = UiWorld;

TEST_F(Badges, ABadgeFollowsItsConditionWhenToldAndNeverShowsItself) {
    auto condition = std::make_shared<Flag>();
    condition->show = true;
    engine::GameObject* object = Element("Badge", &canvas->transform(), {0, 0}, {30, 30});
    object->SetActive(false);  // placed with its condition, as a scene sets it up
    object->AddComponent<vyn::BadgeIcon>()->condition = condition;
    // The badge asks its condition when it is enabled. Without one at this moment it would hide
    // itself, as the next test shows, so the condition is assigned while the object is inactive.
    object->SetActive(true);
    Step();
    ASSERT_TRUE(object->activeSelf());
    Advance(0.5);
    EXPECT_NEAR(object->transform().localScale().x, 1.1f, 0.01f) << "pulses up in 0.5 s";
    Advance(0.5);
    EXPECT_NEAR(object->transform().localScale().x, 1.0f, 0.01f) << "and back";

    condition->show = false;
    condition->UpdateStatus();  // the condition tells the badge to ask again
    EXPECT_FALSE(object->activeSelf());
    // A true condition only lets an active badge stay. Whoever wants it back on the screen has to
    // activate the object.
    condition->show = true;
    condition->UpdateStatus();
    EXPECT_FALSE(object->activeSelf()) << "a badge never activates itself";
}

TEST_F(Badges, BadgesWithoutAConditionOrWithAFalseOneHideWhenEnabled) {
    struct Case {
        const char* name;
        bool hasCondition;
        bool show;
        bool shown;
    };
    // In the first row show is true but never used, because no condition object is made; the badge
    // must hide for want of a condition.
    const Case cases[] = {
        {"no condition", false, true, false}, {"false", true, false, false}, {"true", true, true, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        engine::GameObject* badge = Element("Badge", &canvas->transform(), {0, 0}, {30, 30});
        badge->SetActive(false);
        auto* icon = badge->AddComponent<vyn::BadgeIcon>();
        engine::GameObject* old = Element("Bage", &canvas->transform(), {0, 0}, {30, 30});
        old->SetActive(false);
        auto* oldIcon = old->AddComponent<vyn::BageIcon>();
        if (c.hasCondition) {
            auto condition = std::make_shared<Flag>();
            condition->show = c.show;
            icon->condition = condition;
            auto oldCondition = std::make_shared<OldFlag>();
            oldCondition->show = c.show;
            oldIcon->condition = oldCondition;
        }
        // The two kinds are driven differently: BadgeIcon reacts to its object being enabled,
        // while BageIcon is told through Show(), which also activates its object when the
        // condition holds.
        badge->SetActive(true);
        Step();
        oldIcon->Show();
        EXPECT_EQ(badge->activeSelf(), c.shown);
        EXPECT_EQ(old->activeSelf(), c.shown);
        // Removes both badges at once rather than at a later frame, so that no case runs beside
        // the badges of the one before.
        engine::DestroyImmediate(badge);
        engine::DestroyImmediate(old);
    }
}

TEST_F(Badges, TheOldBadgePulsesFasterAndAShownAgainBadgePulsesFromItsRestingSize) {
    auto condition = std::make_shared<OldFlag>();
    condition->show = true;
    engine::GameObject* object = Element("Bage", &canvas->transform(), {0, 0}, {30, 30});
    object->SetActive(false);
    auto* badge = object->AddComponent<vyn::BageIcon>();
    badge->condition = condition;
    badge->Show();
    Advance(0.3);
    EXPECT_NEAR(object->transform().localScale().x, 1.1f, 0.01f) << "up in 0.3 s";
    // The way down also takes 0.3 s, so after 0.15 s the scale is somewhere between 1.1 and 1.0.
    // Taking that as the new resting size would make the next pulse peak too high and come back to
    // the wrong size.
    Advance(0.15);
    badge->Hide();  // half way back down
    badge->Show();
    Advance(0.3);
    EXPECT_NEAR(object->transform().localScale().x, 1.1f, 0.01f);
    Advance(0.3);
    EXPECT_NEAR(object->transform().localScale().x, 1.0f, 0.01f)
        << "back to its resting size, not where it was hidden";
}

// ---- FillAmount3D

class Fill : public UiWorld {
protected:
    Fill() {
        engine::GameObject* object = engine::GameObject::Create("Bar");
        auto* renderer = object->AddComponent<engine::SpriteRenderer>();
        shared = std::make_shared<engine::Material>(engine::Shader::Default, "Bar");
        renderer->SetSharedMaterial(shared);
        fill = object->AddComponent<vyn::FillAmount3D>();
        // Has to be set before the Step() below, because Start is what applies it to the material.
        fill->startAmount = 0.2f;
        Step();
    }
    // Kept so that a test can see that writing the amount did not touch it; other renderers with
    // the same material would change too.
    engine::MaterialRef shared;
    vyn::FillAmount3D* fill;
};

TEST_F(Fill, StartSetsTheStartAmountOnTheRenderersOwnMaterial) {
    EXPECT_FLOAT_EQ(fill->CurrentAmount(), 0.2f);
    EXPECT_FALSE(shared->HasProperty(vyn::FillAmount3D::MatProperty)) << "the shared material is left alone";
}

TEST_F(Fill, ATimedFillRunsLinearlyToTheClampedTarget) {
    const std::pair<float, float> cases[] = {{1.4f, 1}, {-0.5f, 0}, {0.6f, 0.6f}};
    for (auto [value, target] : cases) {
        SCOPED_TRACE(value);
        // A duration of 0 sets the amount at once, so every case starts from 0.2 and not from the
        // previous target.
        fill->DoFillAmount(0.2f, 0);
        fill->DoFillAmount(value, 1);
        EXPECT_FLOAT_EQ(fill->targetAmount, target);
        Advance(0.5);
        // Half way in time is half way in amount, as the fill is linear: from 0.2 to the clamped 1
        // it is 0.6, to 0 it is 0.1 and to 0.6 it is 0.4. The tolerance leaves room for the
        // progress of a frame.
        EXPECT_NEAR(fill->CurrentAmount(), (0.2f + target) / 2, 0.03f);
        Advance(0.6);
        EXPECT_FLOAT_EQ(fill->CurrentAmount(), target);
    }
}

TEST_F(Fill, ANewFillStopsTheRunningOneAndAnInactiveBarOnlyKeepsTheTarget) {
    fill->DoFillAmount(1, 1);
    Advance(0.5);
    // Given 0.5 s into a fill that lasts 1 s. If the old fill kept running beside the new one, it
    // would pull the bar back up to 1 within the next second.
    fill->DoFillAmount(0, 0.2f);
    Advance(1);
    EXPECT_FLOAT_EQ(fill->CurrentAmount(), 0);

    fill->gameObject().SetActive(false);
    // On an inactive bar the call stores the target and starts nothing, and activating the bar
    // later does not catch up: the amount stays at 0 for the 2 s that follow.
    fill->DoFillAmount(0.8f, 1);
    EXPECT_FLOAT_EQ(fill->targetAmount, 0.8f);
    fill->gameObject().SetActive(true);
    Advance(2);
    EXPECT_FLOAT_EQ(fill->CurrentAmount(), 0);
}

// ---- Rotator

using Spinner = UiWorld;

TEST_F(Spinner, ItTurnsBySpeedEveryFrameAboutTheChosenAxesOnly) {
    // Pairs of rotateSpace and the change of the z angle over ten frames, one degree a frame at
    // the default speed. Space 2 leaves z alone.
    const std::pair<int, float> cases[] = {{0, -10}, {1, -10}, {2, 0}};
    for (auto [space, turned] : cases) {
        SCOPED_TRACE(space);
        engine::GameObject* object = engine::GameObject::Create("Spinner");
        auto* rotator = object->AddComponent<vyn::Rotator>();
        rotator->rotateSpace = space;
        Step();  // Start
        // Read after the first frame, so that whatever Start and that frame did is not counted.
        const float before = object->transform().localEulerAngles().z;
        // If the speed were multiplied by the frame time, this half-second frame would turn much
        // further than the nine short ones.
        host().Step(0.5);  // one long frame turns as far as a short one
        Step(9);
        EXPECT_FLOAT_EQ(object->transform().localEulerAngles().z - before, turned);
        engine::DestroyImmediate(object);
    }
}

// ---- WarpText

using Warp = UiWorld;

TEST_F(Warp, CharactersRiseAlongTheClampedCurveAndTurnWithItsSlope) {
    engine::GameObject* object = Element("Title", &canvas->transform(), {0, 0}, {600, 100});
    auto* text = object->AddComponent<engine::Text>();
    text->SetFontSize(40);
    text->SetText("ABCDE");
    // The layout before bending, taken while no warp component exists, to compare each character
    // with.
    const std::vector<engine::CharacterQuad> flat = text->LayoutCharacters();
    auto* warp = object->AddComponent<vyn::WarpText>();
    warp->m_TextComponent = text;
    // The curve ends at 0.5. Looping would read position 0.7 as 0.2 and give a rise of 40;
    // clamping holds the last value, so the rise is 100.
    warp->VertexCurve = engine::AnimationCurve::Linear(0, 0, 0.5f, 1);
    warp->VertexCurve.postWrapMode = engine::WrapMode::Loop;  // the bender clamps it
    warp->CurveScale = 100;
    Step();
    EXPECT_TRUE(text->characterQuads().empty()) << "bent 0.1 s after it is enabled";
    Advance(0.15);
    const std::vector<engine::CharacterQuad>& bent = text->characterQuads();
    ASSERT_EQ(bent.size(), flat.size());

    // Pivots at 0.1, 0.3, 0.5, 0.7 and 0.9 of the width; the curve is 1 from 0.5 on.
    const float rise[] = {20, 60, 100, 100, 100};
    // The rising part climbs 200 units per width of 120 units.
    const float slope = Degrees({120, 200});
    // The curve climbs from 0 to 1 over half the width, so at 0.1 it is 0.2, a rise of 20, and at
    // 0.3 it is 0.6, a rise of 60. Both lie on the same straight line and turn by about 59
    // degrees; from 0.5 on the curve is flat and so are the characters.
    const float turn[] = {slope, slope, 0, 0, 0};
    for (size_t i = 0; i < bent.size(); ++i) {
        SCOPED_TRACE(i);
        // Corners 0 and 3 are the left and right ends of one edge, and its midpoint is the pivot a
        // character turns about. The turn leaves that point in place, so it moves only by the
        // curve's rise.
        const engine::Vector2 pivotBefore = (flat[i].corners[0] + flat[i].corners[3]) * 0.5f;
        const engine::Vector2 pivotAfter = (bent[i].corners[0] + bent[i].corners[3]) * 0.5f;
        EXPECT_NEAR(pivotAfter.x, pivotBefore.x, 0.01f);
        EXPECT_NEAR(pivotAfter.y - pivotBefore.y, rise[i], 0.05f);
        EXPECT_NEAR(Degrees(bent[i].corners[3] - bent[i].corners[0]), turn[i], 0.05f);
    }
}

TEST_F(Warp, ADownwardSlopeTurnsTheOtherWay) {
    engine::GameObject* object = Element("Title", &canvas->transform(), {0, 0}, {600, 100});
    auto* text = object->AddComponent<engine::Text>();
    text->SetFontSize(40);
    text->SetText("AB");
    auto* warp = object->AddComponent<vyn::WarpText>();
    warp->m_TextComponent = text;
    warp->VertexCurve = engine::AnimationCurve::Linear(0, 1, 1, 0);
    warp->CurveScale = 48;  // 48 down across the 48 units of the text
    // Bends the text within the call, without the frames and the 0.1 s delay that the test above
    // has to wait for.
    warp->WarpNow();
    for (const engine::CharacterQuad& quad : text->characterQuads())
        EXPECT_NEAR(Degrees(quad.corners[3] - quad.corners[0]), -45, 0.05f);
}

// ---- ProgesstionEndGame

class Multiplier : public UiWorld {
protected:
    Multiplier() {
        engine::GameObject* object = Element("EndGame", &canvas->transform(), {0, 0}, {600, 300});
        arrow = &Element("Arrow", &object->transform(), {0, 0}, {20, 200})->transform();
        coins = Element("Coins", &object->transform(), {0, -200}, {300, 80})->AddComponent<engine::Text>();
        progress = object->AddComponent<vyn::ProgesstionEndGame>();
        progress->arrowMutiple = arrow;
        // Each entry is a lower angle, an upper angle and a multiplier. Neighbouring ranges share
        // a bound, so the order of the list decides which one wins there.
        progress->angleMutilple = {{0, 20, 5}, {20, 45, 3}, {45, 90, 2}};
        Step();
    }
    engine::Transform* arrow;
    engine::Text* coins;
    vyn::ProgesstionEndGame* progress;
};

TEST_F(Multiplier, TheAngleIsFoldedIntoAHalfTurnAndPicksTheFirstMatchingRange) {
    struct Case {
        float z, folded, multiplier;
    };
    // Angles over a half turn are taken the other way round: 200 becomes 360 - 200 = 160, -300 is
    // the same direction as 60, and the sign is dropped. 20 lies in two ranges and takes 5 from
    // the first; 160 lies in none and falls back to 1.
    const Case cases[] = {{10, 10, 5},  {20, 20, 5},  {30, 30, 3},  {200, 160, 1},
                          {-30, 30, 3}, {330, 30, 3}, {-300, 60, 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.z);
        arrow->SetLocalEulerAngles({0, 0, c.z});
        EXPECT_NEAR(progress->CurrentAngle(), c.folded, 0.001f);
        EXPECT_FLOAT_EQ(progress->MultiplierOf(progress->CurrentAngle()), c.multiplier);
    }
}

TEST_F(Multiplier, TheArrowSwingsUntilStoppedAndTheStopPicksTheMultiplier) {
    progress->Init(coins, 100);
    EXPECT_FLOAT_EQ(arrow->localEulerAngles().z, 60) << "starts at angle";
    Advance(0.5);
    // Had this call restarted the swing, the arrow would be back at its starting 60 degrees.
    progress->Init(coins, 100);  // a running swing is not restarted
    EXPECT_NE(arrow->localEulerAngles().z, 60);
    Advance(1.0);
    // The number is cut to an integer before it is printed; with 100 coins and a multiplier of 3
    // the text reads 300.
    EXPECT_EQ(coins->text(),
              std::to_string(static_cast<int>(100 * progress->MultiplierOf(progress->CurrentAngle()))))
        << "the text follows the multiplier under the arrow";

    // Stops the swing, stores the multiplier under the arrow in mutilple and returns the same
    // value. The second of waiting below proves that neither the arrow nor the text moves on.
    const float stopped = progress->MutilpleValue();
    EXPECT_FLOAT_EQ(stopped, progress->MultiplierOf(progress->CurrentAngle()));
    EXPECT_FLOAT_EQ(progress->mutilple, stopped);
    EXPECT_FALSE(progress->arrowTween.IsActive());
    const float where = arrow->localEulerAngles().z;
    Advance(1);
    EXPECT_FLOAT_EQ(arrow->localEulerAngles().z, where);
    EXPECT_EQ(coins->text(), std::to_string(static_cast<int>(100 * stopped)));
}

// ---- Button3D

class Click3D : public UiWorld {
protected:
    Click3D() {
        engine::GameObject::Create("Main Camera")->AddComponent<engine::Camera>()->orthographicSize = 5;
        engine::GameObject* object = engine::GameObject::Create("Crate");
        // An orthographic size of 5 shows 10 units in 1920 pixels, so one unit is 192 pixels. The
        // box covers y 768 to 1152 on the screen, which holds the touch at 960 and not the one at
        // 1500.
        object->AddComponent<engine::BoxCollider>()->size = {2, 2};  // 384 pixels around the centre
        button = object->AddComponent<vyn::Button3D>();
        // The handle that Subscribe returns is not kept, yet the handler must go on counting in
        // the test bodies, hence Release().
        button->onClick.Subscribe([this] { ++clicks; }).Release();
        Step();
    }
    vyn::Button3D* button;
    int clicks = 0;
};

TEST_F(Click3D, OnlyAPressAndAReleaseOnTheObjectClickIt) {
    const engine::Vector2 on{540, 960}, off{540, 1500};
    struct Case {
        const char* name;
        engine::Vector2 press, release;
        bool sameFrame;
        bool interactable;
        int clicks;
    };
    const Case cases[] = {
        {"on and on", on, on, false, true, 1},         {"within one frame", on, on, true, true, 1},
        {"off and off", off, off, false, true, 0},     {"on, released off", on, off, false, true, 0},
        {"off, released on", off, on, false, true, 0}, {"not interactable", on, on, false, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        clicks = 0;
        button->SetState(c.interactable);
        // Press and release are fed as one finger. In the ordinary case a frame passes after the
        // press and another after the move to the release point; in the same-frame case the press
        // and the release both arrive before a single frame.
        host().Touch(0, c.press, engine::TouchPhase::Began);
        if (!c.sameFrame) {
            Step();
            host().Touch(0, c.release, engine::TouchPhase::Moved);
            Step();
        }
        host().Touch(0, c.release, engine::TouchPhase::Ended);
        Step();
        EXPECT_EQ(clicks, c.clicks);
    }
}

// SetState() writes interactable and the mask together with opposite values, so the two cannot
// drift apart as long as callers go through it. The mask and the text are plain fields, assigned
// here before the calls that use them.
TEST_F(Click3D, TheMaskShowsExactlyWhileTheButtonCannotBeClicked) {
    engine::GameObject* mask = engine::GameObject::Create("Disabled");
    button->disableMask = mask;
    auto* label = Element("Label", &canvas->transform(), {0, 0}, {100, 40})->AddComponent<engine::Text>();
    button->contentText = label;
    button->SetState(false);
    EXPECT_TRUE(mask->activeSelf());
    EXPECT_FALSE(button->interactable);
    button->SetState(true);
    EXPECT_FALSE(mask->activeSelf());
    button->SetContentText("OPEN");
    EXPECT_EQ(label->text(), "OPEN");
}

}  // namespace
