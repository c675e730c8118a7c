/*
 * Applies one change at a time to a small canvas tree and checks which of the world's two counters
 * moved. Each row of a table gives a change and, for the hierarchy and the layout counter, whether
 * it must move. The loop builds a fresh tree, reads both counters, makes the change, compares, and
 * destroys the canvas before the next row. All rows share one world, so only differences within a
 * row are compared.
 */
#include <gtest/gtest.h>

#include <functional>

#include "World.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/world/GameObject.h"
#include "engine/world/World.h"

using testing_support::World;

namespace {

// Overrides no hook, so adding it can move the hierarchy counter only through the act of adding.
class Plain : public engine::Component {};

// Caches of the draw order trust the world's two change counters: every change of the hierarchy
// or the layout must move them, and a frame in which nothing changes must no
class ChangeVersions : public World {
protected:
    // Called once per row, not once per test. The two frames at the end let new objects finish
    // their first-frame work; otherwise that work could move a counter inside the "nothing to do"
    // row.
    void Build() {
        canvas = engine::GameObject::Create<engine::RectTransform>("Canvas");
        canvas->AddComponent<engine::Canvas>();
        child = engine::GameObject::Create<engine::RectTransform>("Child", &canvas->transform());
        sibling = engine::GameObject::Create<engine::RectTransform>("Sibling", &canvas->transform());
        image = child->AddComponent<engine::Image>();
        Step(2);
    }
    static engine::World& Current() { return engine::World::Current(); }
    // The cast is unchecked and holds only for objects created with a RectTransform, as the three
    // in Build are.
    static engine::RectTransform& Rect(engine::GameObject* object) {
        return static_cast<engine::RectTransform&>(object->transform());
    }
    engine::GameObject* canvas = nullptr;
    engine::GameObject* child = nullptr;
    engine::GameObject* sibling = nullptr;
    engine::Image* image = nullptr;
};

TEST_F(ChangeVersions, EachChangeMovesItsCounterAndAQuietFrameMovesNone) {
    struct Case {
        const char* name;
        std::function<void()> change;
        // Both flags are exact: false means that the counter must stay, not that its movement is
        // ignored.
        bool hierarchy;
        bool layout;
    };
    // Apart from the first row, no change runs a frame, so the counter must have moved by the time
    // the call returns, even for a destroy that is only requested. Rows that write the current
    // value again expect no movement. Reparenting is the one row that moves both.
    const Case cases[] = {
        {"a frame with nothing to do", [this] { Step(); }, false, false},
        {"the same position again",
         [this] { child->transform().SetLocalPosition(child->transform().localPosition()); }, false, false},
        {"the same sorting order again",
         [this] { canvas->GetComponent<engine::Canvas>()->SetSortingOrder(0); }, false, false},
        {"an object made", [] { engine::GameObject::Create("New"); }, true, false},
        {"an object deactivated", [this] { child->SetActive(false); }, true, false},
        {"an object asked to be destroyed", [this] { engine::Destroy(sibling); }, true, false},
        {"a component added", [this] { sibling->AddComponent<Plain>(); }, true, false},
        {"a component disabled", [this] { image->SetEnabled(false); }, true, false},
        {"a component destroyed at once", [this] { engine::DestroyImmediate(image); }, true, false},
        {"siblings reordered", [this] { sibling->transform().SetAsFirstSibling(); }, true, false},
        {"a sorting order changed", [this] { canvas->GetComponent<engine::Canvas>()->SetSortingOrder(4); },
         true, false},
        {"sorting overridden", [this] { canvas->GetComponent<engine::Canvas>()->SetOverrideSorting(true); },
         true, false},
        {"a ray-cast flag changed", [this] { image->SetRaycastTarget(false); }, true, false},
        {"an object reparented", [this] { child->transform().SetParent(&sibling->transform()); }, true, true},
        {"a position changed",
         [this] {
             child->transform().SetLocalPosition({3, 0, 0});
         },
         false, true},
        {"a scale changed",
         [this] {
             child->transform().SetLocalScale({2, 2, 1});
         },
         false, true},
        {"a rotation changed",
         [this] {
             child->transform().SetLocalEulerAngles({0, 0, 30});
         },
         false, true},
        {"a world position set",
         [this] {
             child->transform().SetPosition({1, 2, 0});
         },
         false, true},
        {"a rectangle resized",
         [this] {
             Rect(child).SetSizeDelta({7, 7});
         },
         false, true},
        {"a pivot moved",
         [this] {
             Rect(child).SetPivot({0, 0});
         },
         false, true},
        {"anchors stretched",
         [this] {
             Rect(child).SetAnchors({0, 0}, {1, 1});
         },
         false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Build();
        const auto hierarchy = Current().hierarchyVersion();
        const auto layout = Current().layoutVersion();
        c.change();
        // Only movement counts, not its size: a change may raise a counter more than once.
        EXPECT_EQ(Current().hierarchyVersion() != hierarchy, c.hierarchy);
        EXPECT_EQ(Current().layoutVersion() != layout, c.layout);
        // Takes the child and the sibling along, wherever the row put them under the canvas. The
        // frame after it lets a pending destroy finish before Build overwrites the pointers.
        engine::DestroyImmediate(canvas);
        Step();
    }
}

}  // namespace
