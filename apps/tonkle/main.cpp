// The Tonkle program: the game in a desktop window, or headless where there is no display (a
// scripted session whose mix and screenshots are written to files). Two demos of the framework
// are kept for people who want to watch its parts alone.
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include <CLI/CLI.hpp>

#include "GameApp.h"
#include "KernelDemo.h"
#include "MixDemo.h"
#include "engine/host/sdl/OpenHost.h"

int main(int argc, char** argv) {
    const auto started = std::chrono::steady_clock::now();
    CLI::App app{"Tonkle: a music-mixing game"};
    std::string demo = "game";
    double seconds = 0;
    bool fast = false;
    tonkle_app::GameOptions game;
    game.contentPath = TONKLE_CONTENT_DIR;
    game.generatedPath = TONKLE_GENERATED_DIR;
    app.add_option("--demo", demo, "What to run: the game, or a demo of the framework")
        ->check(CLI::IsMember({"game", "kernel", "mix"}));
    app.add_flag("--headless", game.headless,
                 "No window and no sound card: the virtual clock drives the game");
    app.add_option("--script", game.script, "A session to play headless (see README)")
        ->check(CLI::ExistingFile);
    app.add_option("--wav", game.wavPath, "Where the headless mix is written");
    app.add_option("--screenshots", game.screenshotDir, "Where the script's screenshots are written");
    app.add_option("--seconds", seconds, "How long to run, in seconds")->check(CLI::PositiveNumber);
    app.add_flag("--fast", fast, "Run the kernel demo's frames as fast as possible");
    app.add_option("--content", game.contentPath, "The content folder")->check(CLI::ExistingDirectory);
    tonkle_app::AddGameOptions(app, game);
    app.add_option("--push-port", game.pushPort,
                   "The port on 127.0.0.1 where the simulated Cloud Messaging takes messages from "
                   "tools/push-send: 0 for a free one (printed at the start), -1 for none (else "
                   "sim/messaging.json in the data folder, 8789 by default)")
        ->check(CLI::Range(-1, 65535));
    CLI11_PARSE(app, argc, argv);
    game.started = started;
    game.headless = game.headless || std::getenv("TONKLE_HEADLESS") != nullptr;
    game.seconds = seconds;

    if (demo == "kernel") return tonkle_app::RunKernelDemo(seconds > 0 ? seconds : 5, !fast);
    if (demo == "mix") {
        tonkle_app::MixDemoOptions mix;
        mix.headless = game.headless;
        mix.wavPath = game.wavPath;
        mix.contentPath = game.contentPath;
        mix.generatedPath = game.generatedPath;
        if (seconds > 0) mix.seconds = seconds;
        return tonkle_app::RunMixDemo(mix);
    }
    // Without a display and without a script, a person still gets to hear and see a session.
    if ((game.headless || !engine::HasDisplay()) && game.script.empty()) {
        game.script = (std::filesystem::path(game.contentPath) / "demo" / "session.script").string();
        if (game.wavPath.empty()) game.wavPath = "tonkle-output/mix.wav";
        if (game.screenshotDir.empty()) game.screenshotDir = "tonkle-output";
        std::filesystem::create_directories("tonkle-output");
    }
    return tonkle_app::RunGame(game);
}
