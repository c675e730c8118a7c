#pragma once
// Sets the playback speed of one clip of the object's clip player when it starts, for characters
// whose authored clip runs at another pace. Main thread only.
#include <string>

#include "engine/effects/Animation.h"
#include "engine/world/Component.h"
#include "engine/world/GameObject.h"

class AnimationCtrl : public engine::Component {
public:
    float speed = 1;
    std::string defaultAnimName;

protected:
    void Start() override {
        auto* clips = gameObject().GetComponent<engine::Animation>();
        if (!clips || defaultAnimName.empty()) return;
        if (engine::AnimationState* state = clips->State(defaultAnimName)) state->speed = speed;
    }
};
