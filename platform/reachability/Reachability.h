#pragma once
// The device's network reachability, as the OS reports it: whether the internet could be reached
// now, and over which kind of network. It says nothing of whether a given server answers.
// Any thread.
#include <array>
#include <memory>
#include <optional>
#include <string_view>

namespace platform {

enum class NetworkReachability { NotReachable, ReachableViaCarrierDataNetwork, ReachableViaLocalAreaNetwork };

// The enumerators' names, in the enumeration's order.
inline constexpr std::array<std::string_view, 3> kNetworkReachabilityNames = {
    "NotReachable", "ReachableViaCarrierDataNetwork", "ReachableViaLocalAreaNetwork"};

std::string_view ToString(NetworkReachability reachability);
// Absent for a text that names no enumerator.
std::optional<NetworkReachability> ParseNetworkReachability(std::string_view name);

class Reachability {
public:
    virtual ~Reachability() = default;

    virtual NetworkReachability InternetReachability() const = 0;

    // The installed implementation; without one, a device on its local network that always
    // answers ReachableViaLocalAreaNetwork. Never null.
    static std::shared_ptr<Reachability> Get();
    // Every later Get answers `implementation`; nullptr puts the default back.
    static void Install(std::shared_ptr<Reachability> implementation);
};

}  // namespace platform
