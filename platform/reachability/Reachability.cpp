/*
 * Converts reachability values to and from their names through one shared table, and keeps the
 * current Reachability in an Installed slot whose fallback is LocalNetwork.
 */
#include "platform/reachability/Reachability.h"

#include "platform/common/Installed.h"

namespace platform {
namespace {

class LocalNetwork final : public Reachability {
public:
    NetworkReachability InternetReachability() const override {
        return NetworkReachability::ReachableViaLocalAreaNetwork;
    }
};

using Slot = Installed<Reachability, LocalNetwork>;

}  // namespace

std::string_view ToString(NetworkReachability reachability) {
    // The enumerator's value is the table index, so both must keep one order; at() throws
    // std::out_of_range for a value beyond the table.
    return kNetworkReachabilityNames.at(static_cast<size_t>(reachability));
}

std::optional<NetworkReachability> ParseNetworkReachability(std::string_view name) {
    for (size_t i = 0; i < kNetworkReachabilityNames.size(); ++i)
        if (kNetworkReachabilityNames[i] == name) return static_cast<NetworkReachability>(i);
    return std::nullopt;
}

std::shared_ptr<Reachability> Reachability::Get() {
    return Slot::Get();
}

void Reachability::Install(std::shared_ptr<Reachability> implementation) {
    Slot::Install(std::move(implementation));
}

}  // namespace platform
