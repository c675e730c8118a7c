#pragma once
// An item's character on a slot (and the mode's placeholder and mascot): plays its idle and
// singing clips and tints every picture it is drawn with. Sits at the root of each character
// template. Main thread only.
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/effects/Animation.h"
#include "engine/graphics/Renderer.h"
#include "engine/world/Component.h"

namespace vyn::tonkle {

class ItemVisualCtrl : public engine::Component {
public:
    engine::Color musicColor = engine::Color::white();
    std::string aninimNameIdle = "idle";
    std::string animNameSinging = "singing";
    float singingAnimSpeed = 1;
    std::vector<engine::Ref<engine::Renderer>> renders;
    engine::Ref<engine::Animation> anim;

    // The clip player, looked up (with the renderers) on first use; absent when there is none.
    engine::Animation* Anim();
    engine::Color Color() const { return musicColor; }
    void SetColor(engine::Color color);
    void RunAnimIdle();
    void RunAnimPlaying();
    // Muting greys the character by tint only: its clip keeps running.
    void PauseAnim();
    void ResumeAnim();

protected:
    void Awake() override { Anim(); }

private:
    bool looked_ = false;
};

}  // namespace vyn::tonkle
