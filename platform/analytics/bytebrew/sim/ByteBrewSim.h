#pragma once
// The ByteBrew SDK of a desktop or test run. InitializeByteBrew initialises the SDK on the
// simulator's thread after the settings' delay, or never; from then on IsByteBrewInitialized and
// IsInitilized answer true. Every other call made before is dropped, as the vendor documents, with
// a warning "[ByteBrewSim] rejected <what>: ByteBrew has not initialised". Each call is checked
// against these limits (ByteBrew sends custom event parameters as "key=value;" pairs, hence the
// two characters no key or value may hold) and rejected whole when it breaks one, with a warning
// "[ByteBrewSim] rejected <what>: <reason>" and a journal record:
//   - event names: 1 to 40 characters, letters, digits, underscores and hyphens;
//   - at most 20 parameters; parameter keys as event names, each given once; parameter values at
//     most 250 characters, without ';' or '=';
//   - an event's own value: a text of at most 250 characters, or a finite number;
//   - user attribute keys as event names, values at most 250 characters;
//   - ad events: the ad type and the provider 1 to 100 characters, the ad unit at most 100, the
//     revenue a finite number and not negative;
//   - progression events: environment and stage 1 to 100 characters, the value at most 250.
// What the SDK would send goes to the outbox (service "bytebrew": sim/bytebrew-outbox.sqlite,
// exported to sim/bytebrew-sent.jsonl without a collector) as {"kind": "event", "name": ...,
// "params": {...}} (no "params" for a plain event, "value" for an event with a value),
// {"kind": "attribute", "name": ..., "value": ...}, {"kind": "adRevenue", "adType": ...,
// "adProvider": ..., "adUnitName": ..., "revenue": ...} and {"kind": "progression", "status":
// "Started", "environment": ..., "stage": ..., "value": ...} ("value" only when not empty).
// The start and the rejections are journaled to sim/bytebrew.jsonl; settings from
// sim/bytebrew.json. Any thread; Advance not on the simulator's thread.
#include <atomic>
#include <chrono>
#include <cstddef>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>

#include "platform/analytics/bytebrew/ByteBrew.h"
#include "platform/analytics/sim/AnalyticsSimCore.h"
#include "platform/sim/SimThread.h"

namespace platform::sim {

struct ByteBrewSimSettings {
    std::chrono::milliseconds startDelay{1000};  // from InitializeByteBrew to the initialised SDK
    bool neverInitializes = false;
    std::string collectorUrl;  // "http://127.0.0.1:8788/batch"; empty: export as JSON lines
    // The test moves the simulator's clock (ByteBrewSim::Advance); the SDK initialises in one.
    bool manual = false;

    // From sim/bytebrew.json: {"startDelaySeconds": 1, "neverInitializes": false,
    // "collectorUrl": "http://127.0.0.1:8788/batch"}.
    static ByteBrewSimSettings Load();
};

class ByteBrewSim final : public bytebrew::ByteBrew {
public:
    static constexpr std::string_view kName = "bytebrew";
    static constexpr std::size_t kMaxNameLength = 40;
    static constexpr std::size_t kMaxParameters = 20;
    static constexpr std::size_t kMaxValueLength = 250;
    static constexpr std::size_t kMaxAdFieldLength = 100;
    static constexpr std::size_t kMaxProgressionFieldLength = 100;

    explicit ByteBrewSim(const ByteBrewSimSettings& settings);
    // Makes a simulator with `settings`, installs it as the ByteBrew SDK and returns it.
    static std::shared_ptr<ByteBrewSim> Install(const ByteBrewSimSettings& settings);

    // The first call starts the SDK; later ones are rejected.
    void InitializeByteBrew() override;
    bool IsByteBrewInitialized() const override { return initialized_.load(std::memory_order_acquire); }
    bool IsInitilized() const override { return initialized_.load(std::memory_order_acquire); }

    void NewCustomEvent(std::string_view eventName) override;
    void NewCustomEvent(std::string_view eventName, bytebrew::EventParameters parameters) override;
    void NewCustomEvent(std::string_view eventName, float value) override;
    void NewCustomEvent(std::string_view eventName, std::string_view value) override;
    void SetCustomUserDataAttribute(std::string_view key, std::string_view value) override;
    void TrackAdEvent(std::string_view adType, std::string_view adProvider, std::string_view adUnitName,
                      double revenue) override;
    void NewProgressionEvent(bytebrew::ByteBrewProgressionTypes status, std::string_view environment,
                             std::string_view stage, std::string_view value) override;

    // Manual mode: moves the clock on by `step`; the start due by then has completed.
    void Advance(std::chrono::milliseconds step = std::chrono::milliseconds::zero());
    // Waits until every call made so far is committed to the outbox.
    void Flush() { core_.outbox().Flush(); }
    const AnalyticsOutbox& outbox() const { return core_.outbox(); }

private:
    // Rejects the call while the SDK has not initialised; false once it has. `what` makes the
    // call's description, only for a rejection.
    template <class What>
    bool DroppedBeforeInit(const What& what);
    // Rejects the call when `problem` says what is wrong with it; false when nothing is.
    template <class What>
    bool Rejected(const std::optional<std::string>& problem, const What& what);

    const std::chrono::milliseconds startDelay_;
    const bool neverInitializes_;
    std::atomic<bool> initialized_ = false;
    std::atomic<bool> initializeCalled_ = false;
    AnalyticsSimCore core_;
    SimThread thread_;  // last: joined before the rest is destroyed
};

}  // namespace platform::sim
