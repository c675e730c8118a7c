/*
 * Pins down when component hooks run as objects are created, stepped, deactivated, reparented and
 * destroyed. Small components write their hooks into a journal or count them, and the tests
 * compare the whole journal after each action, so an extra or misplaced hook fails as surely as a
 * lost one. Actions that work at once are checked before the next Step, delayed ones after it.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "World.h"
#include "engine/world/FrameLoop.h"
#include "engine/world/GameObject.h"
#include "engine/world/SceneManager.h"
#include "engine/world/World.h"

using testing_support::World;

namespace {

// Records every hook it receives into a shared journal.
class Recorder : public engine::Component {
public:
    // The journal is borrowed and must outlive the component, because even OnDestroy writes to it.
    // The tag goes in front of the hook name, so "child." gives "child.Update".
    explicit Recorder(std::vector<std::string>* journal, std::string tag = "")
        : journal_(journal), tag_(std::move(tag)) {}

protected:
    void Awake() override { Note("Awake"); }
    void OnEnable() override { Note("OnEnable"); }
    void Start() override { Note("Start"); }
    void Update() override { Note("Update"); }
    void LateUpdate() override { Note("LateUpdate"); }
    void OnDisable() override { Note("OnDisable"); }
    void OnDestroy() override { Note("OnDestroy"); }

private:
    void Note(const std::string& hook) { journal_->push_back(tag_ + hook); }
    std::vector<std::string>* journal_;
    std::string tag_;
};

// Lets an exception escape from Update, to show that the frame loop catches it.
class Thrower : public engine::Component {
protected:
    void Update() override { throw std::runtime_error("boom"); }
};

class Counter : public engine::Component {
public:
    int updates = 0;

protected:
    void Update() override { ++updates; }
};

class Silent : public engine::Component {};

using Lifecycle = World;

TEST_F(Lifecycle, HooksRunInOrderAndStopWhileInactive) {
    // The journal belongs to the fixture and not to the test body, so it still exists if a hook
    // runs after the body has returned.
    std::vector<std::string>& journal = journal_;
    auto* object = engine::GameObject::Create("probe");
    object->AddComponent<Recorder>(&journal);
    EXPECT_EQ(journal, (std::vector<std::string>{"Awake", "OnEnable"}));

    // Start waits for the first frame and then runs ahead of Update in that same frame.
    Step();
    EXPECT_EQ(journal, (std::vector<std::string>{"Awake", "OnEnable", "Start", "Update", "LateUpdate"}));

    journal.clear();
    // OnDisable is the only entry although a frame follows: an inactive object gets neither Update
    // nor LateUpdate.
    object->SetActive(false);
    Step();
    EXPECT_EQ(journal, (std::vector<std::string>{"OnDisable"}));

    journal.clear();
    object->SetActive(true);
    Step();
    EXPECT_EQ(journal, (std::vector<std::string>{"OnEnable", "Update", "LateUpdate"}))
        << "Start runs only once";
}

TEST_F(Lifecycle, AwakeWaitsForTheObjectToBecomeActive) {
    std::vector<std::string>& journal = journal_;
    auto* parent = engine::GameObject::Create("parent");
    // Deactivated before the child exists, so the child is never active in the hierarchy when its
    // component is added, and AddComponent runs no hook.
    parent->SetActive(false);
    auto* child = engine::GameObject::Create("child", &parent->transform());
    child->AddComponent<Recorder>(&journal);
    Step();
    EXPECT_TRUE(journal.empty());
    EXPECT_FALSE(child->activeInHierarchy());

    // No Step follows: Awake and OnEnable of the child run inside the parent's SetActive call.
    parent->SetActive(true);
    EXPECT_EQ(journal, (std::vector<std::string>{"Awake", "OnEnable"}));
}

TEST_F(Lifecycle, DisabledComponentIsAwokenButNotEnabled) {
    std::vector<std::string>& journal = journal_;
    auto* object = engine::GameObject::Create("probe");
    // The object must be inactive while the component is added. On an active one, Awake and
    // OnEnable would both run inside AddComponent, before SetEnabled(false) could hold OnEnable
    // back.
    object->SetActive(false);
    auto* recorder = object->AddComponent<Recorder>(&journal);
    recorder->SetEnabled(false);
    // Awake needs only an active object; OnEnable, Start and the updates also need an enabled
    // component.
    object->SetActive(true);
    Step();
    EXPECT_EQ(journal, (std::vector<std::string>{"Awake"}));
    recorder->SetEnabled(true);
    Step();
    EXPECT_EQ(journal, (std::vector<std::string>{"Awake", "OnEnable", "Start", "Update", "LateUpdate"}));
}

TEST_F(Lifecycle, DestroyTakesEffectAtTheEndOfTheFrameAndClearsHandles) {
    std::vector<std::string>& journal = journal_;
    auto* parent = engine::GameObject::Create("parent");
    auto* child = engine::GameObject::Create("child", &parent->transform());
    child->AddComponent<Recorder>(&journal, "child.");
    engine::Ref<engine::GameObject> parentRef(parent);
    engine::Ref<engine::GameObject> childRef(child);
    // Gets Awake, OnEnable and Start out of the way, so that the journal below holds just the last
    // frame.
    Step();
    journal.clear();

    // A destroy of the parent reaches the child too, but the child still gets its Update and
    // LateUpdate in the coming frame before OnDisable and OnDestroy.
    engine::Destroy(parent);
    EXPECT_TRUE(parentRef) << "handles stay until the destroy takes effect";
    EXPECT_FALSE(parent->IsAlive()) << "but the object no longer counts as alive";
    EXPECT_TRUE(journal.empty()) << "hooks run at the end of the frame";
    Step();
    EXPECT_EQ(journal, (std::vector<std::string>{"child.Update", "child.LateUpdate", "child.OnDisable",
                                                 "child.OnDestroy"}));
    EXPECT_FALSE(parentRef);
    EXPECT_FALSE(childRef);
    EXPECT_EQ(engine::SceneManager::Current().activeScene().objectCount(), 0u);
}

TEST_F(Lifecycle, DestroyImmediateRunsHooksNow) {
    std::vector<std::string>& journal = journal_;
    auto* object = engine::GameObject::Create("probe");
    auto* recorder = object->AddComponent<Recorder>(&journal);
    engine::Ref<Recorder> ref(recorder);
    journal.clear();
    // Destroys the component alone; its object lives on and is used below.
    engine::DestroyImmediate(recorder);
    EXPECT_EQ(journal, (std::vector<std::string>{"OnDisable", "OnDestroy"}));
    EXPECT_FALSE(ref);
    EXPECT_EQ(object->GetComponent<Recorder>(), nullptr);
    Step();
    EXPECT_EQ(object->components().size(), 1u) << "only the transform is left";
}

TEST_F(Lifecycle, AThrowingUpdateIsLoggedAndTheFrameGoesOn) {
    engine::GameObject::Create("bad")->AddComponent<Thrower>();
    auto* counter = engine::GameObject::Create("good")->AddComponent<Counter>();
    // Three frames give three errors and three counts, so a component that throws is neither
    // dropped from the loop nor able to stop the others.
    Step(3);
    EXPECT_EQ(counter->updates, 3);
    EXPECT_EQ(log_.CountOfType(engine::LogType::Error), 3);
    EXPECT_TRUE(log_.Contains("boom"));
}

TEST_F(Lifecycle, ComponentsWithoutUpdateLeaveTheFrameList) {
    auto* object = engine::GameObject::Create("probe");
    // Overrides no Update, unlike the counter, so it has no reason to stay in the list.
    object->AddComponent<Silent>();
    object->AddComponent<Counter>();
    Step(2);
    // The transform and the silent component dropped out; the counter stays.
    EXPECT_EQ(engine::World::Current().frame().updateCount(), 1u);
}

TEST_F(Lifecycle, ReparentingKeepsWorldPositionAndFollowsTheParentsActivity) {
    auto* a = engine::GameObject::Create("a");
    a->transform().SetLocalPosition({10, 0, 0});
    a->transform().SetLocalScale({2, 2, 1});
    auto* b = engine::GameObject::Create("b");
    b->transform().SetPosition({14, 6, 0});
    // With true the world position is kept and the local one is worked out from the parent: x is
    // (14 - 10) / 2 = 2 and y is (6 - 0) / 2 = 3.
    b->transform().SetParent(&a->transform(), true);
    EXPECT_EQ(b->transform().localPosition(), (engine::Vector3{2, 3, 0}));
    EXPECT_EQ(b->transform().position(), (engine::Vector3{14, 6, 0}));
    // Changes what b inherits, not its own flag, so activeSelf stays true.
    a->SetActive(false);
    EXPECT_FALSE(b->activeInHierarchy());
    EXPECT_TRUE(b->activeSelf());
}

// A destroy hook that moves the children of its dying object elsewhere (back into a pool), or
// adopts an object into the dying tree, changes nothing: the whole tree goes, the rest stays.
class Mover : public engine::Component {
public:
    engine::Transform* keeper = nullptr;
    engine::Transform* stranger = nullptr;

protected:
    void OnDestroy() override {
        // Walks over a copy, so the loop would stay valid even if SetParent did change the list of
        // children.
        for (engine::Transform* child : std::vector<engine::Transform*>(transform().children()))
            child->SetParent(keeper);
        stranger->SetParent(&transform());
    }
};

TEST_F(Lifecycle, ADestroyHookCannotMoveObjectsOutOfOrIntoTheDyingTree) {
    auto* keeper = engine::GameObject::Create("keeper");
    auto* stranger = engine::GameObject::Create("stranger");
    auto* dying = engine::GameObject::Create("dying");
    auto* mover = dying->AddComponent<Mover>();
    // Both pointers must be set before the destroy, since the hook uses them without a check.
    mover->keeper = &keeper->transform();
    mover->stranger = &stranger->transform();
    // Held through a Ref, because a raw pointer could not tell whether the object is gone.
    engine::Ref<engine::GameObject> child(engine::GameObject::Create("child", &dying->transform()));
    engine::DestroyImmediate(dying);
    EXPECT_FALSE(child) << "the child went with its parent";
    EXPECT_EQ(keeper->transform().childCount(), 0);
    EXPECT_EQ(stranger->transform().parent(), nullptr);
    EXPECT_TRUE(stranger->IsAlive());
    Step();
}

}  // namespace
