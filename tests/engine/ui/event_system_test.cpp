/*
 * Drives presses and releases through the simulated host and checks which element receives them.
 * Recorder components write "name:event" entries into the fixture's journal, and the tests compare
 * those entries, or a button's click count, with what the draw order calls for. The longest test
 * runs a table of interface changes: it taps, changes the scene, compares the event system's hits
 * with a fresh walk of the draw order, and taps again. Journal and canvas are shared by the cases
 * of a table, so each case has to remove what it added.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "UiBuilders.h"
#include "World.h"
#include "engine/ui/Button.h"
#include "engine/ui/DrawOrder.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/InputField.h"
#include "engine/ui/RectMask2D.h"

using testing_support::World;
using namespace ui_support;

namespace {

// Records the pointer notifications its object receives.
class Recorder : public engine::Component,
                 public engine::IPointerDownHandler,
                 public engine::IPointerUpHandler,
                 public engine::IPointerClickHandler {
public:
    // Not owned. It must be set before the first notification, because Note writes through it
    // unchecked; Record does so right after adding the component.
    std::vector<std::string>* journal = nullptr;
    void OnPointerDown(const engine::PointerEventData&) override { Note("down"); }
    void OnPointerUp(const engine::PointerEventData&) override { Note("up"); }
    void OnPointerClick(const engine::PointerEventData&) override { Note("click"); }

private:
    // The entry is the object's name, a colon and the event, as in "Left:down". The tables below
    // filter on the ":click" ending, so the format must stay in step with them.
    void Note(const std::string& what) { journal->push_back(gameObject().name() + ":" + what); }
};

class Pointer : public World {
protected:
    // The canvas is kept for the tests to build on; the event system is reached later through
    // EventSystem::current().
    Pointer() {
        engine::GameObject::Create("EventSystem")->AddComponent<engine::EventSystem>();
        canvas = MakeCanvas();
    }
    // Gives the object handlers for down, up and click. That also makes it an element that can
    // take a press, which a bare picture is not.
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
    // The handler stays subscribed after Release() on the returned handle, as the click counted
    // below shows.
    button->onClick().Subscribe([&] { ++clicks; }).Release();

    // The button reaches 100 to each side and 50 up and down from the centre, so a release 90
    // right and 40 up is still on it.
    Tap(kCentre, kCentre + engine::Vector2{90, 40});
    EXPECT_EQ(clicks, 1);
    // Frames without new input must not repeat the click.
    Step(3);
    EXPECT_EQ(clicks, 1);
}

TEST_F(Pointer, PressedOnOneElementAndReleasedOnAnotherClicksNeither) {
    engine::Image* left = Picture("Left", &canvas->transform(), {-200, 0}, {200, 100});
    engine::Image* right = Picture("Right", &canvas->transform(), {200, 0}, {200, 100});
    Record(&left->gameObject());
    Record(&right->gameObject());

    // Left spans x from 240 to 440 and Right from 640 to 840, so the press at 340 and the release
    // at 740 each land well inside one of them.
    Tap(kCentre + engine::Vector2{-200, 0}, kCentre + engine::Vector2{200, 0});
    // The release goes to the element that took the press; nobody is clicked.
    EXPECT_EQ(journal_, (std::vector<std::string>{"Left:down", "Left:up"}));
}

TEST_F(Pointer, TheTopmostElementTakesThePressAndBlocksWhatLiesBelow) {
    struct Case {
        const char* name;
        // 0 means that the picture gets no canvas of its own and sibling order decides.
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
    // In the second case Lower, though the earlier sibling, gets a canvas with order 5 and so
    // rises above Upper. In the third Upper is still drawn on top, but as it is no ray-cast target
    // the press falls through to Lower.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The journal belongs to the fixture and would otherwise still hold the previous case's
        // entries.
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
        // Down and up entries are dropped: only the clicked element matters here.
        std::vector<std::string> clicks;
        for (const std::string& entry : journal_)
            if (entry.ends_with(":click")) clicks.push_back(entry);
        EXPECT_EQ(clicks, (std::vector<std::string>{c.expected}));
        // Removed at once, so that the next case's pictures do not lie over these at the same
        // spot.
        engine::DestroyImmediate(root);
    }
}

TEST_F(Pointer, ATapWithinOneFrameStillClicksAndAClickGoesToTheNearestHandlingAncestor) {
    // The icon is a child of the panel and drawn over it, so it is the one hit at the centre.
    // Having no handler, it passes the press up to its parent, and the journal names the panel.
    engine::Image* panel = Picture("Panel", &canvas->transform(), {0, 0}, {400, 400});
    Picture("Icon", &panel->transform(), {0, 0}, {50, 50});  // hit, but handles nothing
    Record(&panel->gameObject());

    // Both phases are queued before the one Step, so the event system meets them in the same frame
    // and still has to report down, up and click in that order.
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
    // Made interactable again, so that in the second tap only the inactive object can hold the
    // click back.
    button->SetInteractable(true);
    image->gameObject().SetActive(false);
    Tap(kCentre, kCentre);
    EXPECT_EQ(clicks, 0);
}

// A picture that takes no touches, on top of its parent's other children.
engine::GameObject* Plain(engine::GameObject* parent, const char* name, engine::Vector2 at = {0, 0}) {
    engine::Image* image = Picture(name, &parent->transform(), at, {300, 300});
    image->SetRaycastTarget(false);
    return &image->gameObject();
}

// The object of that name at or below `from`, inactive ones included.
engine::GameObject* Find(engine::GameObject* from, const std::string& name) {
    // Depth first, the object itself before its children, so the first match in that order wins.
    // The result is null if the name is absent; the table below uses it unchecked and therefore
    // asks only for names its own prepare step or the scene has created.
    if (from->name() == name) return from;
    for (engine::Transform* child : from->transform().children())
        if (engine::GameObject* found = Find(&child->gameObject(), name)) return found;
    return nullptr;
}

// The names of the ray-cast targets hit at the point, topmost first, read from a fresh walk of the
// draw order: what the event system's kept targets must agree with.
std::vector<std::string> FreshHits(engine::Vector2 point) {
    std::vector<std::string> names;
    // Built anew on each call, with nothing kept between calls, which is what makes it a yardstick
    // for the event system.
    const std::vector<engine::Graphic*> ordered = engine::GraphicsInDrawOrder();
    // Walked backwards: what is drawn last lies on top and must come first in the list. A graphic
    // counts only if it is a target, its own shape contains the point and no mask clips it away
    // there.
    for (auto it = ordered.rbegin(); it != ordered.rend(); ++it)
        if ((*it)->raycastTarget() && (*it)->Raycast(point) && engine::InsideClip(**it, point))
            names.push_back((*it)->gameObject().name());
    return names;
}

std::vector<std::string> NamesOf(const std::vector<engine::Graphic*>& graphics) {
    // Keeps the order of the graphics, so comparing two lists of names also compares which element
    // lies on top.
    std::vector<std::string> names;
    for (const engine::Graphic* graphic : graphics)
        names.push_back(graphic->gameObject().name());
    return names;
}

// Between two taps the interface changes; the second tap must see the change, and the hits must be
// those of a fresh walk of the draw order.
TEST_F(Pointer, ATapAfterTheInterfaceChangedHitsWhatIsOnTopNow) {
    // Filled anew for each case. A change may destroy what a pointer refers to, so nothing after
    // the change reads the scene's pictures; the checks go by name.
    struct Scene {
        engine::GameObject* root;
        engine::GameObject* other;  // a second root canvas, sorting below the first
        engine::Image* behind;      // on the other canvas
        engine::Image* lower;
        engine::Image* upper;
    };
    struct Case {
        const char* name;
        std::function<void(Scene&)> prepare;  // before the first tap
        const char* before;                   // clicked by the first tap
        std::function<void(Scene&)> change;   // between the taps
        const char* after;                    // clicked by the second tap; "" for none
    };
    auto nothing = [](Scene&) {};
    // Gives the picture a canvas of its own whose order counts instead of its place among the
    // siblings. GetOrAddComponent makes a second call on the same picture adjust the existing
    // canvas.
    auto layer = [](engine::Image* image, int order) {
        auto* canvas = image->gameObject().GetOrAddComponent<engine::Canvas>();
        canvas->SetOverrideSorting(true);
        canvas->SetSortingOrder(order);
        return canvas;
    };
    // In the untouched scene Upper lies over Lower, and both lie over Behind on the other canvas;
    // the three are 300 x 300 around the tapped point. Taking Upper away thus exposes Lower, and
    // taking both away exposes Behind. A new case needs the name clicked before and after its
    // change.
    const Case cases[] = {
        {"nothing changes", nothing, "Upper", nothing, "Upper"},
        {"the upper one becomes the first sibling", nothing, "Upper",
         [](Scene& s) { s.upper->transform().SetAsFirstSibling(); }, "Lower"},
        {"the lower one becomes the last sibling", nothing, "Upper",
         [](Scene& s) { s.lower->transform().SetAsLastSibling(); }, "Lower"},
        {"the lower one is reparented after the upper one's parent", nothing, "Upper",
         [](Scene& s) { s.lower->transform().SetParent(s.root->transform().parent(), false); }, "Lower"},
        {"the upper one is deactivated", nothing, "Upper",
         [](Scene& s) { s.upper->gameObject().SetActive(false); }, "Lower"},
        {"the upper one is activated", [](Scene& s) { s.upper->gameObject().SetActive(false); }, "Lower",
         [](Scene& s) { s.upper->gameObject().SetActive(true); }, "Upper"},
        {"the upper one is moved under an inactive parent", nothing, "Upper",
         [](Scene& s) {
             // The holder is as large as the screen and centred, so the upper one would still
             // cover the point under it; only the holder being inactive takes it out of the hits.
             engine::GameObject* holder = Element("Holder", &s.root->transform(), {0, 0}, {1080, 1920});
             holder->SetActive(false);
             s.upper->transform().SetParent(&holder->transform(), false);
         },
         "Lower"},
        {"the upper one's picture is disabled", nothing, "Upper",
         [](Scene& s) { s.upper->SetEnabled(false); }, "Lower"},
        {"the upper one stops being a ray-cast target", nothing, "Upper",
         [](Scene& s) { s.upper->SetRaycastTarget(false); }, "Lower"},
        {"the upper one becomes a ray-cast target", [](Scene& s) { s.upper->SetRaycastTarget(false); },
         "Lower", [](Scene& s) { s.upper->SetRaycastTarget(true); }, "Upper"},
        // Destroyed at the end of the frame: the press still lands on it, and nobody is clicked.
        {"the upper one is destroyed", nothing, "Upper",
         [](Scene& s) { engine::Destroy(&s.upper->gameObject()); }, ""},
        {"the upper one's picture is destroyed at once", nothing, "Upper",
         [](Scene& s) { engine::DestroyImmediate(s.upper); }, "Lower"},
        {"the upper one moves away", nothing, "Upper",
         [](Scene& s) {
             // Now centred on (940, 1660) and reaching 150 each way, so it no longer covers (540,
             // 960).
             Rect(&s.upper->gameObject()).SetAnchoredPosition({400, 700});
         },
         "Lower"},
        {"the upper one is scaled to nothing", nothing, "Upper",
         [](Scene& s) {
             s.upper->transform().SetLocalScale({0, 0, 1});
         },
         "Lower"},
        {"the upper one is narrowed off the point", nothing, "Upper",
         [](Scene& s) {
             // With a pivot of -1 and a width of 100 the rectangle begins 100 right of the pivot
             // and ends 200 right of it: x from 640 to 740, past the tapped 540.
             Rect(&s.upper->gameObject()).SetPivot({-1, 0.5f});  // the rectangle lies right of its pivot
             Rect(&s.upper->gameObject()).SetSizeDelta({100, 300});
         },
         "Lower"},
        {"their parent moves away", nothing, "Upper",
         [](Scene& s) {
             // Moves Lower and Upper together, leaving only the picture on the other canvas under
             // the point.
             s.root->transform().SetLocalPosition({2000, 0, 0});
         },
         "Behind"},
        {"a mask clips the upper one away", nothing, "Upper",
         [](Scene& s) {
             // The mask covers x from 890 to 990 and y from 1610 to 1710, so the tapped point lies
             // outside it.
             engine::GameObject* mask = Element("Mask", &s.root->transform(), {400, 700}, {100, 100});
             mask->AddComponent<engine::RectMask2D>();
             // With true the picture keeps its place on the screen and still covers the point, so
             // it is the clipping that takes it out of the hits.
             s.upper->transform().SetParent(&mask->transform(), true);
         },
         "Lower"},
        {"the lower one gets a canvas sorting above", nothing, "Upper", [&](Scene& s) { layer(s.lower, 3); },
         "Lower"},
        {"the upper one's canvas sorts below", [&](Scene& s) { layer(s.upper, 1); }, "Upper",
         [](Scene& s) { s.upper->GetComponent<engine::Canvas>()->SetSortingOrder(-1); }, "Lower"},
        {"the lower one's canvas stops overriding the sorting", [&](Scene& s) { layer(s.lower, 3); }, "Lower",
         [](Scene& s) { s.lower->GetComponent<engine::Canvas>()->SetOverrideSorting(false); }, "Upper"},
        {"the upper one's canvas is disabled", [&](Scene& s) { layer(s.upper, 0); }, "Upper",
         [](Scene& s) { s.upper->GetComponent<engine::Canvas>()->SetEnabled(false); }, "Lower"},
        {"the other root canvas sorts above", nothing, "Upper",
         [](Scene& s) { s.other->GetComponent<engine::Canvas>()->SetSortingOrder(9); }, "Behind"},
        {"a new element is added on top", nothing, "Upper",
         [this](Scene& s) {
             // The newest child comes last among its siblings and is drawn on top. The recorder is
             // needed for the click to appear in the journal.
             Record(&Picture("New", &s.root->transform(), {0, 0}, {300, 300})->gameObject());
         },
         "New"},
        // Changes of objects that carry no target, and changes of targets next to them.
        {"a plain picture over them is hidden", [](Scene& s) { Plain(s.root, "Plain"); }, "Upper",
         [](Scene& s) { Find(s.root, "Plain")->SetActive(false); }, "Upper"},
        {"a plain picture is hidden and the upper one too", [](Scene& s) { Plain(s.root, "Plain"); }, "Upper",
         [](Scene& s) {
             // Two changes before one tap: hiding the plain picture alone would alter nothing, and
             // must not hide that the target beside it went too.
             Find(s.root, "Plain")->SetActive(false);
             s.upper->gameObject().SetActive(false);
         },
         "Lower"},
        {"their parent, which carries no picture, is deactivated", nothing, "Upper",
         [](Scene& s) { s.root->SetActive(false); }, "Behind"},
        {"an inactive holder of a new element is activated",
         [this](Scene& s) {
             // Filled while active and switched off last, so the first tap must pass it by. As a
             // sibling after Upper, its content comes out on top once it is activated.
             engine::GameObject* holder = Element("Holder", &s.root->transform(), {0, 0}, {1080, 1920});
             Record(&Picture("New", &holder->transform(), {0, 0}, {300, 300})->gameObject());
             holder->SetActive(false);
         },
         "Upper", [](Scene& s) { Find(s.root, "Holder")->SetActive(true); }, "New"},
        {"a disabled mask that clips the upper one away is enabled",
         [](Scene& s) {
             engine::GameObject* mask = Element("Mask", &s.root->transform(), {400, 700}, {100, 100});
             // While disabled the mask clips nothing, so the first tap still reaches Upper,
             // although the picture lies outside the mask's rectangle.
             mask->AddComponent<engine::RectMask2D>()->SetEnabled(false);
             s.upper->transform().SetParent(&mask->transform(), true);
         },
         "Upper",
         [](Scene& s) { Find(s.root, "Mask")->GetComponent<engine::RectMask2D>()->SetEnabled(true); },
         "Lower"},
        {"an inactive canvas sorting above, under the lower one, is activated",
         [&, this](Scene& s) {
             // As a child of Lower it would be drawn before Upper; the order of 5 on its own
             // canvas is what lifts it above when it is activated.
             engine::Image* top = Picture("Top", &s.lower->transform(), {0, 0}, {300, 300});
             Record(&top->gameObject());
             layer(top, 5);
             top->gameObject().SetActive(false);
         },
         "Upper", [](Scene& s) { Find(s.root, "Top")->SetActive(true); }, "Top"},
        {"a plain picture beside them moves onto the point",
         [](Scene& s) {
             // Starts 400 to the right, covering x from 790 to 1090, clear of the point. After the
             // move it lies over Upper, but it takes no touch, so the hit stays the same.
             Plain(s.root, "Plain", {400, 0});
         },
         "Upper",
         [](Scene& s) {
             Rect(Find(s.root, "Plain")).SetAnchoredPosition({0, 0});
         },
         "Upper"},
        {"the upper one moves away and the behind one's canvas moves", nothing, "Upper",
         [](Scene& s) {
             Rect(&s.upper->gameObject()).SetAnchoredPosition({400, 700});
             // Shifts only the depth of the picture on the other canvas, which stays under the
             // point. The move of Upper just before has to be noticed all the same.
             s.behind->transform().SetLocalPosition({0, 0, 1});
         },
         "Lower"},
        {"the upper one moves far beyond every other element", nothing, "Upper",
         [](Scene& s) {
             // Far outside the screen and the area the other elements take up.
             Rect(&s.upper->gameObject()).SetAnchoredPosition({50000, -50000});
         },
         "Lower"},
        {"the lower one moves away and the upper one stops being a target", nothing, "Upper",
         [](Scene& s) {
             // Either change alone would leave one of the two under the point; together they
             // expose Behind.
             Rect(&s.lower->gameObject()).SetAnchoredPosition({-400, 700});
             s.upper->SetRaycastTarget(false);
         },
         "Behind"},
        {"everything is deactivated", nothing, "Upper",
         [](Scene& s) {
             // Both roots are switched off, so the event system is left with no target at the
             // point.
             s.root->SetActive(false);
             s.other->SetActive(false);
         },
         ""},
    };
    // Returns the names clicked since the last call and empties the journal, so each tap is judged
    // by itself. The 6 characters cut off are ":click", which turns "Upper:click" into "Upper".
    auto clicked = [&] {
        std::vector<std::string> clicks;
        for (const std::string& entry : journal_)
            if (entry.ends_with(":click")) clicks.push_back(entry.substr(0, entry.size() - 6));
        journal_.clear();
        return clicks;
    };
    // Puts the expected name into a list that can be compared with the one from clicked(); an
    // empty name gives an empty list, meaning that no click is expected.
    auto only = [](const char* name) {
        return *name ? std::vector<std::string>{name} : std::vector<std::string>{};
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Scene s;
        // At order -1 this canvas lies below the fixture's, so its picture is hit only where
        // nothing on the first canvas takes the touch.
        s.other = MakeCanvas("Other", -1);
        s.behind = Picture("Behind", &s.other->transform(), {0, 0}, {300, 300});
        s.root = Element("Root", &canvas->transform(), {0, 0}, {1080, 1920});
        s.lower = Picture("Lower", &s.root->transform(), {0, 0}, {300, 300});
        s.upper = Picture("Upper", &s.root->transform(), {0, 0}, {300, 300});
        for (engine::Image* image : {s.behind, s.lower, s.upper})
            Record(&image->gameObject());
        // Runs after the recorders are in place, so whatever it rearranges can already be seen in
        // the journal.
        c.prepare(s);
        Tap(kCentre, kCentre);
        EXPECT_EQ(clicked(), only(c.before));

        c.change(s);
        // No frame passes between the change and this query, so the hits must already be right
        // when asked for, not just after the next Step.
        EXPECT_EQ(NamesOf(engine::EventSystem::current()->RaycastAll(kCentre)), FreshHits(kCentre));
        Tap(kCentre, kCentre);
        EXPECT_EQ(clicked(), only(c.after));

        // A copy on purpose: destroying a child changes the canvas's own list, which must not
        // happen while it is being looped over.
        const std::vector<engine::Transform*> children = canvas->transform().children();
        for (engine::Transform* child : children)
            engine::DestroyImmediate(&child->gameObject());
        // A root canvas of its own, not reached through the fixture's canvas, so it has to be
        // removed separately.
        engine::DestroyImmediate(s.other);
        Step();
    }
}

TEST_F(Pointer, ATextInputTakesTypedTextOnceFocusedAndSubmitsOnReturn) {
    engine::Image* box = Picture("Input", &canvas->transform(), {0, 0}, {400, 80});
    auto* field = box->gameObject().AddComponent<engine::InputField>();
    std::vector<std::string> submitted;
    field->onSubmit().Subscribe([&](const std::string& text) { submitted.push_back(text); }).Release();

    field->Insert("ignored");  // not focused yet
    Tap(kCentre, kCentre);
    ASSERT_TRUE(field->isFocused());
    // The last letter takes two bytes in UTF-8. Backspace must remove it whole, since a leftover
    // byte would make the submitted text differ from "abc".
    field->Insert("abcé");
    host().KeyDown(engine::KeyCode::Backspace);
    Step();
    host().KeyDown(engine::KeyCode::Return);
    Step();
    EXPECT_EQ(submitted, (std::vector<std::string>{"abc"}));
    EXPECT_FALSE(field->isFocused());
}

}  // namespace
