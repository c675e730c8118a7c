/*
 * Finds the clip player and the renderers in one lookup, then plays clips and tints through what
 * it found. The clip and pause methods go through Anim first, so the lookup has happened before
 * they act.
 */
#include "game/ItemVisualCtrl.h"

#include "engine/world/GameObject.h"

namespace vyn::tonkle {

engine::Animation* ItemVisualCtrl::Anim() {
    // looked_ prevents a new search when none was found; an anim assigned beforehand skips the
    // search and leaves renders as given.
    if (anim || looked_) return anim.get();
    looked_ = true;
    anim = gameObject().GetComponentInChildren<engine::Animation>(true);
    if (!anim) anim = gameObject().GetComponent<engine::Animation>();
    renders.clear();
    for (engine::Renderer* renderer : gameObject().GetComponentsInChildren<engine::Renderer>(true)) {
        renderer->receiveShadows = false;
        renders.emplace_back(renderer);
    }
    return anim.get();
}

void ItemVisualCtrl::SetColor(engine::Color color) {
    for (const engine::Ref<engine::Renderer>& renderer : renders)
        if (renderer) renderer->material()->SetColor(color);
}

void ItemVisualCtrl::RunAnimIdle() {
    if (engine::Animation* clips = Anim()) clips->Play(aninimNameIdle);
}

void ItemVisualCtrl::RunAnimPlaying() {
    engine::Animation* clips = Anim();
    if (!clips) return;
    clips->Play(animNameSinging);
    // Speed is set on this clip's state, so the idle clip keeps its own.
    if (engine::AnimationState* state = clips->State(animNameSinging)) state->speed = singingAnimSpeed;
}

void ItemVisualCtrl::PauseAnim() {
    // A character without a clip player is not tinted.
    if (Anim()) SetColor({0.5f, 0.5f, 0.5f, 1});
}

void ItemVisualCtrl::ResumeAnim() {
    if (Anim()) SetColor({1, 1, 1, 1});
}

}  // namespace vyn::tonkle
