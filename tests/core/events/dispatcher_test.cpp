/*
 * Registers listeners with the shared event bus, dispatches to them and compares what they
 * recorded. Typed events are keyed by their record type, and integer keys live in a registry of
 * their own. The central rule is that a dispatch works on the list as it stood when it began, so
 * additions and removals show only in dispatches started later, nested ones included. Listeners
 * are bound to raw object addresses, so each object must outlive its registration. The last tests
 * tie a registration to a scene component, which then ends it.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "World.h"
#include "core/VynConfig.h"
#include "core/events/EventDispatcher.h"
#include "core/events/EventListeners.h"

using testing_support::World;

namespace {

struct OnGameStart : vyn::observer::IEventParam {
    int modeIdx = 0;
};
struct OnCashChanged : vyn::observer::IEventParam {
    bool showCounting = false;
};

// A subscriber that records what it hears; it can remove another listener or throw on request.
struct Listener {
    std::vector<int> heard;
    int plain = 0;
    Listener* removeOnHear = nullptr;
    bool throwOnHear = false;

    // The value is recorded before the removal and the throw, so a listener that throws still has
    // the event in its list.
    void OnStart(OnGameStart e) {
        heard.push_back(e.modeIdx);
        e.modeIdx = -100;  // a changed copy must not reach the other listeners
        // The listener to remove is built anew; removal works because it equals the registered one
        // in function and object.
        if (removeOnHear)
            vyn::EventDispatcher::Instance()->RemoveListener(vyn::Listen<&Listener::OnStart>(removeOnHear));
        if (throwOnHear) throw std::runtime_error("listener failed");
    }
    void OnAny() { ++plain; }
};

vyn::EventDispatcher& Bus() {
    return *vyn::EventDispatcher::Instance();
}

using Dispatcher = World;

// Two additions lead to one call, so a component may register again without being called twice.
TEST_F(Dispatcher, SameFunctionOnSameObjectIsOneRegistration) {
    Listener a;
    Bus().AddListener(vyn::Listen<&Listener::OnStart>(&a));
    Bus().AddListener(vyn::Listen<&Listener::OnStart>(&a));
    Bus().Dispatch(OnGameStart{.modeIdx = 3});
    EXPECT_EQ(a.heard, (std::vector<int>{3}));

    // A separately made listener to the same function removes it, also in the parameterless form.
    Bus().AddListener<OnGameStart>(vyn::Listen<&Listener::OnAny>(&a));
    Bus().RemoveListener<OnGameStart>(vyn::Listen<&Listener::OnAny>(&a));
    Bus().Dispatch(OnGameStart{});
    EXPECT_EQ(a.plain, 0);
}

// Listener a sets its copy to -100 before b is called, so a shared record would show up as -100 in
// b's list. Dispatching without a record sends a default one, hence the 0.
TEST_F(Dispatcher, EveryListenerGetsItsOwnCopyAndNoRecordMeansDefaultValues) {
    Listener a, b;
    Bus().AddListener(vyn::Listen<&Listener::OnStart>(&a));
    Bus().AddListener(vyn::Listen<&Listener::OnStart>(&b));
    Bus().Dispatch(OnGameStart{.modeIdx = 1});
    Bus().Dispatch<OnGameStart>();
    EXPECT_EQ(a.heard, (std::vector<int>{1, 0}));
    EXPECT_EQ(b.heard, (std::vector<int>{1, 0}));
}

// In the first dispatch a removes b, but b is still called and records 1. In the second, a removes
// b again, which does nothing as b is already gone.
TEST_F(Dispatcher, AListenerRemovedDuringADispatchIsStillCalledInIt) {
    Listener a, b;
    a.removeOnHear = &b;
    Bus().AddListener(vyn::Listen<&Listener::OnStart>(&a));
    Bus().AddListener(vyn::Listen<&Listener::OnStart>(&b));
    Bus().Dispatch(OnGameStart{.modeIdx = 1});
    Bus().Dispatch(OnGameStart{.modeIdx = 2});
    EXPECT_EQ(a.heard, (std::vector<int>{1, 2}));
    EXPECT_EQ(b.heard, (std::vector<int>{1}));
}

// Listeners run in order of registration, so the exception from a stops the dispatch before b and
// reaches the caller. Both registrations remain, and the next dispatch serves both.
TEST_F(Dispatcher, AThrowingListenerEndsTheDispatchButNotTheRegistry) {
    Listener a, b;
    a.throwOnHear = true;
    Bus().AddListener(vyn::Listen<&Listener::OnStart>(&a));
    Bus().AddListener(vyn::Listen<&Listener::OnStart>(&b));
    EXPECT_THROW(Bus().Dispatch(OnGameStart{.modeIdx = 1}), std::runtime_error);
    EXPECT_TRUE(b.heard.empty());
    a.throwOnHear = false;
    Bus().Dispatch(OnGameStart{.modeIdx = 2});
    EXPECT_EQ(a.heard, (std::vector<int>{1, 2}));
    EXPECT_EQ(b.heard, (std::vector<int>{2}));
}

TEST_F(Dispatcher, RemovingAKeyLeavesOtherEventTypesAndIntegerKeysAlone) {
    Listener a;
    Bus().AddListener(vyn::Listen<&Listener::OnStart>(&a));
    Bus().AddListener<OnCashChanged>(vyn::Listen<&Listener::OnAny>(&a));
    Bus().AddListener(7, vyn::Listen<&Listener::OnAny>(&a));
    Bus().RemoveListener<OnGameStart>();
    Bus().Dispatch(OnGameStart{.modeIdx = 1});
    Bus().Dispatch(OnCashChanged{});
    Bus().Dispatch(7);
    EXPECT_TRUE(a.heard.empty());
    // One call came from OnCashChanged and one from key 7.
    EXPECT_EQ(a.plain, 2);

    Bus().RemoveAllListener();  // the typed registry only
    Bus().Dispatch(OnCashChanged{});
    Bus().Dispatch(7);
    // Only key 7 still has its listener, which takes the count from 2 to 3.
    EXPECT_EQ(a.plain, 3);
}

// An empty listener is turned away with a log line and no exception. The line names the event type
// without its namespace.
TEST_F(Dispatcher, AbsentCallbacksAreRefusedWithTheirErrorLines) {
    Bus().AddListener<OnGameStart>(vyn::Listener<const OnGameStart&>());
    Bus().RemoveListener<OnGameStart>(vyn::Listener<>());
    EXPECT_EQ(log_.Count("[EventDispatcher] Cannot AddListener for key OnGameStart with null eventCallback"),
              1);
    EXPECT_EQ(
        log_.Count("[EventDispatcher] Cannot RemoveListener for key OnGameStart with null eventCallback"), 1);
}

// The bus has its own switch and the configuration has a second one. Adding a with only the first
// one on writes nothing; adding b with both on writes a single line.
TEST_F(Dispatcher, TraceLinesNeedBothSwitches) {
    Listener a;
    Bus().SetLogEnable(true);
    Bus().AddListener(vyn::Listen<&Listener::OnStart>(&a));
    EXPECT_FALSE(log_.Contains("Register Key"));
    vyn::VynConfig::SetLogEnable(true);
    Listener b;
    Bus().AddListener(vyn::Listen<&Listener::OnStart>(&b));
    // The number in the log line comes from function and object, so a separately made listener
    // yields the same one.
    const auto id = vyn::Listen<&Listener::OnStart>(&b).id().hashCode();
    EXPECT_EQ(log_.Count("[EventDispatcher] Register Key: OnGameStart - " + std::to_string(id)), 1);
}

// A named subscriber that writes its name to a shared order when it hears OnGameStart, and runs
// its one-shot action (if any) the first time after that.
struct Named {
    std::string name;
    std::vector<std::string>* order = nullptr;
    std::function<void()> action;

    void OnStart(const OnGameStart&) {
        order->push_back(name);
        if (!action) return;
        // The action is moved out and cleared before it runs. An action that dispatches again
        // reaches this same subscriber, and with the action still set it would recurse without
        // end.
        auto run = std::move(action);
        action = nullptr;
        run();
    }
    auto Callback() { return vyn::Listen<&Named::OnStart>(this); }
};

// Listeners a, b and c in that order; rows give a the first action, or another one a change.
struct Change {
    const char* what;
    // Receives the row's nodes and sets their actions. The actions keep a reference to that list,
    // so it has to live until both dispatches are over.
    std::function<void(std::vector<std::unique_ptr<Named>>&)> arrange;
    std::vector<std::string> firstDispatch;
    std::vector<std::string> secondDispatch;
};

TEST_F(Dispatcher, ChangesMadeDuringADispatchApplyFromTheNextOne) {
    std::vector<std::string> order;
    // Held through pointers so that each listener keeps its address while the vector grows; the
    // bus would otherwise call into moved objects.
    std::vector<std::unique_ptr<Named>> extra;  // listeners the actions register
    auto add = [&](const std::string& name) {
        extra.push_back(std::make_unique<Named>(Named{name, &order, {}}));
        Bus().AddListener(extra.back()->Callback());
        return extra.back().get();
    };
    auto again = [] { Bus().Dispatch(OnGameStart{}); };
    using Nodes = std::vector<std::unique_ptr<Named>>;
    const std::vector<Change> changes = {
        {"a removes c",
         [&](Nodes& n) { n[0]->action = [&n] { Bus().RemoveListener(n[2]->Callback()); }; },
         {"a", "b", "c"},
         {"a", "b"}},
        {"a adds d",
         [&](Nodes& n) { n[0]->action = [&] { add("d"); }; },
         {"a", "b", "c"},
         {"a", "b", "c", "d"}},
        {"a adds 40 listeners, enough to move the list in memory",
         [&](Nodes& n) {
             // All 40 are registered while the dispatch is walking its listeners. None is called
             // in that round, and the walk still has to reach b and c.
             n[0]->action = [&] {
                 for (int i = 0; i < 40; ++i)
                     add("x");
             };
         },
         {"a", "b", "c"},
         [] {
             std::vector<std::string> all{"a", "b", "c"};
             all.insert(all.end(), 40, "x");
             return all;
         }()},
        {"a removes itself, then adds itself back at the end",
         [&](Nodes& n) {
             // The new registration goes to the end of the list, so a comes last in the next
             // dispatch. It is not called a second time in the current one.
             n[0]->action = [&n] {
                 Bus().RemoveListener(n[0]->Callback());
                 Bus().AddListener(n[0]->Callback());
             };
         },
         {"a", "b", "c"},
         {"b", "c", "a"}},
        {"a removes the whole key",
         [&](Nodes& n) { n[0]->action = [] { Bus().RemoveListener<OnGameStart>(); }; },
         {"a", "b", "c"},
         {}},
        {"a clears the typed registry",
         [&](Nodes& n) { n[0]->action = [] { Bus().RemoveAllListener(); }; },
         {"a", "b", "c"},
         {}},
        {"a dispatches again and b removes c in that inner dispatch",
         [&](Nodes& n) {
             // The outer dispatch calls a, which starts the inner one: a, b, c. There b removes c,
             // but the inner list was fixed before that, and so was the outer one, which goes on
             // with b and c.
             n[0]->action = again;
             n[1]->action = [&n] { Bus().RemoveListener(n[2]->Callback()); };
         },
         {"a", "a", "b", "c", "b", "c"},
         {"a", "b"}},
        {"a removes c, then dispatches again and b adds d in that inner dispatch",
         [&](Nodes& n) {
             // The inner dispatch begins after c was removed, so it calls just a and b, and the d
             // that b adds is too late for it. The outer one still has its first list and finishes
             // with b and c.
             n[0]->action = [&n, again] {
                 Bus().RemoveListener(n[2]->Callback());
                 again();
             };
             n[1]->action = [&] { add("d"); };
         },
         {"a", "a", "b", "b", "c"},
         {"a", "b", "d"}},
        {"a removes c, then the key is dispatched twice more from inside",
         [&](Nodes& n) {
             // Both inner dispatches start after the removal and give a, b each. Only the outer
             // one, begun before it, still calls c: a, then a b, then a b, then b c.
             n[0]->action = [&n, again] {
                 Bus().RemoveListener(n[2]->Callback());
                 again();
                 again();
             };
         },
         {"a", "a", "b", "a", "b", "b", "c"},
         {"a", "b"}},
    };
    for (const Change& change : changes) {
        SCOPED_TRACE(change.what);
        // Registrations left from the previous row point to nodes that ended with it, so they are
        // dropped before anything is dispatched. After that the extra listeners can be freed as
        // well.
        Bus().RemoveAllListener();
        order.clear();
        extra.clear();
        Nodes nodes;
        for (const char* name : {"a", "b", "c"}) {
            nodes.push_back(std::make_unique<Named>(Named{name, &order, {}}));
            Bus().AddListener(nodes.back()->Callback());
        }
        change.arrange(nodes);
        // This round uses up the one-shot actions of the nodes it reaches, so the second round
        // shows the settled list.
        Bus().Dispatch(OnGameStart{});
        EXPECT_EQ(order, change.firstDispatch);
        order.clear();
        Bus().Dispatch(OnGameStart{});
        EXPECT_EQ(order, change.secondDispatch);
        // Each registered listener writes its name once per dispatch, so the length of the second
        // order must equal the count in the registry.
        EXPECT_EQ(Bus().ParamEventObserver().ListenerCount(vyn::observer::EventKey::Of<OnGameStart>()),
                  change.secondDispatch.size());
    }
}

// The outer dispatch calls a, whose action adds the thrower and dispatches again. The inner round
// runs a, b and the thrower; its exception passes through a's action and ends the outer round
// before b gets its turn, which leaves a, a, b.
TEST_F(Dispatcher, AThrowInAnInnerDispatchLeavesTheRegistryWorking) {
    std::vector<std::string> order;
    Named a{"a", &order, {}}, b{"b", &order, {}};
    Listener thrower;
    thrower.throwOnHear = true;
    Bus().AddListener(a.Callback());
    Bus().AddListener(b.Callback());
    a.action = [&] {
        Bus().AddListener(vyn::Listen<&Listener::OnStart>(&thrower));
        Bus().Dispatch(OnGameStart{});  // reaches the thrower, whose exception ends both dispatches
    };
    EXPECT_THROW(Bus().Dispatch(OnGameStart{}), std::runtime_error);
    EXPECT_EQ(order, (std::vector<std::string>{"a", "a", "b"}));

    order.clear();
    thrower.throwOnHear = false;
    Bus().RemoveListener(a.Callback());
    Bus().Dispatch(OnGameStart{.modeIdx = 4});
    EXPECT_EQ(order, (std::vector<std::string>{"b"}));
    // The 0 is from the inner dispatch, recorded before the throw. The 4 shows that an addition
    // made in a dispatch that failed is kept.
    EXPECT_EQ(thrower.heard, (std::vector<int>{0, 4}));
}

// A scene component that listens while its object is active.
class Display : public engine::Component {
public:
    int heard = 0;
    void OnCash() { ++heard; }

protected:
    void OnEnable() override {
        // With true the registration ends when the object is deactivated. Since OnEnable runs at
        // each activation, it is made again there.
        vyn::EventDispatcherExtension::AddListener<OnCashChanged>(this, vyn::Listen<&Display::OnCash>(this),
                                                                  true);
    }
};

TEST_F(Dispatcher, AnOwnerHearsEachDispatchOnceWhileActive) {
    auto* object = engine::GameObject::Create("display");
    auto* display = object->AddComponent<Display>();
    Bus().Dispatch(OnCashChanged{});
    object->SetActive(false);
    Bus().Dispatch(OnCashChanged{});
    object->SetActive(true);
    Bus().Dispatch(OnCashChanged{});
    // The first and third dispatches count. A registration that outlived the deactivation would
    // make it 3.
    EXPECT_EQ(display->heard, 2);

    // The display goes with its object, so its count has to be read before this point.
    engine::DestroyImmediate(object);
    Bus().Dispatch(OnCashChanged{});  // nothing left registered to call
    EXPECT_EQ(Bus().ParamEventObserver().ListenerCount(vyn::observer::EventKey::Of<OnCashChanged>()), 0u);
}

// The subscriber is no component; the registration follows the life of the owner passed beside it.
// With false, deactivating the owner changes nothing, and only its destruction ends the calls, so
// the count stays at 1.
TEST_F(Dispatcher, AnOwnerBoundUntilDestroyedHearsWhileInactive) {
    Listener subscriber;
    auto* object = engine::GameObject::Create("owner");
    auto* owner = object->AddComponent<engine::Component>();
    vyn::EventDispatcherExtension::AddListener<OnCashChanged>(
        owner, vyn::Listen<&Listener::OnAny>(&subscriber), false);
    object->SetActive(false);
    Bus().Dispatch(OnCashChanged{});
    EXPECT_EQ(subscriber.plain, 1);
    engine::DestroyImmediate(object);
    Bus().Dispatch(OnCashChanged{});
    EXPECT_EQ(subscriber.plain, 1);
}

}  // namespace
