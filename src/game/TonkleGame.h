#pragma once
// The game's one entry point. Call it once the engine runs, before the first scene load: it
// registers the character templates (from the generated frames of every item of both modes and of
// each mode's placeholder and mascot), the sound service, transition, notice, loading-mask, rating
// popup and log console templates (start-up shows the console when it turns on full logging), the
// first loading scene at build index 0 ("Loading"), the play scene at build index 1 ("Home"), and
// the hooks that run before the first scene (the start-up and the connectivity watch). The program starts by
// loading scene 0. Main thread only.
namespace vyn::tonkle {

inline constexpr int kLoadingSceneIndex = 0;
inline constexpr const char* kLoadingSceneName = "Loading";
inline constexpr int kPlaySceneIndex = 1;
inline constexpr const char* kPlaySceneName = "Home";

void RegisterGame();

// Builds the first loading screen into the active scene (what scene 0's registration runs).
void BuildLoadingScene();
// Builds the play scene into the active scene (what scene 1's registration runs).
void BuildPlayScene();

}  // namespace vyn::tonkle
