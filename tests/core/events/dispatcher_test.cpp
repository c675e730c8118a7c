#include <gtest/gtest.h>

#include <stdexcept>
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

    void OnStart(OnGameStart e) {
        heard.push_back(e.modeIdx);
        e.modeIdx = -100;  // a changed copy must not reach the other listeners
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

TEST_F(Dispatcher, EveryListenerGetsItsOwnCopyAndNoRecordMeansDefaultValues) {
    Listener a, b;
    Bus().AddListener(vyn::Listen<&Listener::OnStart>(&a));
    Bus().AddListener(vyn::Listen<&Listener::OnStart>(&b));
    Bus().Dispatch(OnGameStart{.modeIdx = 1});
    Bus().Dispatch<OnGameStart>();
    EXPECT_EQ(a.heard, (std::vector<int>{1, 0}));
    EXPECT_EQ(b.heard, (std::vector<int>{1, 0}));
}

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
    EXPECT_EQ(a.plain, 2);

    Bus().RemoveAllListener();  // the typed registry only
    Bus().Dispatch(OnCashChanged{});
    Bus().Dispatch(7);
    EXPECT_EQ(a.plain, 3);
}

TEST_F(Dispatcher, AbsentCallbacksAreRefusedWithTheirErrorLines) {
    Bus().AddListener<OnGameStart>(vyn::Listener<const OnGameStart&>());
    Bus().RemoveListener<OnGameStart>(vyn::Listener<>());
    EXPECT_EQ(log_.Count("[EventDispatcher] Cannot AddListener for key OnGameStart with null eventCallback"),
              1);
    EXPECT_EQ(
        log_.Count("[EventDispatcher] Cannot RemoveListener for key OnGameStart with null eventCallback"), 1);
}

TEST_F(Dispatcher, TraceLinesNeedBothSwitches) {
    Listener a;
    Bus().SetLogEnable(true);
    Bus().AddListener(vyn::Listen<&Listener::OnStart>(&a));
    EXPECT_FALSE(log_.Contains("Register Key"));
    vyn::VynConfig::SetLogEnable(true);
    Listener b;
    Bus().AddListener(vyn::Listen<&Listener::OnStart>(&b));
    const auto id = vyn::Listen<&Listener::OnStart>(&b).id().hashCode();
    EXPECT_EQ(log_.Count("[EventDispatcher] Register Key: OnGameStart - " + std::to_string(id)), 1);
}

// A scene component that listens while its object is active.
class Display : public engine::Component {
public:
    int heard = 0;
    void OnCash() { ++heard; }

protected:
    void OnEnable() override {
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
    EXPECT_EQ(display->heard, 2);

    engine::DestroyImmediate(object);
    Bus().Dispatch(OnCashChanged{});  // nothing left registered to call
    EXPECT_EQ(Bus().ParamEventObserver().ListenerCount(vyn::observer::EventKey::Of<OnCashChanged>()), 0u);
}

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
