#pragma once
// The Facebook SDK of a desktop or test run. Init starts the SDK on the simulator's thread after
// the settings' delay, or never, and then runs its completion there; an Init while the start is
// under way waits for the same start, one after it completes at once (on the simulator's thread
// too). App activations and app events before the SDK has started are dropped, with a warning
// "[FacebookSim] rejected <what>: the SDK has not been initialised". Each app event is checked
// against the limits Facebook documents and rejected whole when it breaks one, with a warning
// "[FacebookSim] rejected <what>: <reason>" and a journal record:
//   - event names: 1 to 40 characters, letters, digits, underscores, hyphens and spaces, not
//     starting with a hyphen or a space;
//   - at most 25 parameters; parameter names as event names; text values at most 100 characters;
//     and the simulator's own rules, as the JSON it writes needs: numbers (the value to sum too)
//     finite, no parameter name given twice.
// What the SDK would send goes to the outbox (service "facebook": sim/facebook-outbox.sqlite,
// exported to sim/facebook-sent.jsonl without a collector) as {"kind": "activateApp"} and
// {"kind": "event", "name": ..., "valueToSum": 1.5, "params": {...}} ("valueToSum" and "params"
// only when given). The start and the rejections are journaled to sim/facebook.jsonl; settings
// from sim/facebook.json. Any thread; Advance not on the simulator's thread.
#include <atomic>
#include <chrono>
#include <cstddef>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "platform/analytics/facebook/Facebook.h"
#include "platform/analytics/sim/AnalyticsSimCore.h"
#include "platform/sim/SimThread.h"

namespace platform::sim {

struct FacebookSimSettings {
    std::chrono::milliseconds startDelay{500};  // from Init to the started SDK
    bool neverInitializes = false;              // Init never completes
    std::string collectorUrl;                   // "http://127.0.0.1:8788/batch"; empty: export as JSON lines
    // The test moves the simulator's clock (FacebookSim::Advance); the SDK starts in one.
    bool manual = false;

    // From sim/facebook.json: {"startDelaySeconds": 0.5, "neverInitializes": false,
    // "collectorUrl": "http://127.0.0.1:8788/batch"}.
    static FacebookSimSettings Load();
};

class FacebookSim final : public facebook::FB {
public:
    static constexpr std::string_view kName = "facebook";
    static constexpr std::size_t kMaxNameLength = 40;
    static constexpr std::size_t kMaxParameters = 25;
    static constexpr std::size_t kMaxTextValueLength = 100;

    explicit FacebookSim(const FacebookSimSettings& settings);
    // Makes a simulator with `settings`, installs it as the Facebook SDK and returns it.
    static std::shared_ptr<FacebookSim> Install(const FacebookSimSettings& settings);

    void Init(std::function<void()> onInitComplete) override;
    bool IsInitialized() const override { return initialized_.load(std::memory_order_acquire); }
    void ActivateApp() override;
    void LogAppEvent(std::string_view logEvent, std::optional<float> valueToSum,
                     facebook::AppEventParameters parameters) override;

    // Manual mode: moves the clock on by `step`; the start due by then has completed and its
    // completions have run.
    void Advance(std::chrono::milliseconds step = std::chrono::milliseconds::zero());
    // Waits until every call made so far is committed to the outbox.
    void Flush() { core_.outbox().Flush(); }
    const AnalyticsOutbox& outbox() const { return core_.outbox(); }

private:
    void FinishInit();

    const std::chrono::milliseconds startDelay_;
    const bool neverInitializes_;
    std::atomic<bool> initialized_ = false;
    std::mutex mutex_;
    bool initialising_ = false;
    std::vector<std::function<void()>> waiting_;  // the completions of the start under way
    AnalyticsSimCore core_;
    SimThread thread_;  // last: joined before the rest is destroyed
};

}  // namespace platform::sim
