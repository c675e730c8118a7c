#include "core/events/Listener.h"

namespace vyn {

std::int32_t ListenerId::hashCode() const {
    // Folded from 64 bits, where size_t is 32 bits too.
    const std::uint64_t h = ListenerIdHash()(*this);
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(h ^ (h >> 32)));
}

}  // namespace vyn
