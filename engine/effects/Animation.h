#pragma once
// A clip player for frame animations: named clips of sprite frames, each with its own playback
// speed, shown on the Image (or else the SpriteRenderer) of the same object. One clip plays at a
// time and loops unless its clip says otherwise. Game time. Main thread only.
#include <string>
#include <vector>

#include "engine/graphics/Sprite.h"
#include "engine/world/Component.h"

namespace engine {

struct AnimationClip {
    std::string name;
    std::vector<SpriteRef> frames;
    float frameRate = 8;  // frames per second at speed 1
    bool loop = true;
};

// The playback state of one clip.
struct AnimationState {
    AnimationClip clip;
    float speed = 1;
};

class Animation : public Component {
public:
    // Replaces a clip of the same name.
    void AddClip(AnimationClip clip);
    int clipCount() const { return static_cast<int>(states_.size()); }
    // Absent when there is no clip of that name.
    AnimationState* State(const std::string& name);

    // Starts the clip from its first frame; false when there is no clip of that name.
    bool Play(const std::string& name);
    void Stop() { playing_ = -1; }
    bool isPlaying() const { return playing_ >= 0; }
    bool IsPlaying(const std::string& name) const;
    // The clip playing now (empty when none).
    std::string clipName() const;
    // The frame shown now, counted from 0 in the playing clip.
    int frameIndex() const { return frameIndex_; }

protected:
    void Update() override;

private:
    void ShowFrame(int index);

    std::vector<AnimationState> states_;
    int playing_ = -1;
    float time_ = 0;
    int frameIndex_ = 0;
};

}  // namespace engine
