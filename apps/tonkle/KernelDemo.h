#pragma once
// A short headless run of the framework kernel: scheduled tasks and routines, a real-time wait
// while the game is paused, work held until the network returns, a tween and the event bus.
// `--demo kernel` runs it; the game is the program's default.
namespace tonkle_app {

// Runs `seconds` of frames; `paced` keeps them to real time so a person can watch.
int RunKernelDemo(double seconds, bool paced);

}  // namespace tonkle_app
