// The Tonkle program. For now it plays demos of the framework: the kernel's scheduled work, then
// a short mix through the sound card (or into a WAV file without one). The game and its desktop
// window come with the game's screens.
#include <cstdlib>

#include <CLI/CLI.hpp>

#include "KernelDemo.h"
#include "MixDemo.h"

int main(int argc, char** argv) {
    CLI::App app{"Tonkle"};
    std::string demo = "all";
    double seconds = 0;
    bool fast = false;
    bool headless = false;
    tonkle_app::MixDemoOptions mix;
    mix.contentPath = TONKLE_CONTENT_DIR;
    mix.generatedPath = TONKLE_GENERATED_DIR;
    app.add_option("--demo", demo, "Which demo to run")->check(CLI::IsMember({"all", "kernel", "mix"}));
    app.add_option("--seconds", seconds, "How long each demo runs, in seconds")->check(CLI::PositiveNumber);
    app.add_flag("--fast", fast, "Run the kernel demo's frames as fast as possible instead of in real time");
    app.add_flag("--headless", headless, "No sound card: the mix is rendered into a WAV file");
    app.add_option("--wav", mix.wavPath, "Where the offline mix goes (default tonkle-mix.wav)");
    app.add_option("--content", mix.contentPath, "The content folder");
    CLI11_PARSE(app, argc, argv);

    mix.headless = headless || std::getenv("TONKLE_HEADLESS") != nullptr;
    if (demo == "all" || demo == "kernel") {
        const int code = tonkle_app::RunKernelDemo(seconds > 0 ? seconds : 5, !fast);
        if (code != 0 || demo == "kernel") return code;
    }
    if (seconds > 0) mix.seconds = seconds;
    return tonkle_app::RunMixDemo(mix);
}
