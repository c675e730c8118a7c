/*
 * Drives the cloud messaging component with a fake SDK and checks what reaches the player data,
 * the log and the simulated notification service. A token or message goes from the fake to the
 * component's listener on a short-lived thread, waits on the scheduler's queue and takes effect on
 * the main thread in a later frame, so the tests step frames between sending and checking. The
 * listener is there only after Firebase has reported its dependencies available, so each test
 * calls StartMessaging first. Showing a message also needs the push service to have started.
 */
#include <gtest/gtest.h>

#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "FakeFirebase.h"
#include "NotifyWorld.h"
#include "core/data/UserData.h"
#include "engagement/CloudMessaging.h"
#include "engine/world/GameObject.h"
#include "platform/firebase/Messaging.h"

using platform::firebase::messaging::Listener;
using platform::firebase::messaging::Message;
using platform::firebase::messaging::Messaging;
using platform::firebase::messaging::Notification;
using platform::firebase::messaging::TopicResult;
using vyn::api::notifications::PushNotifications;
using vyn::api::vynfirebase::CloudMessaging;

namespace {

// Cloud Messaging whose token and messages the test sends, each from a thread of its own, as the
// SDK delivers them; the thread is joined before the call returns.
class FakeMessaging final : public Messaging {
public:
    void SetListener(std::shared_ptr<Listener> listener) override {
        std::lock_guard lock(mutex_);
        listener_ = std::move(listener);
    }
    // Topic requests fail at once, on the caller's thread, so nothing stays pending; an empty
    // completion is skipped.
    void Subscribe(const std::string&, std::function<void(const TopicResult&)> completion) override {
        if (completion) completion({false, "not in this test"});
    }
    void Unsubscribe(const std::string&, std::function<void(const TopicResult&)> completion) override {
        if (completion) completion({false, "not in this test"});
    }

    bool HasListener() {
        std::lock_guard lock(mutex_);
        return listener_ != nullptr;
    }
    // False when no listener is set.
    bool SendToken(const std::string& token) {
        return Deliver([&](Listener& listener) { listener.OnTokenReceived(token); });
    }
    bool SendMessage(const Message& message) {
        return Deliver([&](Listener& listener) { listener.OnMessage(message); });
    }

private:
    // The listener is copied under the lock and called after the lock is released. A callback may
    // therefore call SetListener without a deadlock, and the copy keeps the listener alive even if
    // it is replaced meanwhile. Because of the join, the callback has finished when this returns,
    // so the references captured by the lambdas stay valid and the test can check the result
    // without waiting.
    bool Deliver(const std::function<void(Listener&)>& call) {
        std::shared_ptr<Listener> listener;
        {
            std::lock_guard lock(mutex_);
            listener = listener_;
        }
        if (!listener) return false;
        std::thread([&] { call(*listener); }).join();
        return true;
    }

    std::mutex mutex_;
    std::shared_ptr<Listener> listener_;
};

class FirebaseCloudMessaging : public testing_support::NotifyWorld {
protected:
    // The fake is installed before any test creates the component, and the destructor takes it out
    // again so that it does not carry over to the next test.
    FirebaseCloudMessaging() : messaging(std::make_shared<FakeMessaging>()) { Messaging::Install(messaging); }
    ~FirebaseCloudMessaging() override { Messaging::Install(nullptr); }

    // Creates the component and makes Firebase ready, with the frames that hand the answer over.
    void StartMessaging() {
        CloudMessaging::Instance();
        Step();
        EXPECT_FALSE(messaging->HasListener()) << "nothing before Firebase is ready";
        // This stands in for Firebase's dependency check. The answer alone sets no listener; the
        // frames that follow let the component receive it.
        ASSERT_TRUE(firebase.app->Answer(platform::firebase::DependencyStatus::Available));
        Step(3);
        ASSERT_TRUE(messaging->HasListener());
    }
    static Message Push(std::optional<Notification> notification) {
        return {
            .from = "1234567890", .message_id = "m1", .data = {}, .notification = std::move(notification)};
    }

    testing_support::FakeFirebase firebase;
    std::shared_ptr<FakeMessaging> messaging;
};

TEST_F(FirebaseCloudMessaging, TheTokenIsKeptInThePlayerDataOnTheMainThreadAndNeverLogged) {
    StartMessaging();
    ASSERT_TRUE(messaging->SendToken("tok-secret-123"));
    EXPECT_FALSE(vyn::UserData::FCMToken()) << "the SDK's thread only schedules";
    Step(2);
    // The value was still empty right after SendToken had returned, so it can only have been
    // stored during these frames.
    EXPECT_EQ(vyn::UserData::FCMToken(), "tok-secret-123");
    EXPECT_EQ(log_.Count("[FIREBASE] Received a registration token"), 1);
    EXPECT_FALSE(log_.Contains("tok-secret-123"));
}

TEST_F(FirebaseCloudMessaging, AMessageIsShownAtOnceOnceThePushServiceIsReadyAndNotBefore) {
    StartMessaging();
    ASSERT_TRUE(messaging->SendMessage(Push(Notification{"Early", "ignored"})));
    Step(2);
    EXPECT_EQ(log_.Count("[FIREBASE] Received a new message from: 1234567890, title=Early, body=ignored"), 1);
    EXPECT_TRUE(Records("schedule").empty()) << "the push service is not initialised yet";

    StartPush();
    struct Case {
        std::optional<Notification> notification;
        const char* line;
        const char* title;
        const char* text;
    };
    // The second case has no notification part: it is still logged and shown, with an empty title
    // and text.
    const Case cases[] = {
        {Notification{"Sale", "Two for one"},
         "[FIREBASE] Received a new message from: 1234567890, title=Sale, body=Two for one", "Sale",
         "Two for one"},
        {std::nullopt, "[FIREBASE] Received a new message from: 1234567890, title=, body=", "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        // The journal keeps growing through the test, so each case is measured against the count
        // before it: with n records shown so far, exactly n + 1 are expected.
        const std::size_t before = Records("shown").size();
        ASSERT_TRUE(messaging->SendMessage(Push(c.notification)));
        Step(2);
        EXPECT_EQ(log_.Count(c.line), 1);
        // Step runs the game's frames but leaves the device's clock alone. Frame also moves that
        // clock by 16 ms, which is what lets the simulated service show the notification.
        Frame();
        const auto shown = Records("shown");
        ASSERT_EQ(shown.size(), before + 1) << "shown at the device's next moment";
        // The default "?" tells a missing key from an empty title: the second case expects "", so
        // a record without the key would fail.
        EXPECT_EQ(shown.back().value("title", "?"), c.title);
        EXPECT_EQ(shown.back().value("text", "?"), c.text);
    }
    EXPECT_TRUE(center->ScheduledNotifications().empty()) << "no repeat";
}

TEST_F(FirebaseCloudMessaging, AnswersAfterTheComponentIsGoneTouchNothingAndItsListenerIsTakenOff) {
    StartMessaging();
    // The answer is on the scheduler's queue when the component goes.
    ASSERT_TRUE(messaging->SendToken("late-token"));
    engine::DestroyImmediate(&CloudMessaging::Instance()->gameObject());
    EXPECT_FALSE(messaging->HasListener());
    // These frames run what the token left on the queue, which must then do nothing, as the
    // component is already destroyed.
    Step(3);
    EXPECT_FALSE(vyn::UserData::FCMToken());
}

}  // namespace
