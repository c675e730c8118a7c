/*
 * Checks tutorial steps, which begin with a RunStep call and end when an event of the type named
 * in that call is dispatched, and the overlays that point the player to a target. The fixture
 * subscribes a Journal to the event dispatcher, so a test can compare what was announced with what
 * GetStep reports. The overlay for screen buttons shows a clickable copy of the target, and a
 * click on it ends the step. The one for world objects lays a hole over the target and waits for
 * the event itself.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <fmt/format.h>

#include "engine/graphics/Camera.h"
#include "engine/graphics/Renderer.h"
#include "ui/TutorialManager.h"
#include "ui/TutorialSystem.h"
#include "ui_scene.h"

using namespace ui_scene;

namespace tutorial_test {

// None comes first and so has the value 0, which is what a default-made Lesson holds; GetStep
// hands it out when no step runs.
enum class Lesson { None, TapPlay, OpenShop };

// Events without data: the type alone decides which step ends.
struct PlayTapped : vyn::observer::IEventParam {};
struct ShopOpened : vyn::observer::IEventParam {};

}  // namespace tutorial_test

// Lets the tutorial log lines print a step by name. It has to come before the code that formats a
// Lesson, and it sits outside tutorial_test because a template is specialised in a namespace that
// encloses it.
template <>
struct fmt::formatter<tutorial_test::Lesson> : fmt::formatter<std::string_view> {
    auto format(tutorial_test::Lesson lesson, format_context& context) const {
        // Indexed by the enumerator's value, so a new Lesson needs its name here at the same
        // position.
        const char* names[] = {"None", "TapPlay", "OpenShop"};
        return fmt::formatter<std::string_view>::format(names[static_cast<int>(lesson)], context);
    }
};

namespace tutorial_test {
namespace {

using StartRecord = vyn::TutorialStart<Lesson>;
using StopRecord = vyn::TutorialStop<Lesson>;

// What the bus says about steps, and whether another listener of the ending event still hears it.
struct Journal {
    std::vector<Lesson> started;
    std::vector<Lesson> stopped;
    // Counts PlayTapped events heard by a listener that has nothing to do with the step.
    int otherHeard = 0;
    void OnStart(const StartRecord& record) { started.push_back(record.stepObject); }
    void OnStop(const StopRecord& record) { stopped.push_back(record.stepObject); }
    void OnPlayTapped() { ++otherHeard; }
};

class Tutorial : public UiWorld {
protected:
    Tutorial() {
        bus()->AddListener(vyn::Listen<&Journal::OnStart>(&journal));
        bus()->AddListener(vyn::Listen<&Journal::OnStop>(&journal));
    }
    // The dispatcher is shared and holds listeners that point at journal, so they are taken off
    // while journal still exists. A listener made again from the same method and object counts as
    // the one added.
    ~Tutorial() override {
        bus()->RemoveListener(vyn::Listen<&Journal::OnStart>(&journal));
        bus()->RemoveListener(vyn::Listen<&Journal::OnStop>(&journal));
    }
    static vyn::EventDispatcher* bus() { return vyn::EventDispatcher::Instance(); }
    static vyn::TutorialSystem* system() { return vyn::TutorialSystem::Instance(); }
    // Turns GetStep's two answers into one value, with None standing for no running step. That is
    // unambiguous here because the tests never run None as a step.
    static Lesson Running() {
        Lesson running = Lesson::OpenShop;
        return system()->GetStep<Lesson>(running) ? running : Lesson::None;
    }

    Journal journal;
};

TEST_F(Tutorial, RunningAStepLogsAnnouncesAndStoresIt) {
    EXPECT_FALSE(system()->steps.has_value()) << "absent until the first step";
    // Starts as something other than None, so the check below proves that GetStep writes the
    // result even when it returns false.
    Lesson result = Lesson::OpenShop;
    EXPECT_FALSE(system()->GetStep<Lesson>(result));
    EXPECT_EQ(result, Lesson::None) << "a default step when none runs";

    system()->RunStep<Lesson, PlayTapped>(Lesson::TapPlay);
    EXPECT_EQ(
        log_.Count("<color=magenta>[Tutorial] Run step type=Lesson, obj=TapPlay, event=PlayTapped</color>"),
        1);
    EXPECT_EQ(journal.started, std::vector<Lesson>{Lesson::TapPlay});
    EXPECT_EQ(Running(), Lesson::TapPlay);
}

TEST_F(Tutorial, ASecondStepOfTheSameTypeReplacesTheFirstAndTheFirstEventEndsIt) {
    bus()->AddListener<PlayTapped>(vyn::Listen<&Journal::OnPlayTapped>(&journal));
    system()->RunStep<Lesson, PlayTapped>(Lesson::TapPlay);
    // The replaced step is not announced as stopped: after the event the journal holds OpenShop
    // alone.
    system()->RunStep<Lesson, PlayTapped>(Lesson::OpenShop);
    EXPECT_EQ(Running(), Lesson::OpenShop);

    bus()->Dispatch(PlayTapped{});
    EXPECT_EQ(Running(), Lesson::None);
    // One registration for the two runs: the step ends once, with the value that was running.
    EXPECT_EQ(journal.stopped, std::vector<Lesson>{Lesson::OpenShop});
    EXPECT_EQ(log_.Count("<color=green>[Tutorial] Completed step type=Lesson, event=PlayTapped</color>"), 1);

    // Ending the step took every listener of its event away, the unrelated one too.
    const int heard = journal.otherHeard;
    // The count is compared with its value before this second event, so the test does not depend
    // on whether the unrelated listener still heard the first one.
    bus()->Dispatch(PlayTapped{});
    EXPECT_EQ(journal.otherHeard, heard);
    EXPECT_EQ(journal.stopped.size(), 1u);
}

TEST_F(Tutorial, OnlyTheChosenEventEndsAStep) {
    system()->RunStep<Lesson, ShopOpened>(Lesson::OpenShop);
    // This step was started with ShopOpened, so an event of another type passes it by, even one
    // that ends steps elsewhere.
    bus()->Dispatch(PlayTapped{});
    EXPECT_EQ(Running(), Lesson::OpenShop);
    bus()->Dispatch(ShopOpened{});
    EXPECT_EQ(Running(), Lesson::None);
}

// The answer is true only when a step runs and it is not the one asked about. False therefore has
// two meanings: no step runs, or the asked step is the running one.
TEST_F(Tutorial, WaitingStepAnswersWhetherAnotherStepOfTheTypeRuns) {
    EXPECT_FALSE(system()->WaitingStep(Lesson::TapPlay)) << "no step runs";
    system()->RunStep<Lesson, PlayTapped>(Lesson::TapPlay);
    EXPECT_FALSE(system()->WaitingStep(Lesson::TapPlay)) << "the running step itself";
    EXPECT_TRUE(system()->WaitingStep(Lesson::OpenShop)) << "another value of the type";
    bus()->Dispatch(PlayTapped{});
    EXPECT_FALSE(system()->WaitingStep(Lesson::OpenShop)) << "the step has ended";
}

// A play button on the screen and the 2D overlay: a dark layer and an arrow.
class Mask2D : public Tutorial {
protected:
    Mask2D() {
        engine::Image* play =
            Picture("Play", &canvas->transform(), {200, -300}, {300, 120}, engine::Color::white());
        target = play->gameObject().AddComponent<engine::Button>();
        engine::GameObject* overlay =
            Element("TutorialManager2D", &canvas->transform(), {0, 0}, {1080, 1920});
        manager = overlay->AddComponent<vyn::TutorialManager2D>();
        engine::Image* dark = Picture("Mask", &overlay->transform(), {0, 0}, {1080, 1920}, {0, 0, 0, 0.7f});
        dark->gameObject().SetActive(false);
        // The arrow is a child of the mask, so the mask has one child at rest. The tests use that
        // count to see whether a copy was made or is left behind.
        arrow = &Rect(Element("Arrow", &dark->transform(), {0, 0}, {60, 60}));
        arrow->gameObject().SetActive(false);
        manager->maskBg = dark;
        manager->arrowIcon = arrow;
        Step();
    }
    engine::GameObject* mask() const { return &manager->maskBg->gameObject(); }

    engine::Button* target;
    vyn::TutorialManager2D* manager;
    engine::RectTransform* arrow;
};

TEST_F(Mask2D, AMissingTargetLogsTheErrorAndLeavesTheScreenAlone) {
    int completed = 0;
    // With no target the call stops after logging. The mask stays hidden, and the completion
    // callback does not run, so a caller must not count on it.
    manager->ShowMask<Lesson, PlayTapped>(nullptr, [&] { ++completed; });
    EXPECT_EQ(log_.Count("[Tutorial] ShowMask trigger but NULL target: type=Lesson, event=PlayTapped"), 1);
    EXPECT_FALSE(mask()->activeSelf());
    EXPECT_FALSE(arrow->gameObject().activeSelf());
    EXPECT_EQ(mask()->transform().childCount(), 1) << "no copy made";
    EXPECT_EQ(completed, 0);
}

TEST_F(Mask2D, ACopyOfTheTargetWithAnArrowEndsTheStepWhenClicked) {
    // The step is started separately: ShowMask only presents the target, and its event type has to
    // be the one this step waits for.
    system()->RunStep<Lesson, PlayTapped>(Lesson::TapPlay);
    int completed = 0;
    manager->ShowMask<Lesson, PlayTapped>(target, [&] { ++completed; });
    EXPECT_EQ(log_.Count("<color=magenta>[Tutorial] Show mask target=Play</color>"), 1);
    ASSERT_TRUE(mask()->activeSelf());
    engine::Transform* copy = nullptr;
    // The copy has no known name or position among the children, but it is the only one with a
    // button, since the arrow has none.
    for (engine::Transform* child : mask()->transform().children())
        if (child->gameObject().GetComponent<engine::Button>()) copy = child;
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->position(), target->transform().position());
    // The copy turns about its centre, so its position is also the middle of what the player sees.
    EXPECT_EQ(Rect(&copy->gameObject()).pivot(), (engine::Vector2{0.5f, 0.5f}));
    EXPECT_TRUE(arrow->gameObject().activeSelf());
    EXPECT_FLOAT_EQ(arrow->position().y, copy->position().y + 100);
    EXPECT_EQ(mask()->transform().GetChild(mask()->transform().childCount() - 1), arrow) << "drawn on top";
    Advance(0.25);
    EXPECT_GT(arrow->position().y, copy->position().y + 100) << "bouncing up";

    // This one click does the whole ending: the callback runs, the mask and the arrow hide, the
    // copy goes and the step stops, although the test never dispatches PlayTapped itself.
    Tap(CentreOf(&copy->gameObject()));
    EXPECT_EQ(completed, 1);
    EXPECT_FALSE(mask()->activeSelf());
    EXPECT_FALSE(arrow->gameObject().activeSelf());
    EXPECT_EQ(mask()->transform().childCount(), 1) << "the copy is gone";
    EXPECT_EQ(Running(), Lesson::None);
    EXPECT_EQ(journal.stopped, std::vector<Lesson>{Lesson::TapPlay});
}

// A crate seen through the main camera and the 3D overlay with its hole and button.
class Mask3D : public Tutorial {
protected:
    Mask3D() {
        engine::GameObject* eye = engine::GameObject::Create("Main Camera");
        eye->AddComponent<engine::Camera>()->orthographicSize = 5;  // 1920 pixels show 10 units
        engine::GameObject* crateObject = engine::GameObject::Create("Crate");
        crateObject->transform().SetPosition({1, 2, 0});
        crate = crateObject->AddComponent<engine::SpriteRenderer>();

        engine::GameObject* overlay =
            Element("TutorialManager3D", &canvas->transform(), {0, 0}, {1080, 1920});
        manager = overlay->AddComponent<vyn::TutorialManager3D>();
        engine::GameObject* dark = Element("Mask", &overlay->transform(), {0, 0}, {1080, 1920});
        dark->SetActive(false);
        // The size is a placeholder; running a step moves the hole and resizes it to what the
        // target covers on the screen.
        engine::Image* hole = Picture("Hole", &dark->transform(), {0, 0}, {10, 10}, {1, 1, 1, 0.1f});
        manager->maskBg = dark;
        manager->unmaskRect = &Rect(&hole->gameObject());
        manager->unMaskButton = hole->gameObject().AddComponent<engine::Button>();
        manager->arrowIcon = &Rect(Element("Arrow", &dark->transform(), {0, 0}, {60, 60}));
        Step();
    }

    engine::SpriteRenderer* crate;
    vyn::TutorialManager3D* manager;
};

TEST_F(Mask3D, TheHoleCoversTheTargetOnScreenAndTheEventEndsTheStepOnce) {
    int interacted = 0, completed = 0;
    // Starts the step and shows the mask in one call, unlike the 2D manager. The first callback
    // belongs to a tap on the hole, the second to the end of the step.
    manager->RunStep<Lesson, ShopOpened>(
        crate, [&] { ++interacted; }, [&] { ++completed; });
    EXPECT_EQ(log_.Count(fmt::format("<color=magenta>[Tutorial] Show mask target=Crate_{0}</color>",
                                     crate->GetInstanceID())),
              1);
    EXPECT_TRUE(manager->maskBg->activeSelf());
    // One unit is 192 pixels; the crate (1 x 1) sits 1 right and 2 up from the screen's centre.
    const engine::RectTransform& hole = *manager->unmaskRect;
    // The camera looks at the origin, which is the screen's centre at 540, 960. One unit right
    // adds 192 and two units up add 384, which gives 732, 1344.
    EXPECT_FLOAT_EQ(hole.position().x, 540 + 192);
    EXPECT_FLOAT_EQ(hole.position().y, 960 + 384);
    EXPECT_NEAR(hole.sizeDelta().x, 192, 0.01f);
    EXPECT_NEAR(hole.sizeDelta().y, 192, 0.01f);
    EXPECT_FLOAT_EQ(manager->arrowIcon->position().y, hole.position().y + 50);

    // Taps the middle of the hole, whose button reports the touch without ending anything.
    Tap({540 + 192, 960 + 384});
    EXPECT_EQ(interacted, 1);
    EXPECT_EQ(completed, 0) << "only the event completes the step";

    bus()->Dispatch(ShopOpened{});
    // The second event finds no step to end, so the completion count must stay at 1.
    bus()->Dispatch(ShopOpened{});
    EXPECT_EQ(completed, 1);
    EXPECT_FALSE(manager->maskBg->activeSelf());
    // Only the arrow's own flag stays set. It is a child of the mask, which is inactive now, so it
    // is not seen.
    EXPECT_TRUE(manager->arrowIcon->gameObject().activeSelf()) << "the arrow stays";
}

TEST_F(Mask3D, AMissingTargetLogsTheErrorAndShowsNothing) {
    int completed = 0;
    manager->RunStep<Lesson, ShopOpened>(nullptr, {}, [&] { ++completed; });
    EXPECT_EQ(log_.Count("[Tutorial] ShowMask trigger but NULL target: type=Lesson, event=ShopOpened"), 1);
    EXPECT_FALSE(manager->maskBg->activeSelf());
    // No step was started for the missing target, so a later event has nothing to complete.
    bus()->Dispatch(ShopOpened{});
    EXPECT_EQ(completed, 0);
}

class TutorialScreen : public vyn::TutorialMask {};

TEST_F(Mask2D, TheMaskScreenClosesItselfWhenTheCopyIsClicked) {
    engine::GameObject* object = Element("TutorialMask", &canvas->transform(), {0, 0}, {1080, 1920});
    auto* screen = object->AddComponent<TutorialScreen>();
    engine::RectTransform* pointer = &Rect(Element("Pointer", &object->transform(), {0, 0}, {60, 60}));
    screen->arrow = pointer;
    object->SetActive(false);
    Step();

    screen->ShowMask(target);
    ASSERT_TRUE(object->activeSelf());
    // The pointer and the copy. The lookup below accepts either order, so it does not matter where
    // the copy is inserted.
    ASSERT_EQ(object->transform().childCount(), 2);
    engine::Transform* copy = object->transform().GetChild(0) == pointer ? object->transform().GetChild(1)
                                                                         : object->transform().GetChild(0);
    ASSERT_NE(copy->gameObject().GetComponent<engine::Button>(), nullptr);
    EXPECT_EQ(copy->position(), target->transform().position());
    // The screen keeps its pointer 60 above the copy and bounces it downwards, where the 2D
    // manager uses 100 and bounces it up.
    EXPECT_FLOAT_EQ(pointer->position().y, copy->position().y + 60);
    Advance(0.25);
    EXPECT_LT(pointer->position().y, copy->position().y + 60) << "bouncing down";

    Tap(CentreOf(&copy->gameObject()));
    EXPECT_FALSE(pointer->gameObject().activeSelf());
    // The pointer hides with the click, but the screen closes over time, so its object is checked
    // only after a second.
    Advance(1);
    EXPECT_FALSE(object->activeSelf());
    EXPECT_EQ(object->transform().childCount(), 1) << "the copy is gone";
}

}  // namespace
}  // namespace tutorial_test
