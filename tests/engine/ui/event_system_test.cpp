#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "UiBuilders.h"
#include "World.h"
#include "engine/ui/Button.h"
#include "engine/ui/DrawOrder.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/InputField.h"

using testing_support::World;
using namespace ui_support;

namespace {

// Records the pointer notifications its object receives.
class Recorder : public engine::Component,
                 public engine::IPointerDownHandler,
                 public engine::IPointerUpHandler,
                 public engine::IPointerClickHandler {
public:
    std::vector<std::string>* journal = nullptr;
    void OnPointerDown(const engine::PointerEventData&) override { Note("down"); }
    void OnPointerUp(const engine::PointerEventData&) override { Note("up"); }
    void OnPointerClick(const engine::PointerEventData&) override { Note("click"); }

private:
    void Note(const std::string& what) { journal->push_back(gameObject().name() + ":" + what); }
};

class Pointer : public World {
protected:
    Pointer() {
        engine::GameObject::Create("EventSystem")->AddComponent<engine::EventSystem>();
        canvas = MakeCanvas();
    }
    Recorder* Record(engine::GameObject* object) {
        auto* recorder = object->AddComponent<Recorder>();
        recorder->journal = &journal_;
        return recorder;
    }
    // A press at `down` and a release at `up`, a frame apart.
    void Tap(engine::Vector2 down, engine::Vector2 up) {
        host().Press(0, down);
        host().Lift(0, up);
    }
    engine::GameObject* canvas;
};

// The canvas's centre is the screen's (540, 960).
constexpr engine::Vector2 kCentre{540, 960};

TEST_F(Pointer, PressAndReleaseOnAButtonClickItOnce) {
    engine::Image* image = Picture("Ok", &canvas->transform(), {0, 0}, {200, 100});
    auto* button = image->gameObject().AddComponent<engine::Button>();
    int clicks = 0;
    button->onClick().Subscribe([&] { ++clicks; }).Release();

    Tap(kCentre, kCentre + engine::Vector2{90, 40});
    EXPECT_EQ(clicks, 1);
    Step(3);
    EXPECT_EQ(clicks, 1);
}

TEST_F(Pointer, PressedOnOneElementAndReleasedOnAnotherClicksNeither) {
    engine::Image* left = Picture("Left", &canvas->transform(), {-200, 0}, {200, 100});
    engine::Image* right = Picture("Right", &canvas->transform(), {200, 0}, {200, 100});
    Record(&left->gameObject());
    Record(&right->gameObject());

    Tap(kCentre + engine::Vector2{-200, 0}, kCentre + engine::Vector2{200, 0});
    // The release goes to the element that took the press; nobody is clicked.
    EXPECT_EQ(journal_, (std::vector<std::string>{"Left:down", "Left:up"}));
}

TEST_F(Pointer, TheTopmostElementTakesThePressAndBlocksWhatLiesBelow) {
    struct Case {
        const char* name;
        int lowerSorting;
        int upperSorting;
        bool upperIsTarget;
        const char* expected;
    };
    const Case cases[] = {
        {"later sibling is on top", 0, 0, true, "Upper:click"},
        {"override sorting lifts the first", 5, 0, true, "Lower:click"},
        {"no ray-cast target lets it through", 0, 0, false, "Lower:click"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        journal_.clear();
        engine::GameObject* root = Element("Root", &canvas->transform(), {0, 0}, {1080, 1920});
        engine::Image* lower = Picture("Lower", &root->transform(), {0, 0}, {300, 300});
        engine::Image* upper = Picture("Upper", &root->transform(), {0, 0}, {300, 300});
        if (c.lowerSorting) {
            auto* layer = lower->gameObject().AddComponent<engine::Canvas>();
            layer->SetOverrideSorting(true);
            layer->SetSortingOrder(c.lowerSorting);
        }
        upper->SetRaycastTarget(c.upperIsTarget);
        Record(&lower->gameObject());
        Record(&upper->gameObject());
        Tap(kCentre, kCentre);
        std::vector<std::string> clicks;
        for (const std::string& entry : journal_)
            if (entry.ends_with(":click")) clicks.push_back(entry);
        EXPECT_EQ(clicks, (std::vector<std::string>{c.expected}));
        engine::DestroyImmediate(root);
    }
}

TEST_F(Pointer, ATapWithinOneFrameStillClicksAndAClickGoesToTheNearestHandlingAncestor) {
    engine::Image* panel = Picture("Panel", &canvas->transform(), {0, 0}, {400, 400});
    Picture("Icon", &panel->transform(), {0, 0}, {50, 50});  // hit, but handles nothing
    Record(&panel->gameObject());

    host().Touch(0, kCentre, engine::TouchPhase::Began);
    host().Touch(0, kCentre, engine::TouchPhase::Ended);
    Step();
    EXPECT_EQ(journal_, (std::vector<std::string>{"Panel:down", "Panel:up", "Panel:click"}));
}

TEST_F(Pointer, ADisabledButtonOrAnInactiveElementIsNotClicked) {
    engine::Image* image = Picture("Ok", &canvas->transform(), {0, 0}, {200, 100});
    auto* button = image->gameObject().AddComponent<engine::Button>();
    int clicks = 0;
    button->onClick().Subscribe([&] { ++clicks; }).Release();
    button->SetInteractable(false);
    Tap(kCentre, kCentre);
    button->SetInteractable(true);
    image->gameObject().SetActive(false);
    Tap(kCentre, kCentre);
    EXPECT_EQ(clicks, 0);
}

TEST_F(Pointer, ATextInputTakesTypedTextOnceFocusedAndSubmitsOnReturn) {
    engine::Image* box = Picture("Input", &canvas->transform(), {0, 0}, {400, 80});
    auto* field = box->gameObject().AddComponent<engine::InputField>();
    std::vector<std::string> submitted;
    field->onSubmit().Subscribe([&](const std::string& text) { submitted.push_back(text); }).Release();

    field->Insert("ignored");  // not focused yet
    Tap(kCentre, kCentre);
    ASSERT_TRUE(field->isFocused());
    field->Insert("abcé");
    host().KeyDown(engine::KeyCode::Backspace);
    Step();
    host().KeyDown(engine::KeyCode::Return);
    Step();
    EXPECT_EQ(submitted, (std::vector<std::string>{"abc"}));
    EXPECT_FALSE(field->isFocused());
}

}  // namespace
