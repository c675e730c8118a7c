#include "platform/reachability/Reachability.h"

#include <atomic>

namespace platform {
namespace {

class LocalNetwork final : public Reachability {
public:
    NetworkReachability InternetReachability() const override {
        return NetworkReachability::ReachableViaLocalAreaNetwork;
    }
};

std::shared_ptr<Reachability> Default() {
    static const std::shared_ptr<Reachability> fallback = std::make_shared<LocalNetwork>();
    return fallback;
}

// Process-wide, as the device's network is.
std::atomic<std::shared_ptr<Reachability>>& Installed() {
    static std::atomic<std::shared_ptr<Reachability>> installed{Default()};
    return installed;
}

}  // namespace

std::string_view ToString(NetworkReachability reachability) {
    return kNetworkReachabilityNames.at(static_cast<size_t>(reachability));
}

std::optional<NetworkReachability> ParseNetworkReachability(std::string_view name) {
    for (size_t i = 0; i < kNetworkReachabilityNames.size(); ++i)
        if (kNetworkReachabilityNames[i] == name) return static_cast<NetworkReachability>(i);
    return std::nullopt;
}

std::shared_ptr<Reachability> Reachability::Get() {
    return Installed().load();
}

void Reachability::Install(std::shared_ptr<Reachability> implementation) {
    Installed().store(implementation ? std::move(implementation) : Default());
}

}  // namespace platform
