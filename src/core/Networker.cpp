/*
 * Queries the platform's reachability on each call without caching; every answer except
 * NotReachable counts as online.
 */
#include "core/Networker.h"

#include "platform/reachability/Reachability.h"

namespace vyn {

bool Networker::IsInternetAvaiable() {
    return platform::Reachability::Get()->InternetReachability() !=
           platform::NetworkReachability::NotReachable;
}

}  // namespace vyn
