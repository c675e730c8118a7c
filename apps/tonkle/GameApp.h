#pragma once
// Runs the game: in a desktop window with the sound card when there is a display, else headless
// on the virtual clock, where a script can play a whole session and the mix and screenshots can
// be written to files; or, in a browser, on the host that the page's main loop drives.
#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "ReviewSimulators.h"
#include "engine/core/Application.h"

namespace CLI {
class App;
}

namespace engine {
class Host;
}

namespace tonkle_app {

struct GameOptions {
    bool headless = false;
    std::string script;         // a session to play (headless)
    std::string wavPath;        // where the headless mix goes; empty: not recorded
    std::string screenshotDir;  // where the script's screenshots go (its folder by default)
    double seconds = 0;         // 0: until the window closes (desktop) or 10 s (headless, no script)
    std::string contentPath;
    std::string generatedPath;
    std::string dataPath;  // the player's data folder; empty: the desktop's (Application::DesktopDataFolder)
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

// Adds the options of the game itself, the ones that make sense wherever it runs (the simulated
// SDKs, the timings), to a command line.
void AddGameOptions(CLI::App& app, GameOptions& options);

// The game's application facts; nothing when no data folder is set and the environment names none.
std::optional<engine::ApplicationConfig> GameApplicationConfig(const GameOptions& options);

// One run of the game on a host: the simulated SDKs set from their files and the options, the game
// registered, the program's keys and the simulators' overlay added, and the first loading scene
// loading. The host's loop is its owner's to run. Main thread only.
class GameSession {
public:
    GameSession(std::unique_ptr<engine::Host> host, const GameOptions& options);
    // Puts the device without its simulated SDKs back, then ends the host.
    ~GameSession();
    GameSession(const GameSession&) = delete;  // deleted on purpose: one per run
    GameSession& operator=(const GameSession&) = delete;

    engine::Host& host() { return *host_; }
    // A push message from the service, as the headless script's push step sends it: to `topic`
    // when not empty.
    void Push(const std::string& topic, const std::string& title, const std::string& body) const;

private:
    struct Parts;
    std::unique_ptr<engine::Host> host_;
    std::unique_ptr<Parts> parts_;  // after the host: destroyed before it
};

int RunGame(const GameOptions& options);

}  // namespace tonkle_app
