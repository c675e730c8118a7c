/*
 * Hands out shared wait objects, so routines waiting for the same length reuse one allocation.
 * Game-time and real-time waits have separate caches keyed by seconds; the two waits without a
 * duration are single static objects.
 */
#include "core/Yielder.h"

#include <memory>
#include <unordered_map>

namespace vyn {
namespace {
// Keyed by the exact duration; entries are never evicted.
template <class Wait>
struct WaitCache {
    WaitCache() { waits.reserve(10); }
    const Wait& Get(float seconds) {
        auto& slot = waits[seconds];
        // A new duration gets an empty slot, filled here once; since entries stay, the returned
        // reference remains valid.
        if (!slot) slot = std::make_unique<Wait>(Wait{seconds});
        return *slot;
    }
    std::unordered_map<float, std::unique_ptr<Wait>> waits;
};

WaitCache<engine::WaitForSeconds>& GameTimeWaits() {
    static WaitCache<engine::WaitForSeconds> cache;
    return cache;
}
WaitCache<engine::WaitForSecondsRealtime>& RealTimeWaits() {
    static WaitCache<engine::WaitForSecondsRealtime> cache;
    return cache;
}
}  // namespace

const engine::WaitForSeconds& Yielder::Wait(float seconds) {
    return GameTimeWaits().Get(seconds);
}
const engine::WaitForSecondsRealtime& Yielder::WaitRealtime(float seconds) {
    return RealTimeWaits().Get(seconds);
}
const engine::WaitForSeconds& Yielder::WaitForMiliseconds(int miliseconds) {
    // Float division keeps the fraction: 250 becomes 0.25 and shares the entry of Wait(0.25f).
    return Wait(static_cast<float>(miliseconds) / 1000.0f);
}
const engine::WaitForEndOfFrame& Yielder::WaitForEndOfFrame() {
    static const engine::WaitForEndOfFrame wait;
    return wait;
}
const engine::WaitForFixedUpdate& Yielder::WaitForFixedUpdate() {
    static const engine::WaitForFixedUpdate wait;
    return wait;
}

}  // namespace vyn
