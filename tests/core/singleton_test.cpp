/*
 * Checks the life cycle of several kinds of singleton: scene objects, objects kept across scene
 * loads, objects built from a template, data assets and plain services. Small classes derived from
 * each base count or flag their hooks, and the tests call Instance() before and after destruction,
 * a scene load or a restart. Two outcomes are kept apart: a failed lookup is tried again at the
 * next access, while an instance that once existed and was destroyed stays absent until a new run.
 */
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "World.h"
#include "core/Logs.h"
#include "core/Service.h"
#include "core/SingletonBehaviour.h"
#include "core/SingletonScriptable.h"
#include "core/VynConfig.h"
#include "core/events/EventDispatcher.h"
#include "engine/world/Find.h"

using testing_support::World;

namespace {

class Manager : public vyn::SingletonBehaviour<Manager> {
public:
    // Static, so it keeps its value from test to test; the fixture's constructor sets it back to
    // 0.
    static inline int awakes = 0;

protected:
    void OnAwake() override { ++awakes; }
};

class Keeper : public vyn::SingletonBehaviourDontDestroy<Keeper> {
protected:
    void OnAwake() override {}
};

class Popup : public vyn::SingletonBehaviourResources<Popup> {
protected:
    void OnAwake() override {}
};

struct GameData : vyn::SingletonResourcesScriptable<GameData> {
    int level = 0;
    bool initialized = false;
    void Initialize() override { initialized = true; }
};
// The JSON library finds this by argument-dependent lookup, so it must stay in the namespace of
// GameData. An object without "level" gives 0.
void from_json(const nlohmann::json& j, GameData& data) {
    data.level = j.value("level", 0);
}

class Counter : public vyn::Service<Counter> {
public:
    static inline int disposed = 0;
    bool initialized = false;

protected:
    void Initialize() override { initialized = true; }
    void OnDispose() override { ++disposed; }
};

class Singletons : public World {
protected:
    Singletons() { Manager::awakes = 0; }
};

TEST_F(Singletons, FirstAccessCreatesExactlyOneNamedObject) {
    Manager* first = Manager::Instance();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->gameObject().name(), "Manager");
    EXPECT_EQ(Manager::Instance(), first);
    EXPECT_EQ(Manager::awakes, 1);
    EXPECT_EQ(engine::FindObjectsOfType<Manager>().size(), 1u);
}

TEST_F(Singletons, ALaterDuplicateDestroysItselfWithoutWaking) {
    Manager* first = Manager::Instance();
    auto* duplicateObject = engine::GameObject::Create("second");
    duplicateObject->AddComponent<Manager>();
    engine::Ref<engine::GameObject> duplicate(duplicateObject);
    // The duplicate takes its whole game object with it, not just the component, and its OnAwake
    // must not run, so the count stays at 1.
    Step();
    EXPECT_FALSE(duplicate);
    EXPECT_EQ(Manager::awakes, 1);
    EXPECT_EQ(Manager::Instance(), first);
}

TEST_F(Singletons, AfterDestructionInstanceIsAbsentAndNothingIsCreated) {
    engine::DestroyImmediate(&Manager::Instance()->gameObject());
    // Access after destruction gives null instead of raising a replacement, so callers must be
    // ready for an absent instance.
    EXPECT_EQ(Manager::Instance(), nullptr);
    EXPECT_FALSE(Manager::Initialized());
    EXPECT_EQ(engine::FindObjectsOfType<Manager>().size(), 0u);
    EXPECT_EQ(Manager::awakes, 1);
}

TEST_F(Singletons, ANewRunStartsWithoutInstances) {
    Manager::Instance();
    // A restart clears both the instance and any memory of its having existed, so the access below
    // creates one again.
    Restart();
    EXPECT_FALSE(Manager::Initialized());
    EXPECT_NE(Manager::Instance(), nullptr);
}

TEST_F(Singletons, DontDestroySurvivesSceneLoads) {
    auto& scenes = engine::SceneManager::Current();
    scenes.Register(1, "Home", nullptr);
    Keeper* keeper = Keeper::Instance();
    Manager* manager = Manager::Instance();
    // Taken before the load, because the raw pointer can't be used once the scene has destroyed
    // its object.
    engine::Ref<Manager> managerRef(manager);
    scenes.LoadScene(1);
    EXPECT_EQ(Keeper::Instance(), keeper);
    EXPECT_FALSE(managerRef);
    EXPECT_EQ(Manager::Instance(), nullptr) << "a scene singleton is not raised again after its scene went";
}

TEST_F(Singletons, ResourceSingletonsComeFromTheirTemplateOrLogTheWrongPath) {
    EXPECT_EQ(Popup::Instance(), nullptr);
    EXPECT_EQ(Popup::Instance(), nullptr);
    EXPECT_EQ(log_.Count("[Popup] Wrong resources path: Popup/Popup"), 2) << "every access retries and logs";

    engine::Resources::RegisterTemplate(
        "Popup/Popup", std::make_shared<engine::Template>(
                           "PopupRoot", [](auto& root) { root.template AddComponent<Popup>(); }));
    // The earlier failures aren't remembered, so the same call now succeeds. The object carries
    // the template's name, not the class name as a created singleton does.
    Popup* popup = Popup::Instance();
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(popup->gameObject().name(), "PopupRoot");
    EXPECT_EQ(Popup::Instance(), popup);
}

TEST_F(Singletons, DataAssetSingletonsLoadACopyOnce) {
    // Without the game's content, so that the asset is missing at first.
    engine::Application::Configure({.dataPath = data_.str()});
    EXPECT_EQ(GameData::Instance(), nullptr);
    EXPECT_EQ(GameData::Instance(), nullptr);
    EXPECT_EQ(log_.Count("[GameData] Wrong resources path: GameData/GameData!"), 2);

    // Registered only after two failed accesses. The next one reads level 7 through from_json and
    // then has Initialize called.
    engine::Resources::RegisterData("GameData/GameData", {{"level", 7}});
    GameData* data = GameData::Instance();
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(data->level, 7);
    EXPECT_TRUE(data->initialized);
    EXPECT_EQ(GameData::Instance(), data);
}

TEST_F(Singletons, ServicesInitialiseOnConstructionAndStayGoneAfterDispose) {
    // Must come before the first access, because the creation line is printed only while logging
    // is on.
    vyn::VynConfig::SetLogEnable(true);
    // The fixture resets only Manager's counter, so this one is reset by hand.
    Counter::disposed = 0;
    Counter* counter = Counter::Instance();
    ASSERT_NE(counter, nullptr);
    EXPECT_TRUE(counter->initialized);
    EXPECT_EQ(log_.Count("[Service][Counter] Initialized"), 1);
    counter->Dispose();
    // A second Dispose must do nothing: OnDispose runs once, and the service isn't created again
    // afterwards.
    counter->Dispose();
    EXPECT_EQ(Counter::disposed, 1);
    EXPECT_EQ(Counter::Instance(), nullptr);
}

TEST_F(Singletons, TheDispatcherServiceLogsItsCreation) {
    vyn::VynConfig::SetLogEnable(true);
    ASSERT_NE(vyn::EventDispatcher::Instance(), nullptr);
    EXPECT_EQ(log_.Count("[Service][EventDispatcher] Initialized"), 1);
}

TEST_F(Singletons, LogsPrintOrdinaryLinesOnlyWhileLoggingIsOn) {
    // Logging is still off at this point, so this line is dropped for good, while the error below
    // is printed regardless of the switch.
    vyn::Logs::Log("quiet");
    vyn::Logs::LogError("loud");
    vyn::VynConfig::SetLogEnable(true);
    vyn::Logs::Log("heard");
    EXPECT_EQ(log_.Count("quiet"), 0);
    EXPECT_EQ(log_.Count("loud"), 1);
    EXPECT_EQ(log_.Count("heard"), 1);
}

}  // namespace
