/*
 * Keeps keyframes sorted by time and interpolates between the two around a given time. Both
 * building paths go through AddKey, so Evaluate can rely on the order for its binary search. Times
 * outside the keys are clamped or wrapped first.
 */
#include "engine/graphics/AnimationCurve.h"

#include <algorithm>
#include <cmath>

namespace engine {

AnimationCurve::AnimationCurve(std::vector<Keyframe> keys) {
    for (const Keyframe& key : keys)
        AddKey(key);
}

AnimationCurve AnimationCurve::Linear(float timeStart, float valueStart, float timeEnd, float valueEnd) {
    const float span = timeEnd - timeStart;
    // From (0, 0) to (2, 10) the slope is 5; equal times give 0 instead of a division by zero.
    const float slope = span == 0 ? 0 : (valueEnd - valueStart) / span;
    return AnimationCurve({{timeStart, valueStart, slope, slope}, {timeEnd, valueEnd, slope, slope}});
}

void AnimationCurve::AddKey(Keyframe key) {
    // upper_bound puts a key after those with the same time.
    auto at = std::upper_bound(keys_.begin(), keys_.end(), key.time,
                               [](float time, const Keyframe& k) { return time < k.time; });
    keys_.insert(at, key);
}

float AnimationCurve::Evaluate(float time) const {
    if (keys_.empty()) return 0;
    if (keys_.size() == 1) return keys_.front().value;
    const float start = keys_.front().time;
    const float end = keys_.back().time;
    const float span = end - start;
    if (time < start) {
        if (preWrapMode == WrapMode::Clamp || span <= 0) return keys_.front().value;
        // With keys from 0 to 2, time -0.5 wraps to 1.5.
        time = end - std::fmod(start - time, span);
    } else if (time > end) {
        if (postWrapMode == WrapMode::Clamp || span <= 0) return keys_.back().value;
        time = start + std::fmod(time - start, span);
    }
    // Finds the first key strictly later than time, so the end time itself has none and yields the
    // last value.
    auto next = std::upper_bound(keys_.begin(), keys_.end(), time,
                                 [](float t, const Keyframe& k) { return t < k.time; });
    if (next == keys_.end()) return keys_.back().value;
    if (next == keys_.begin()) return keys_.front().value;
    const Keyframe& a = *(next - 1);
    const Keyframe& b = *next;
    const float dt = b.time - a.time;
    if (dt <= 0) return b.value;
    const float t = (time - a.time) / dt;
    const float t2 = t * t, t3 = t2 * t;
    // Hermite weights: at t = 0.5 they are 0.5, 0.125, 0.5 and -0.125. Tangents are slopes per
    // unit of time, hence their factor dt.
    const float h00 = 2 * t3 - 3 * t2 + 1, h10 = t3 - 2 * t2 + t, h01 = -2 * t3 + 3 * t2, h11 = t3 - t2;
    return h00 * a.value + h10 * dt * a.outTangent + h01 * b.value + h11 * dt * b.inTangent;
}

}  // namespace engine
