#pragma once
// The AppsFlyer SDK of a desktop or test run, as the SDK behaves in debug mode. InitSDK takes the
// developer key; StartSDK starts the SDK on the simulator's thread after the settings' delay, or
// fails. Events and ad-revenue reports are kept from the first call on, also before the start, and
// sent once the SDK has started, in the order they came (a start that fails sends nothing; what it
// kept waits for a later start, also one of the next run). Each call is checked against these
// limits and rejected whole when it breaks one, with a warning "[AppsFlyerSim] rejected <what>:
// <reason>" and a journal record:
//   - event names: 1 to 45 characters, no control characters;
//   - at most 100 event values; value names 1 to 100 characters, no control characters, each
//     given once (the simulator's own rule: a JSON object holds a name once); values at most
//     1000 characters;
//   - ad revenue: a mediation number of MediationNetwork and a monetising network (otherwise
//     std::invalid_argument, as the interface says), a currency of three capital letters (ISO
//     4217), a revenue that is a finite number and not negative, additional parameters as event
//     values.
// What the SDK would send goes to the outbox (service "appsflyer": sim/appsflyer-outbox.sqlite,
// exported to sim/appsflyer-sent.jsonl without a collector) as {"kind": "event", "name": ...,
// "params": {...}} and {"kind": "adRevenue", "monetizationNetwork": "applovin",
// "mediationNetwork": "applovinmax", "currency": "USD", "revenue": 0.002, "params": {...}}. The
// SDK's steps and the rejections are journaled to sim/appsflyer.jsonl ({"event": "initSDK"},
// "startSDK", "started", "startFailed", "setIsDebug"); the developer key, a credential, is written
// nowhere. Settings from sim/appsflyer.json.
// Any thread; Advance not on the simulator's thread.
#include <chrono>
#include <cstddef>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>

#include "platform/analytics/appsflyer/AppsFlyer.h"
#include "platform/analytics/sim/AnalyticsSimCore.h"
#include "platform/sim/SimThread.h"

namespace platform::sim {

struct AppsFlyerSimSettings {
    std::chrono::milliseconds startDelay{500};  // from StartSDK to the started SDK
    bool startFails = false;                    // every start fails
    std::string collectorUrl;                   // "http://127.0.0.1:8788/batch"; empty: export as JSON lines
    // The test moves the simulator's clock (AppsFlyerSim::Advance); no start completes before.
    bool manual = false;

    // From sim/appsflyer.json: {"startDelaySeconds": 0.5, "startFails": false,
    // "collectorUrl": "http://127.0.0.1:8788/batch"}.
    static AppsFlyerSimSettings Load();
};

class AppsFlyerSim final : public appsflyer::AppsFlyer {
public:
    static constexpr std::string_view kName = "appsflyer";
    static constexpr std::string_view kSdkVersion = "6.15.3";
    static constexpr std::size_t kMaxEventNameLength = 45;
    static constexpr std::size_t kMaxValues = 100;
    static constexpr std::size_t kMaxValueNameLength = 100;
    static constexpr std::size_t kMaxValueLength = 1000;

    explicit AppsFlyerSim(const AppsFlyerSimSettings& settings);
    // Makes a simulator with `settings`, installs it as the AppsFlyer SDK and returns it.
    static std::shared_ptr<AppsFlyerSim> Install(const AppsFlyerSimSettings& settings);

    std::string GetSdkVersion() const override { return std::string(kSdkVersion); }
    void SetIsDebug(bool debug) override;
    // An empty developer key is rejected; so is a second InitSDK once a start was asked for.
    void InitSDK(std::string_view devKey, std::string_view appId) override;
    // Rejected before InitSDK; ignored while a start is under way or done. A start that failed
    // may be asked for again.
    void StartSDK() override;
    void SendEvent(std::string_view eventName, appsflyer::EventValues values) override;
    void LogAdRevenue(const appsflyer::AdRevenueData& revenue,
                      appsflyer::EventValues additionalParameters) override;

    // Manual mode: moves the clock on by `step`; the start due by then has completed.
    void Advance(std::chrono::milliseconds step = std::chrono::milliseconds::zero());
    // What later starts do: their delay, and whether they fail.
    void SetStart(std::chrono::milliseconds delay, bool fails);
    bool IsStarted() const;
    bool IsDebug() const;
    // Waits until every call made so far is committed to the outbox.
    void Flush() { core_.outbox().Flush(); }
    const AnalyticsOutbox& outbox() const { return core_.outbox(); }

private:
    void FinishStart(bool fails);

    mutable std::mutex mutex_;
    std::chrono::milliseconds startDelay_;
    bool startFails_;
    bool initialised_ = false;  // InitSDK had a developer key
    bool starting_ = false;
    bool started_ = false;
    bool debug_ = false;
    AnalyticsSimCore core_;
    SimThread thread_;  // last: joined before the rest is destroyed
};

}  // namespace platform::sim
