#pragma once
// A short headless run of the framework kernel: scheduled tasks and routines, a real-time wait
// while the game is paused, work held until the network returns, a tween and the event bus.
// The game replaces it as the program's default once it is playable.
namespace tonkle_app {

// Runs `seconds` of frames; `paced` keeps them to real time so a person can watch.
int RunKernelDemo(double seconds, bool paced);

}  // namespace tonkle_app
