#pragma once
// The game's one entry point. Call it once the engine runs, before loading scene 1: it registers
// the character templates (from the generated frames of every item of both modes and of each
// mode's placeholder and mascot), the sound service, transition, notice and loading-mask
// templates, the connectivity watch's before-first-scene hook, and the play scene at build index 1
// ("Home"). Main thread only.
namespace vyn::tonkle {

inline constexpr int kPlaySceneIndex = 1;
inline constexpr const char* kPlaySceneName = "Home";

void RegisterGame();

// Builds the play scene into the active scene (what scene 1's registration runs).
void BuildPlayScene();

}  // namespace vyn::tonkle
