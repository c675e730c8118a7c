#pragma once
// A curve of keyframes (time, value, tangents) evaluated with cubic Hermite segments, as
// authored curves are. Outside its keys it clamps to the end values or repeats.
// Value type; any thread.
#include <vector>

namespace engine {

struct Keyframe {
    float time = 0;
    float value = 0;
    float inTangent = 0;
    float outTangent = 0;
};

enum class WrapMode { Clamp, Loop };

class AnimationCurve {
public:
    AnimationCurve() = default;
    explicit AnimationCurve(std::vector<Keyframe> keys);
    // A straight line from (timeStart, valueStart) to (timeEnd, valueEnd).
    static AnimationCurve Linear(float timeStart, float valueStart, float timeEnd, float valueEnd);

    const std::vector<Keyframe>& keys() const { return keys_; }
    void AddKey(Keyframe key);
    WrapMode preWrapMode = WrapMode::Clamp;
    WrapMode postWrapMode = WrapMode::Clamp;

    // 0 without keys.
    float Evaluate(float time) const;

private:
    std::vector<Keyframe> keys_;  // sorted by time
};

}  // namespace engine
