/*
 * Keeps one origin and period pair, replaced only as a whole, and leaves the boundary arithmetic
 * to AudioSystem.
 */
#include "engine/audio/Transport.h"

#include "engine/audio/AudioSystem.h"
#include "engine/core/MainThread.h"

namespace engine {

void Transport::CycleEnds(std::int64_t endSample, std::int64_t length) {
    ENGINE_ASSERT_MAIN_THREAD();
    if (endSample < 0 || length <= 0) return;
    if (HasCycle() && endSample < origin_) return;
    // With a period of 400 ending on 9600, another end on 9600 replaces it only if its length
    // exceeds 400.
    if (HasCycle() && endSample == origin_ && length <= period_) return;
    origin_ = endSample;
    period_ = length;
}

void Transport::Clear() {
    ENGINE_ASSERT_MAIN_THREAD();
    origin_ = -1;
    period_ = 0;
}

std::int64_t Transport::NextBoundary(std::int64_t sample) const {
    ENGINE_ASSERT_MAIN_THREAD();
    if (!HasCycle()) return kNoBoundary;
    return AudioSystem::NextBoundary(origin_, period_, sample);
}

}  // namespace engine
