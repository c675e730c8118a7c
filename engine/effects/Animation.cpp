/*
 * Plays sprite clips by turning elapsed game time into a frame index. Play picks a state and shows
 * its first frame; Update then adds scaled time and calls ShowFrame only when the index changes.
 */
#include "engine/effects/Animation.h"

#include <cmath>

#include "engine/core/Time.h"
#include "engine/graphics/Renderer.h"
#include "engine/ui/Image.h"
#include "engine/world/GameObject.h"

namespace engine {

void Animation::AddClip(AnimationClip clip) {
    if (AnimationState* existing = State(clip.name)) {
        // Replacing in place keeps the state's speed and its index, which playing_ may refer to.
        existing->clip = std::move(clip);
        return;
    }
    states_.push_back({std::move(clip), 1});
}

AnimationState* Animation::State(const std::string& name) {
    // The returned pointer holds only until AddClip appends a clip, which can move the vector's
    // elements.
    for (AnimationState& state : states_)
        if (state.clip.name == name) return &state;
    return nullptr;
}

bool Animation::Play(const std::string& name) {
    for (size_t i = 0; i < states_.size(); ++i) {
        if (states_[i].clip.name != name) continue;
        playing_ = static_cast<int>(i);
        time_ = 0;
        ShowFrame(0);
        return true;
    }
    return false;
}

bool Animation::IsPlaying(const std::string& name) const {
    return playing_ >= 0 && states_[static_cast<size_t>(playing_)].clip.name == name;
}

std::string Animation::clipName() const {
    return playing_ >= 0 ? states_[static_cast<size_t>(playing_)].clip.name : std::string();
}

void Animation::Update() {
    if (playing_ < 0) return;
    const AnimationState& state = states_[static_cast<size_t>(playing_)];
    const int count = static_cast<int>(state.clip.frames.size());
    if (count == 0) return;
    time_ += Time::deltaTime() * state.speed;
    // At 8 frames per second, 0.4 s gives 3.2, so frame 3.
    int index = static_cast<int>(std::floor(time_ * state.clip.frameRate));
    // A negative speed can take time_ below 0; the first frame is then held.
    if (index < 0) index = 0;
    if (state.clip.loop) {
        index %= count;
    } else if (index >= count) {
        // A finished clip holds its last frame, and playing_ stays set until Stop.
        index = count - 1;
    }
    if (index != frameIndex_) ShowFrame(index);
}

void Animation::ShowFrame(int index) {
    frameIndex_ = index;
    const AnimationClip& clip = states_[static_cast<size_t>(playing_)].clip;
    if (clip.frames.empty()) return;
    const SpriteRef& frame = clip.frames[static_cast<size_t>(index)];
    if (auto* image = gameObject().GetComponent<Image>()) {
        image->SetSprite(frame);
        return;
    }
    if (auto* sprite = gameObject().GetComponent<SpriteRenderer>()) sprite->sprite = frame;
}

}  // namespace engine
