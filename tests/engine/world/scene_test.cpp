/*
 * Exercises the scene manager: direct and asynchronous loads, what survives them, when they take
 * effect, and the hooks run before the first one. Scenes are registered as an index, a name and a
 * function that builds their objects, so no scene files are needed. The fixture notes the name of
 * each unloaded scene. The last test turns to the order of a scene's roots, which must hold both
 * when they are listed and when a load destroys them.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "World.h"
#include "engine/world/Find.h"
#include "engine/world/GameObject.h"
#include "engine/world/SceneManager.h"

using testing_support::World;

namespace {

// Tags the object each fixture scene builds, so that FindObjectOfType can tell which scene is
// present.
class Marker : public engine::Component {};

class SceneLoading : public World {
protected:
    SceneLoading() {
        engine::SceneManager& scenes = engine::SceneManager::Current();
        scenes.Register(0, "Loading", [] { engine::GameObject::Create("loading")->AddComponent<Marker>(); });
        scenes.Register(1, "Home", [] { engine::GameObject::Create("home")->AddComponent<Marker>(); });
        scenes.sceneUnloaded()
            .Subscribe([this](const engine::Scene& s) { unloaded.push_back(s.name()); })
            .Release();
    }
    // Names of the unloaded scenes, in the order in which they went.
    std::vector<std::string> unloaded;
};

TEST_F(SceneLoading, AsyncLoadReportsProgressAndHoldsActivation) {
    auto& scenes = engine::SceneManager::Current();
    ASSERT_TRUE(scenes.LoadScene(0));
    auto operation = scenes.LoadSceneAsync("Home");
    ASSERT_TRUE(operation);
    // While activation is held, the load stops at 0.9 and the old scene stays active, however many
    // frames pass.
    operation->SetAllowSceneActivation(false);
    // Below any real progress, so the first comparison also accepts 0.
    float last = -1;
    for (int i = 0; i < 10; ++i) {
        Step();
        EXPECT_GE(operation->progress(), last);
        last = operation->progress();
    }
    EXPECT_FLOAT_EQ(operation->progress(), 0.9f);
    EXPECT_FALSE(operation->isDone());
    EXPECT_EQ(scenes.activeScene().name(), "Loading");

    bool completed = false;
    operation->completed().Subscribe([&] { completed = true; }).Release();
    operation->SetAllowSceneActivation(true);
    // One frame after the release is enough for the switch: the load is done, its event has fired
    // and the old scene is unloaded.
    Step();
    EXPECT_TRUE(operation->isDone());
    EXPECT_TRUE(completed);
    EXPECT_FLOAT_EQ(operation->progress(), 1);
    EXPECT_EQ(scenes.activeScene().name(), "Home");
    EXPECT_EQ(unloaded, (std::vector<std::string>{"Loading"}));
}

TEST_F(SceneLoading, AHeldLoadStopsAtExactlyNineTenthsWhateverItsLength) {
    auto& scenes = engine::SceneManager::Current();
    ASSERT_TRUE(scenes.LoadScene(0));
    // The extremes matter: 1 leaves no frame between start and hold, and 300 would expose rounding
    // if progress were summed in small steps, since the check below is for exactly 0.9f. From the
    // second length on, the scene is loaded over itself.
    for (int frames : {1, 3, 7, 10, 300}) {
        scenes.SetLoadFrames(frames);
        auto operation = scenes.LoadSceneAsync(1);
        ASSERT_TRUE(operation);
        operation->SetAllowSceneActivation(false);
        // One frame short of the hold. For a length of 1 this is Step(0), so progress is read
        // straight after the start.
        Step(frames - 1);
        EXPECT_LT(operation->progress(), 0.9f) << frames << " frames";
        Step();
        EXPECT_EQ(operation->progress(), 0.9f) << frames << " frames";
        operation->SetAllowSceneActivation(true);
        Step();
        EXPECT_TRUE(operation->isDone());
    }
}

TEST_F(SceneLoading, ALoadDestroysEveryObjectButThoseMarkedToSurvive) {
    auto& scenes = engine::SceneManager::Current();
    scenes.LoadScene(0);
    auto* keeper = engine::GameObject::Create("keeper");
    auto* kept = engine::GameObject::Create("kept child", &keeper->transform());
    engine::DontDestroyOnLoad(kept);  // marks its root
    engine::Ref<engine::GameObject> loading(&engine::FindObjectOfType<Marker>()->gameObject());
    // Called outside a frame, so the load is complete on return and the checks need no Step.
    scenes.LoadScene(1);
    EXPECT_FALSE(loading);
    EXPECT_TRUE(keeper->IsAlive());
    EXPECT_TRUE(keeper->survivesSceneLoads());
    // Compares the addresses of the names, which shows that it is the same scene object and not
    // merely one with an equal name.
    EXPECT_EQ(&keeper->scene()->name(), &scenes.survivingScene().name());
    EXPECT_EQ(engine::FindObjectOfType<Marker>()->name(), "home");
}

TEST_F(SceneLoading, ALoadAskedForDuringAFrameTakesEffectAtItsEnd) {
    auto& scenes = engine::SceneManager::Current();
    scenes.LoadScene(0);
    // Asks for the load from inside its own Update. Carried out at once, that would destroy the
    // component while its method is still running, so the load has to wait for the end of the
    // frame.
    struct Loader : engine::Component {
        void Update() override { engine::SceneManager::Current().LoadScene(1); }
    };
    auto* loader = engine::GameObject::Create("loader")->AddComponent<Loader>();
    engine::Ref<Loader> ref(loader);
    Step();
    EXPECT_FALSE(ref);
    EXPECT_EQ(scenes.activeScene().name(), "Home");
}

TEST_F(SceneLoading, UnknownScenesAreRefusedWithAnError) {
    auto& scenes = engine::SceneManager::Current();
    // Neither this index nor the name below is registered; each refusal logs one error.
    EXPECT_FALSE(scenes.LoadScene(7));
    EXPECT_EQ(scenes.LoadSceneAsync("Nowhere"), nullptr);
    EXPECT_EQ(log_.CountOfType(engine::LogType::Error), 2);
}

}  // namespace

namespace {

TEST_F(SceneLoading, BeforeFirstSceneHooksRunOnceInOrderBeforeTheFirstLoadStarts) {
    auto& scenes = engine::SceneManager::Current();
    std::vector<std::string> calls;
    // Index 1 was registered by the fixture already; the later registration is the one that gets
    // built.
    scenes.Register(1, "One", [&] { calls.push_back("scene one built"); });
    scenes.Register(2, "Two", [&] { calls.push_back("scene two built"); });
    scenes.AddBeforeFirstScene([&] { calls.push_back("first hook"); });
    // A hook that throws is logged and does not keep the third one from running.
    scenes.AddBeforeFirstScene([&] { throw std::runtime_error("broken hook"); });
    scenes.AddBeforeFirstScene([&] {
        calls.push_back("third hook");
        engine::DontDestroyOnLoad(engine::GameObject::Create("KeptByAHook"));
    });
    EXPECT_FALSE(scenes.LoadScene(7));  // a refused load starts nothing
    EXPECT_TRUE(calls.empty());
    auto load = scenes.LoadSceneAsync(1);
    ASSERT_TRUE(load);
    // The hooks have run inside LoadSceneAsync, before any frame and before the scene is built.
    EXPECT_EQ(calls, (std::vector<std::string>{"first hook", "third hook"}));
    EXPECT_TRUE(log_.Contains("broken hook"));
    Step(5);
    // A second load builds its scene but does not run the hooks again.
    scenes.LoadScene(2);
    EXPECT_EQ(calls,
              (std::vector<std::string>{"first hook", "third hook", "scene one built", "scene two built"}));
    // The object made by the hook came through both loads, and nothing else was kept.
    const auto kept = scenes.survivingScene().GetRootGameObjects();
    ASSERT_EQ(kept.size(), 1u);
    EXPECT_EQ(kept.front()->name(), "KeptByAHook");
}

}  // namespace

namespace {

// Notes its object's name when destroyed.
class DestroyNote : public engine::Component {
public:
    // Must be set before the object is destroyed, as the hook uses it unchecked.
    std::vector<std::string>* journal = nullptr;

protected:
    void OnDestroy() override { journal->push_back(gameObject().name()); }
};

// Names of the active scene's roots, in the order in which the scene lists them.
std::vector<std::string> RootNames() {
    std::vector<std::string> names;
    for (engine::GameObject* root : engine::SceneManager::Current().activeScene().GetRootGameObjects())
        names.push_back(root->name());
    return names;
}

// Objects leave the scene from anywhere in its list; the others keep their order (which orders
// root canvases of equal sorting and the roots a load destroys), also once so many left that the
// list is closed up, and objects made afterwards come last.
TEST_F(SceneLoading, ObjectsThatLeaveTheSceneLeaveTheOthersInTheirOrder) {
    struct Case {
        const char* name;
        std::vector<int> destroyed;  // of roots R0..R9, in this order
        std::vector<std::string> left;
    };
    const Case cases[] = {
        {"none", {}, {"R0", "R1", "R2", "R3", "R4", "R5", "R6", "R7", "R8", "R9", "New"}},
        {"the first and the last", {0, 9}, {"R1", "R2", "R3", "R4", "R5", "R6", "R7", "R8", "New"}},
        {"from the middle, backwards", {6, 5, 4}, {"R0", "R1", "R2", "R3", "R7", "R8", "R9", "New"}},
        {"most of them, so that the list closes up", {1, 2, 3, 5, 6, 7, 8}, {"R0", "R4", "R9", "New"}},
        {"every one", {0, 1, 2, 3, 4, 5, 6, 7, 8, 9}, {"New"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto& scenes = engine::SceneManager::Current();
        // Builds nothing, so each case starts from an empty scene and the list holds only what is
        // made below.
        scenes.Register(2, "Empty", [] {});
        ASSERT_TRUE(scenes.LoadScene(2));
        std::vector<engine::GameObject*> roots;
        for (int i = 0; i < 10; ++i) {
            roots.push_back(engine::GameObject::Create("R" + std::to_string(i)));
            engine::GameObject::Create("child", &roots.back()->transform());
        }
        // The indices refer to the vector, which keeps its ten entries, so they do not shift as
        // roots go. A case must not name an index twice, since its pointer is dead after the first
        // destroy.
        for (int index : c.destroyed)
            engine::DestroyImmediate(roots[static_cast<size_t>(index)]);
        engine::GameObject::Create("New");
        EXPECT_EQ(RootNames(), c.left);
        // Each remaining root has one child, except "New". With the first and the last gone, 9
        // names are left: 9 * 2 - 1 = 17 objects.
        EXPECT_EQ(scenes.activeScene().objectCount(), c.left.size() * 2 - 1);

        // The next load destroys what is left, roots in the scene's order.
        std::vector<std::string> destroyed;
        for (engine::GameObject* root : scenes.activeScene().GetRootGameObjects())
            root->AddComponent<DestroyNote>()->journal = &destroyed;
        // The hooks write to the local journal during this call, while it is still in scope.
        ASSERT_TRUE(scenes.LoadScene(0));
        EXPECT_EQ(destroyed, c.left);
    }
}

}  // namespace
