#pragma once
// The network reachability of a desktop or test run: a switch that starts at its settings' value
// and that the application (from its command line) or a test sets step by step. It writes the
// reachability it starts with and every change to sim/reachability.jsonl as
// {"time": ..., "internetReachability": "NotReachable"}. Any thread.
#include <atomic>
#include <memory>
#include <mutex>
#include <string_view>

#include "platform/reachability/Reachability.h"
#include "platform/sim/SimFiles.h"

namespace platform::sim {

struct ReachabilitySimSettings {
    NetworkReachability internetReachability = NetworkReachability::ReachableViaLocalAreaNetwork;

    // From sim/reachability.json: {"internetReachability": "ReachableViaCarrierDataNetwork"}.
    static ReachabilitySimSettings Load();
};

class ReachabilitySim final : public Reachability {
public:
    static constexpr std::string_view kName = "reachability";

    explicit ReachabilitySim(const ReachabilitySimSettings& settings);
    // Makes a simulator with `settings`, installs it as the device's reachability and returns it.
    static std::shared_ptr<ReachabilitySim> Install(const ReachabilitySimSettings& settings);

    NetworkReachability InternetReachability() const override;

    void Set(NetworkReachability reachability);
    // Online is the local network; offline is NotReachable.
    void SetOnline(bool online);

private:
    std::atomic<NetworkReachability> current_;
    std::mutex changeMutex_;  // keeps the journal's order the order of the changes
    SimJournal journal_;
};

}  // namespace platform::sim
