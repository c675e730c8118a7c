/*
 * Holds a settable reachability in an atomic and journals it. Install builds the simulator from
 * settings, which journals the starting value, and puts it in the Reachability slot. From then on,
 * readers that go through Reachability::Get see what Set and SetOnline store.
 */
#include "platform/reachability/sim/ReachabilitySim.h"

#include <nlohmann/json.hpp>

namespace platform::sim {
namespace {
constexpr std::string_view kReachabilityKey = "internetReachability";

void Write(SimJournal& journal, NetworkReachability reachability) {
    journal.Append({{kReachabilityKey, ToString(reachability)}});
}
}  // namespace

ReachabilitySimSettings ReachabilitySimSettings::Load() {
    const SimSettings file = SimSettings::Load(ReachabilitySim::kName, {kReachabilityKey});
    ReachabilitySimSettings settings;
    const std::string name =
        file.Choice(kReachabilityKey, ToString(settings.internetReachability), kNetworkReachabilityNames);
    // Parsing gives nothing for an unknown name, and then the default already in settings stays.
    settings.internetReachability = ParseNetworkReachability(name).value_or(settings.internetReachability);
    return settings;
}

ReachabilitySim::ReachabilitySim(const ReachabilitySimSettings& settings)
    : current_(settings.internetReachability), journal_(kName) {
    Write(journal_, settings.internetReachability);
}

std::shared_ptr<ReachabilitySim> ReachabilitySim::Install(const ReachabilitySimSettings& settings) {
    auto simulator = std::make_shared<ReachabilitySim>(settings);
    Reachability::Install(simulator);
    return simulator;
}

NetworkReachability ReachabilitySim::InternetReachability() const {
    return current_.load();
}

void ReachabilitySim::Set(NetworkReachability reachability) {
    std::lock_guard lock(changeMutex_);
    // exchange gives back the old value, so setting NotReachable twice in a row journals one line
    // at most. Readers need only the atomic, not the lock.
    if (current_.exchange(reachability) != reachability) Write(journal_, reachability);
}

void ReachabilitySim::SetOnline(bool online) {
    Set(online ? NetworkReachability::ReachableViaLocalAreaNetwork : NetworkReachability::NotReachable);
}

}  // namespace platform::sim
