#include "platform/reachability/Reachability.h"

namespace platform {
namespace {
// Process-wide, as the device's network is.
std::atomic<NetworkReachability> reachability{NetworkReachability::ReachableViaLocalAreaNetwork};
}  // namespace

NetworkReachability Reachability::Current() {
    return reachability.load();
}
void Reachability::Set(NetworkReachability value) {
    reachability.store(value);
}

}  // namespace platform
