// Signal and Connection: order, scoped and released subscriptions, and changes during a raise.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <vector>

#include "engine/core/Signal.h"

namespace {

using engine::Connection;
using engine::Signal;

TEST(Signal, CallsSubscribersInSubscriptionOrderWithTheArguments) {
    Signal<int, const char*> signal;
    std::vector<std::pair<int, std::string>> calls;
    // The returned Connection owns the subscription, so it is kept in a local: dropped here, it
    // would unsubscribe before the raise.
    Connection first = signal.Subscribe([&](int n, const char* s) {
        calls.push_back({n, std::string("a") + s});
    });
    Connection second = signal.Subscribe([&](int n, const char* s) {
        calls.push_back({n, std::string("b") + s});
    });
    signal.Raise(7, "!");
    EXPECT_EQ(calls, (std::vector<std::pair<int, std::string>>{{7, "a!"}, {7, "b!"}}));
    EXPECT_EQ(signal.Count(), 2u);
}

TEST(Signal, AConnectionDisconnectsWhenItGoesAndReleaseKeepsTheSubscription) {
    Signal<> signal;
    int scoped = 0, released = 0;
    {
        Connection connection = signal.Subscribe([&] { ++scoped; });
        // Release leaves the subscriber in place; without it the temporary would disconnect at the
        // end of this statement. The raise inside the block reaches both counters and the one
        // after it only this one, giving 1 and 2.
        signal.Subscribe([&] { ++released; }).Release();
        signal.Raise();
    }
    signal.Raise();
    EXPECT_EQ(scoped, 1);
    EXPECT_EQ(released, 2);
    EXPECT_EQ(signal.Count(), 1u);
}

TEST(Signal, AMovedConnectionStillOwnsTheSubscription) {
    Signal<> signal;
    int calls = 0;
    Connection moved;
    {
        Connection original = signal.Subscribe([&] { ++calls; });
        // The subscription passes to moved, so original has nothing left to disconnect when its
        // block ends.
        moved = std::move(original);
        EXPECT_FALSE(original.Connected());
    }
    signal.Raise();
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(moved.Connected());
    moved.Disconnect();
    signal.Raise();
    EXPECT_EQ(calls, 1);
}

TEST(Signal, SubscribersRemovedDuringARaiseAreSkippedAndAddedOnesWaitForTheNext) {
    Signal<> signal;
    std::vector<std::string> calls;
    // An optional lets the first subscriber destroy this connection in the middle of the raise.
    std::optional<Connection> third;
    std::vector<Connection> added;
    Connection first = signal.Subscribe([&] {
        calls.push_back("first");
        third.reset();  // removes a later subscriber of this raise
        added.push_back(signal.Subscribe([&] { calls.push_back("added"); }));
    });
    Connection second = signal.Subscribe([&] { calls.push_back("second"); });
    third = signal.Subscribe([&] { calls.push_back("third"); });
    signal.Raise();
    EXPECT_EQ(calls, (std::vector<std::string>{"first", "second"}));
    calls.clear();
    // Still connected, the first subscriber would run again in the next raise, log itself and add
    // one more subscriber.
    first.Disconnect();
    signal.Raise();
    EXPECT_EQ(calls, (std::vector<std::string>{"second", "added"}));
}

TEST(Signal, ASubscriberMayDisconnectItselfWhileItRuns) {
    Signal<> signal;
    int calls = 0;
    // Declared ahead of Subscribe because the callable captures it by reference; the callable
    // first runs after the assignment below.
    Connection self;
    self = signal.Subscribe([&] {
        ++calls;
        self.Disconnect();  // the callable must stay valid for the rest of its own call
    });
    signal.Raise();
    signal.Raise();
    EXPECT_EQ(calls, 1);
}

TEST(Signal, AConnectionMayOutliveItsSignal) {
    Connection connection;
    {
        // The signal dies with this block while the connection lives on, so the connection has to
        // notice that and report itself as disconnected.
        auto signal = std::make_unique<Signal<>>();
        connection = signal->Subscribe([] {});
        EXPECT_TRUE(connection.Connected());
    }
    EXPECT_FALSE(connection.Connected());
    connection.Disconnect();  // nothing to do, and no use of the gone signal
}

TEST(Signal, ClearRemovesEverySubscriberEvenDuringARaise) {
    Signal<> signal;
    int later = 0;
    // The first subscriber empties the list it is being called from, so the second is skipped in
    // the same raise and the next raise calls nobody.
    Connection first = signal.Subscribe([&] { signal.Clear(); });
    Connection second = signal.Subscribe([&] { ++later; });
    signal.Raise();
    signal.Raise();
    EXPECT_EQ(later, 0);
    EXPECT_EQ(signal.Count(), 0u);
}

}  // namespace
