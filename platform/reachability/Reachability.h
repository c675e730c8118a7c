#pragma once
// The device's network reachability, as the platform reports it. On a phone the OS answers; here
// it is a switch that the host, the command line or a test sets. Any thread.
#include <atomic>

namespace platform {

enum class NetworkReachability { NotReachable, ReachableViaCarrierDataNetwork, ReachableViaLocalAreaNetwork };

class Reachability {
public:
    static NetworkReachability Current();
    static void Set(NetworkReachability reachability);
    static void SetOnline(bool online) {
        Set(online ? NetworkReachability::ReachableViaLocalAreaNetwork : NetworkReachability::NotReachable);
    }
};

}  // namespace platform
