#pragma once
// The mix's cycle clock, in output samples. It is told where a cycle ends (the end sample of the
// sound that closes the cycle, and that sound's length) and answers the next boundary for a start:
// boundaries lie on origin + n * period (n >= 0), the origin being the latest cycle end. A restart
// scheduled on such a boundary (AudioSource::PlayScheduled) lands on the sample where the cycle
// ended, so items restarted every cycle never drift from the ones that loop by themselves.
//
// Thread rules: a plain value without locks; every method on the main thread, where the sound
// service tells it each reported end and asks it once per start. NOTE: NextBoundary is a few
// integer operations and never allocates.
#include <cstdint>

namespace engine {

class Transport {
public:
    // NextBoundary's answer while no cycle is known.
    static constexpr std::int64_t kNoBoundary = -1;

    // Main thread. A cycle of `length` samples ends on `endSample`. A later end moves the clock
    // there; an end before the known one belongs to an older cycle and is ignored; of two cycles
    // ending on the same sample the longer one is kept. An end before sample 0 or a length of 0 or
    // less closes no cycle.
    void CycleEnds(std::int64_t endSample, std::int64_t length);
    // Main thread. Forgets the cycle: no boundary is known until the next end.
    void Clear();

    // Main thread. Whether a cycle end has been told since the start or the last Clear.
    bool HasCycle() const { return period_ > 0; }
    // Main thread. The latest cycle end (-1 without a cycle) and the length of its cycle (0 without).
    std::int64_t origin() const { return origin_; }
    std::int64_t period() const { return period_; }

    // Main thread. The first boundary at or after `sample`, so the origin itself for every sample
    // up to it; kNoBoundary while no cycle is known.
    std::int64_t NextBoundary(std::int64_t sample) const;

private:
    std::int64_t origin_ = -1;
    std::int64_t period_ = 0;
};

}  // namespace engine
