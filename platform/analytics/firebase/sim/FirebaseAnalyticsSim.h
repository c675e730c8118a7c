#pragma once
// Firebase Analytics and Crashlytics of a desktop or test run, as the SDK behaves in debug mode.
// Analytics collection starts off (or as the settings say) and the app switches it on; while it is
// off, or when analytics is deactivated on the device, every analytics call is dropped. Each call
// is checked against the limits Firebase documents and rejected whole when it breaks one, with a
// warning "[FirebaseSim] rejected <what>: <reason>" and a journal record:
//   - event names: 1 to 40 characters, letters, digits and underscores, starting with a letter; not
//     starting with "firebase_", "google_" or "ga_"; not one of the names Firebase logs itself
//     (first_open, session_start, ...: kReservedEventNames);
//   - at most 25 parameters; parameter names as event names (the same prefixes reserved); text
//     values at most 100 characters; and the simulator's own rules, as the JSON it writes needs:
//     numbers finite, no parameter name given twice;
//   - user property names 1 to 24 characters, as event names otherwise, not one of
//     kReservedUserPropertyNames; values at most 36 characters;
//   - the user id at most 256 characters.
// Crashlytics keeps the last 64 kB of its log (whole lines; a longer line keeps its end), which
// goes with a crash report; every line is kept in the outbox too.
// What the SDK would send goes to the outbox (service "firebase": sim/firebase-outbox.sqlite,
// exported to sim/firebase-sent.jsonl without a collector) as {"kind": "event", "name": ...,
// "params": {...}}, {"kind": "userProperty", "name": ..., "value": ...},
// {"kind": "userId", "value": ...} and {"kind": "crashLog", "message": ...}. The switch and the
// rejections are journaled to sim/firebase_analytics.jsonl; the settings come from
// sim/firebase_analytics.json (the app's start is FirebaseAppSim's, in sim/firebase.json).
// Nothing here waits for a clock: there is no manual mode. Any thread.
#include <array>
#include <atomic>
#include <cstddef>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "platform/analytics/firebase/Analytics.h"
#include "platform/analytics/sim/AnalyticsSimCore.h"

namespace platform::sim {

struct FirebaseAnalyticsSimSettings {
    bool collectionEnabled = false;  // at the start, before the app switches it
    bool deactivated = false;        // analytics deactivated on the device: collection never turns on
    std::string collectorUrl;        // "http://127.0.0.1:8788/batch"; empty: export as JSON lines

    // From sim/firebase_analytics.json: {"collectionEnabled": false, "deactivated": false,
    // "collectorUrl": "http://127.0.0.1:8788/batch"}.
    static FirebaseAnalyticsSimSettings Load();
};

class FirebaseAnalyticsSim final : public firebase::analytics::Analytics,
                                   public firebase::crashlytics::Crashlytics {
public:
    static constexpr std::string_view kName = "firebase_analytics";
    static constexpr std::string_view kService = "firebase";
    static constexpr std::size_t kMaxNameLength = 40;
    static constexpr std::size_t kMaxParameters = 25;
    static constexpr std::size_t kMaxTextValueLength = 100;
    static constexpr std::size_t kMaxUserPropertyNameLength = 24;
    static constexpr std::size_t kMaxUserPropertyValueLength = 36;
    static constexpr std::size_t kMaxUserIdLength = 256;
    static constexpr std::size_t kCrashlyticsLogBytes = 64 * 1024;
    static constexpr std::array<std::string_view, 3> kReservedPrefixes = {"firebase_", "google_", "ga_"};
    static constexpr std::array<std::string_view, 29> kReservedEventNames = {
        "ad_activeview",
        "ad_click",
        "ad_exposure",
        "ad_query",
        "adunit_exposure",
        "app_clear_data",
        "app_exception",
        "app_remove",
        "app_store_refund",
        "app_store_subscription_cancel",
        "app_store_subscription_convert",
        "app_store_subscription_renew",
        "app_update",
        "app_upgrade",
        "dynamic_link_app_open",
        "dynamic_link_app_update",
        "dynamic_link_first_open",
        "error",
        "first_open",
        "first_visit",
        "in_app_purchase",
        "notification_dismiss",
        "notification_foreground",
        "notification_open",
        "notification_receive",
        "os_update",
        "session_start",
        "session_start_with_rollout",
        "user_engagement",
    };
    static constexpr std::array<std::string_view, 5> kReservedUserPropertyNames = {
        "first_open_time", "first_visit_time",         "last_deep_link_referrer",
        "user_id",         "first_open_after_install",
    };

    explicit FirebaseAnalyticsSim(const FirebaseAnalyticsSimSettings& settings);
    // Makes a simulator with `settings`, installs it as Firebase Analytics and as Crashlytics and
    // returns it.
    static std::shared_ptr<FirebaseAnalyticsSim> Install(const FirebaseAnalyticsSimSettings& settings);

    // Journaled as {"event": "analyticsCollection", "enabled": true}; switching it on where
    // analytics is deactivated is rejected.
    void SetAnalyticsCollectionEnabled(bool enabled) override;
    void LogEvent(std::string_view name, std::span<const firebase::analytics::Parameter> parameters) override;
    void SetUserProperty(std::string_view name, std::string_view property) override;
    void SetUserId(std::string_view userId) override;
    // Crashlytics.
    void Log(std::string_view message) override;

    bool IsCollectionEnabled() const { return collectionEnabled_.load(std::memory_order_acquire); }
    // The Crashlytics log a crash report would carry, oldest line first.
    std::vector<std::string> CrashlyticsLog() const;
    // Waits until every call made so far is committed to the outbox.
    void Flush() { core_.outbox().Flush(); }
    const AnalyticsOutbox& outbox() const { return core_.outbox(); }

private:
    // Rejects `call` (with `name`, when not empty) while collection is off; false when it is on.
    bool DroppedWhileOff(std::string_view call, std::string_view name);

    std::atomic<bool> collectionEnabled_;
    const bool deactivated_;
    mutable std::mutex crashLogMutex_;
    std::deque<std::string> crashLog_;
    std::size_t crashLogBytes_ = 0;
    AnalyticsSimCore core_;
};

}  // namespace platform::sim
