// The run state: one object per type, made on first use, destroyed last-made-first, and a new
// engine starting every layer's state afresh.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <string>
#include <vector>

#include "World.h"
#include "engine/core/Engine.h"
#include "engine/core/RunState.h"
#include "engine/resources/Resources.h"
#include "engine/world/GameObject.h"
#include "engine/world/LiveSet.h"
#include "engine/world/SceneManager.h"

namespace {

// Destructors take no arguments, so they reach the current test's list through this pointer. It is
// null outside a RunStateTest, and First and Second dereference it unchecked, so each must be
// destroyed while that fixture lives.
std::vector<std::string>* journal = nullptr;

struct First {
    int value = 1;
    ~First() { journal->push_back("first"); }
};
struct Second {
    explicit Second(int v = 2) : value(v) {}
    int value;
    ~Second() { journal->push_back("second"); }
};
// Each RunState here is a local of a test body, so it goes before the fixture does and its last
// journal entries still have a list to land in.
class RunStateTest : public ::testing::Test {
protected:
    RunStateTest() { journal = &calls; }
    ~RunStateTest() override { journal = nullptr; }
    std::vector<std::string> calls;
};

TEST_F(RunStateTest, GetMakesOneObjectPerTypeOnFirstUse) {
    engine::RunState state;
    // Find only looks: it returns null until Get or Emplace has made the object.
    EXPECT_EQ(state.Find<First>(), nullptr);
    First& first = state.Get<First>();
    first.value = 10;
    EXPECT_EQ(&state.Get<First>(), &first);
    EXPECT_EQ(state.Find<First>(), &first);
    EXPECT_EQ(state.Get<First>().value, 10);
    EXPECT_EQ(state.Find<Second>(), nullptr);
}

TEST_F(RunStateTest, ClearDestroysTheLastMadeFirstAndADestructorStillFindsOlderState) {
    struct Reader {
        engine::RunState* state = nullptr;
        ~Reader() { journal->push_back(state->Find<First>() ? "reader saw first" : "reader saw nothing"); }
    };
    engine::RunState state;
    // Made in the order First, Second, Reader, so Clear must run Reader's destructor first. Reader
    // looks First up from inside that destructor, which works only if older objects stay findable
    // while newer ones are destroyed.
    state.Get<First>();
    state.Emplace<Second>(5);
    state.Get<Reader>().state = &state;
    state.Clear();
    EXPECT_EQ(calls, (std::vector<std::string>{"reader saw first", "second", "first"}));
    EXPECT_EQ(state.Find<First>(), nullptr);
    EXPECT_EQ(state.Get<First>().value, 1);  // usable again after a clear
}

TEST_F(RunStateTest, EmplaceReplacesAndEraseDestroysOneType) {
    engine::RunState state;
    EXPECT_EQ(state.Emplace<Second>(3).value, 3);
    // Replacing destroys the held Second(3), which writes the one entry seen below; the Second(4)
    // in its place writes the next when it is erased.
    EXPECT_EQ(state.Emplace<Second>(4).value, 4);
    EXPECT_EQ(calls, (std::vector<std::string>{"second"}));
    state.Get<First>();
    state.Erase<Second>();
    EXPECT_EQ(state.Find<Second>(), nullptr);
    EXPECT_NE(state.Find<First>(), nullptr);
    state.Erase<Second>();  // nothing left to erase
    EXPECT_EQ(calls, (std::vector<std::string>{"second", "second"}));
}

class Tracked : public engine::Component {
protected:
    void OnEnable() override { engine::LiveSet<Tracked>::Add(this); }
    void OnDisable() override { engine::LiveSet<Tracked>::Remove(this); }
};

using RunStateAcrossRuns = testing_support::World;

TEST_F(RunStateAcrossRuns, ANewEngineStartsTheLayersStateAfresh) {
    engine::GameObject::Create("tracked")->AddComponent<Tracked>();
    // A null registered as data still counts as found, so the check after the restart turns on the
    // entry being gone, not on its content.
    engine::Resources::RegisterData("Run/Data", nullptr);
    ASSERT_EQ(engine::LiveSet<Tracked>::Live().size(), 1u);
    ASSERT_TRUE(engine::Resources::LoadJson("Run/Data"));
    Restart();
    EXPECT_TRUE(engine::LiveSet<Tracked>::Live().empty());
    EXPECT_FALSE(engine::Resources::LoadJson("Run/Data"));
    EXPECT_EQ(engine::SceneManager::Current().activeScene().objectCount(), 0u);
}

}  // namespace
