/*
 * Each double keeps its own record for detailed checks, and the lines meant for comparing the SDKs
 * go through SharedJournal into the one vector FakeAnalytics owns. FakeAnalytics builds the
 * doubles, points their journals at that vector and then installs them, so code under test reaches
 * them through the platform interfaces while the test reads the public fields. Start-up states are
 * plain flags that the test sets, except that Facebook's is also set by CompleteInit, which runs
 * the completion Init stored earlier. Facebook keeps counters and events in place of a list of
 * calls.
 */
#pragma once
// Recording doubles of the four analytics SDKs (Firebase Analytics and Crashlytics, AppsFlyer,
// ByteBrew, Facebook), installed while a FakeAnalytics lives. Each writes its calls to `calls` as
// one readable line, in order; events keep their typed parameters as well. FakeAnalytics::sent
// has the events, ad revenues and user properties of all four in the order they came, each line
// led by the SDK's name ("AppsFlyer level_end (3)", with the number of parameters). The test decides when
// ByteBrew has initialised and when Facebook's start completes; that completion runs on a thread
// of its own, as the SDK's does, and is joined before the call returns. Main thread only.
#include <fmt/format.h>

#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "platform/analytics/appsflyer/AppsFlyer.h"
#include "platform/analytics/bytebrew/ByteBrew.h"
#include "platform/analytics/facebook/Facebook.h"
#include "platform/analytics/firebase/Analytics.h"

namespace testing_support {

// The journal several doubles share; none until FakeAnalytics connects it.
class SharedJournal {
public:
    // Without a journal the line is dropped, so a double also works on its own, outside
    // FakeAnalytics.
    void Share(std::string line) const {
        if (journal) journal->push_back(std::move(line));
    }
    // Not owned: the vector must outlive every call that shares a line.
    std::vector<std::string>* journal = nullptr;
};

// One object stands for both Firebase interfaces, so analytics calls and Crashlytics messages land
// in the same `calls` list and their relative order can be checked.
class FakeFirebaseAnalytics final : public platform::firebase::analytics::Analytics,
                                    public platform::firebase::crashlytics::Crashlytics,
                                    public SharedJournal {
public:
    using Parameter = platform::firebase::analytics::Parameter;
    struct Event {
        std::string name;
        std::vector<Parameter> parameters;
    };

    // Starts out false and is overwritten by each call, so the field holds the latest setting
    // while `calls` holds the sequence. The switch does not filter: events logged while it is
    // false are still recorded.
    void SetAnalyticsCollectionEnabled(bool enabled) override {
        collectionEnabled = enabled;
        calls.push_back(fmt::format("SetAnalyticsCollectionEnabled {}", enabled));
    }
    void LogEvent(std::string_view name, std::span<const Parameter> parameters) override {
        // The name and the span only view the caller's memory, so the event takes copies that can
        // be read after the call has returned. Three parameters on level_end give "LogEvent
        // level_end (3)" in `calls` and "Firebase level_end (3)" in the journal.
        events.push_back({std::string(name), {parameters.begin(), parameters.end()}});
        calls.push_back(fmt::format("LogEvent {} ({})", name, parameters.size()));
        Share(fmt::format("Firebase {} ({})", name, parameters.size()));
    }
    void SetUserProperty(std::string_view name, std::string_view property) override {
        calls.push_back(fmt::format("SetUserProperty {}={}", name, property));
        Share(fmt::format("Firebase property {}={}", name, property));
    }
    // User ids and Crashlytics messages stay in `calls`; neither is shared with the journal.
    void SetUserId(std::string_view userId) override { calls.push_back(fmt::format("SetUserId {}", userId)); }
    void Log(std::string_view message) override { calls.push_back(fmt::format("Crashlytics {}", message)); }

    bool collectionEnabled = false;
    std::vector<Event> events;
    std::vector<std::string> calls;
};

class FakeAppsFlyer final : public platform::appsflyer::AppsFlyer, public SharedJournal {
public:
    using EventValues = platform::appsflyer::EventValues;
    struct Event {
        std::string name;
        EventValues values;
    };
    struct Revenue {
        platform::appsflyer::AdRevenueData data;
        EventValues additional;
    };

    std::string GetSdkVersion() const override { return "6.15.0"; }
    void SetIsDebug(bool debug) override { calls.push_back(fmt::format("SetIsDebug {}", debug)); }
    void InitSDK(std::string_view devKey, std::string_view appId) override {
        // The brackets make an empty app id visible, as "[]" at the end of the line.
        calls.push_back(fmt::format("InitSDK {} [{}]", devKey, appId));
    }
    void StartSDK() override { calls.push_back("StartSDK"); }
    void SendEvent(std::string_view eventName, EventValues values) override {
        // Both lines read the size before the last statement moves `values` into the event; moving
        // first would leave the count unreliable.
        calls.push_back(fmt::format("SendEvent {} ({})", eventName, values.size()));
        Share(fmt::format("AppsFlyer {} ({})", eventName, values.size()));
        events.push_back({std::string(eventName), std::move(values)});
    }
    // Refuses what the SDK refuses: a mediation number that names no network, or no network.
    void LogAdRevenue(const platform::appsflyer::AdRevenueData& revenue, EventValues additional) override {
        // Both checks come before any recording, so a refused revenue leaves `calls`, `revenues`
        // and the journal as they were. The numbers 1, 2 and 3 pass; 0 and 4 throw.
        if (revenue.mediationNetwork < 1 || revenue.mediationNetwork > 3)
            throw std::invalid_argument("unknown mediation network");
        if (revenue.monetizationNetwork.empty()) throw std::invalid_argument("no monetization network");
        calls.push_back(fmt::format("LogAdRevenue {}", revenue.monetizationNetwork));
        // The amount appears in the journal line but not in `calls`; the full data and the
        // additional values are in `revenues`.
        Share(fmt::format("AppsFlyer revenue {} {}", revenue.monetizationNetwork, revenue.eventRevenue));
        revenues.push_back({revenue, std::move(additional)});
    }

    std::vector<Event> events;
    std::vector<Revenue> revenues;
    std::vector<std::string> calls;
};

class FakeByteBrew final : public platform::bytebrew::ByteBrew, public SharedJournal {
public:
    using EventParameters = platform::bytebrew::EventParameters;

    // Only records the request. Neither flag changes here, so a test can hold the SDK in the state
    // between being asked to start and having started.
    void InitializeByteBrew() override { calls.push_back("InitializeByteBrew"); }
    bool IsByteBrewInitialized() const override { return sdkInitialized; }
    bool IsInitilized() const override { return libraryInitialized; }
    void NewCustomEvent(std::string_view eventName) override {
        calls.push_back(fmt::format("NewCustomEvent {}", eventName));
        // Written with a count of 0 so that it has the same form as the overload with parameters.
        Share(fmt::format("ByteBrew {} (0)", eventName));
    }
    void NewCustomEvent(std::string_view eventName, EventParameters parameters) override {
        std::string text;
        // The separator depends on whether any text has been written yet, so the first pair gets
        // no comma: level=3 and mode=hard become "level=3,mode=hard".
        for (const auto& [name, value] : parameters)
            text += fmt::format("{}{}={}", text.empty() ? "" : ",", name, value);
        // In the format string the doubled braces print literal ones and the middle pair is the
        // placeholder, giving "NewCustomEvent win {level=3}".
        calls.push_back(fmt::format("NewCustomEvent {} {{{}}}", eventName, text));
        Share(fmt::format("ByteBrew {} ({})", eventName, parameters.size()));
    }
    // The words "float" here and "text" in the next overload record which one the caller reached;
    // the number 3 and the text "3" would otherwise read the same.
    void NewCustomEvent(std::string_view eventName, float value) override {
        calls.push_back(fmt::format("NewCustomEvent {} float {}", eventName, value));
        Share(fmt::format("ByteBrew {} (float {})", eventName, value));
    }
    void NewCustomEvent(std::string_view eventName, std::string_view value) override {
        calls.push_back(fmt::format("NewCustomEvent {} text {}", eventName, value));
        Share(fmt::format("ByteBrew {} (text {})", eventName, value));
    }
    void SetCustomUserDataAttribute(std::string_view key, std::string_view value) override {
        calls.push_back(fmt::format("SetCustomUserDataAttribute {}={}", key, value));
        Share(fmt::format("ByteBrew property {}={}", key, value));
    }
    void TrackAdEvent(std::string_view adType, std::string_view adProvider, std::string_view adUnitName,
                      double revenue) override {
        calls.push_back(fmt::format("TrackAdEvent {} {} {} {}", adType, adProvider, adUnitName, revenue));
        Share(fmt::format("ByteBrew revenue {} {} {} {}", adType, adProvider, adUnitName, revenue));
    }
    // The status is written as its enum number, and the brackets keep an empty value visible.
    // Progression events are not shared with the journal.
    void NewProgressionEvent(platform::bytebrew::ByteBrewProgressionTypes status,
                             std::string_view environment, std::string_view stage,
                             std::string_view value) override {
        calls.push_back(fmt::format("NewProgressionEvent {} {} {} [{}]", static_cast<int>(status),
                                    environment, stage, value));
    }

    // The two flags answer two separate queries and are independent, so a test can set one without
    // the other.
    bool sdkInitialized = false;
    bool libraryInitialized = false;
    std::vector<std::string> calls;
};

class FakeFacebook final : public platform::facebook::FB, public SharedJournal {
public:
    using AppEventParameters = platform::facebook::AppEventParameters;
    struct Event {
        std::string name;
        // Empty when the caller gave no value to sum, which stays distinct from a value of 0.
        std::optional<float> value;
        AppEventParameters parameters;
    };

    // Nothing runs here: the completion waits for CompleteInit. A second Init before that replaces
    // the waiting completion, while `inits` counts both calls.
    void Init(std::function<void()> onInitComplete) override {
        ++inits;
        pending_ = std::move(onInitComplete);
    }
    bool IsInitialized() const override { return initialized; }
    void ActivateApp() override { ++activations; }
    void LogAppEvent(std::string_view logEvent, std::optional<float> valueToSum,
                     AppEventParameters parameters) override {
        // The value to sum is left out of the journal line and kept in the event. The size is read
        // before the parameters are moved.
        Share(fmt::format("Facebook {} ({})", logEvent, parameters.size()));
        events.push_back({std::string(logEvent), valueToSum, std::move(parameters)});
    }

    // The SDK has started: runs the pending completion `times` times (a faulty SDK reports its
    // start twice) from another thread; false when none is pending.
    bool CompleteInit(int times = 1) {
        // Set before the completion runs, so that code inside it already sees IsInitialized as
        // true. It is set even when nothing is pending and the call returns false.
        initialized = true;
        // The completion leaves `pending_` before it runs, so an Init made from inside it is kept
        // for the next CompleteInit. The explicit null is needed because a moved-from
        // std::function need not be empty.
        std::function<void()> completion = std::move(pending_);
        pending_ = nullptr;
        if (!completion) return false;
        // The join keeps the locals captured by reference alive for the thread. The caller is
        // blocked meanwhile, so a completion that waits for the calling thread would never finish.
        std::thread([&] {
            for (int i = 0; i < times; ++i)
                completion();
        }).join();
        return true;
    }

    bool initialized = false;
    int inits = 0;
    int activations = 0;
    std::vector<Event> events;

private:
    std::function<void()> pending_;
};

// The four doubles, installed while the object lives.
class FakeAnalytics {
public:
    FakeAnalytics()
        : firebase(std::make_shared<FakeFirebaseAnalytics>()),
          appsFlyer(std::make_shared<FakeAppsFlyer>()),
          byteBrew(std::make_shared<FakeByteBrew>()),
          facebook(std::make_shared<FakeFacebook>()) {
        // The journals are connected before the first Install, so no call arriving through the
        // platform interfaces can miss `sent`.
        firebase->journal = appsFlyer->journal = byteBrew->journal = facebook->journal = &sent;
        platform::firebase::analytics::Analytics::Install(firebase);
        platform::firebase::crashlytics::Crashlytics::Install(firebase);
        platform::appsflyer::AppsFlyer::Install(appsFlyer);
        platform::bytebrew::ByteBrew::Install(byteBrew);
        platform::facebook::FB::Install(facebook);
    }
    // The doubles are taken out in the destructor's body, while `sent` still exists; as the last
    // member declared, it is the first to be destroyed afterwards.
    ~FakeAnalytics() {
        platform::firebase::analytics::Analytics::Install(nullptr);
        platform::firebase::crashlytics::Crashlytics::Install(nullptr);
        platform::appsflyer::AppsFlyer::Install(nullptr);
        platform::bytebrew::ByteBrew::Install(nullptr);
        platform::facebook::FB::Install(nullptr);
    }
    FakeAnalytics(const FakeAnalytics&) = delete;  // deleted on purpose: one installs, one removes
    FakeAnalytics& operator=(const FakeAnalytics&) = delete;

    std::shared_ptr<FakeFirebaseAnalytics> firebase;
    std::shared_ptr<FakeAppsFlyer> appsFlyer;
    std::shared_ptr<FakeByteBrew> byteBrew;
    std::shared_ptr<FakeFacebook> facebook;
    // Set-up calls, user ids, Crashlytics messages and progression events are not in it; look for
    // those in the doubles' own records.
    std::vector<std::string> sent;  // what reached the four, in order
};

}  // namespace testing_support
