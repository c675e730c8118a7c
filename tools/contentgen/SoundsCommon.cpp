/*
 * Turns musical positions into seconds and frames, mixes sounds in at those positions, and
 * shortens sounds. The item functions share these helpers, so the tempo enters through the mode
 * they are given.
 */
#include <algorithm>

#include "Sounds.h"

namespace contentgen {

double stepsToSeconds(const Mode& mode, double steps) {
    return steps * mode.sixteenthSeconds();
}

int stepFrame(const Mode& mode, double step) {
    // Whole bars are split off first because Mode::at takes a bar and a step: step 20.5 becomes
    // bar 1, step 4.5.
    const int bar = static_cast<int>(step / 16.0);
    return mode.at(bar, step - bar * 16.0);
}

void place(Track& track, const Mode& mode, double step, const Mono& sound, float gain, float pan) {
    mixIn(track, stepFrame(mode, step), sound, gain, pan);
}

Mono choke(Mono sound, int frames) {
    if (static_cast<int>(sound.size()) <= frames) {
        return sound;
    }
    sound.resize(frames);
    const int fade = std::min(frames, framesOf(0.006));
    for (int i = 0; i < fade; ++i) {
        // Walks backwards from the end: the last sample is multiplied by 0 and earlier ones by
        // rising fractions, up to 6 ms back. Sounds already short enough returned above, unfaded.
        sound[frames - 1 - i] *= static_cast<float>(i) / static_cast<float>(fade);
    }
    return sound;
}

}  // namespace contentgen
