#pragma once
// Runs the game: in a desktop window with the sound card when there is a display, else headless
// on the virtual clock, where a script can play a whole session and the mix and screenshots can
// be written to files.
#include <chrono>
#include <cstdint>
#include <optional>
#include <string>

#include "ReviewSimulators.h"

namespace tonkle_app {

struct GameOptions {
    bool headless = false;
    std::string script;         // a session to play (headless)
    std::string wavPath;        // where the headless mix goes; empty: not recorded
    std::string screenshotDir;  // where the script's screenshots go (its folder by default)
    double seconds = 0;         // 0: until the window closes (desktop) or 10 s (headless, no script)
    std::string contentPath;
    std::string generatedPath;
    std::string reachability;  // the network the simulated device reports; empty: its settings file
    std::string remoteConfig;  // where simulated Remote Config fetches its template; empty: its settings file
    std::string collector;     // where the simulated analytics services upload; empty: their settings files
    double adsAutoClose = 0;   // > 0: the simulated full-screen ads close by themselves after this long
    double adsFillRate = -1;   // 0 to 1: the share of the simulated ad loads that fill; else their settings'
    std::uint64_t adsSeed = 0;  // > 0: the simulated ad networks decide the same way every run
    std::string deviceClock;    // where the simulated device's clock starts (UTC); empty: its settings file
    std::int32_t updateVersionCode = 0;  // > 0: the simulated store publishes this version
    std::string updateFault;             // what the simulated store's update fails at; empty: its settings'
    // The port of the simulated messaging's push control: 0 for a free one, -1 for none; absent:
    // its settings file's.
    std::optional<int> pushPort;
    // Prints when the first frame was drawn and when the first frame of the home screen was, after
    // `started` and as wall-clock times (to compare with the process's own start). A headless run
    // draws no frames: it reports its frames' render phases.
    bool printTimings = false;
    ReviewSimulatorOptions review;  // the simulated store review service
    std::chrono::steady_clock::time_point started = std::chrono::steady_clock::now();
};

int RunGame(const GameOptions& options);

}  // namespace tonkle_app
