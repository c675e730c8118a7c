// The Tonkle program. For now it runs the framework's kernel demo headless; the game and its
// desktop window come with the game's screens.
#include <CLI/CLI.hpp>

#include "KernelDemo.h"

int main(int argc, char** argv) {
    CLI::App app{"Tonkle"};
    double seconds = 5;
    bool fast = false;
    bool headless = true;
    app.add_option("--seconds", seconds, "How long to run, in seconds")->check(CLI::PositiveNumber);
    app.add_flag("--fast", fast, "Run the frames as fast as possible instead of in real time");
    app.add_flag("--headless", headless, "Run without a window (the only mode for now)");
    CLI11_PARSE(app, argc, argv);
    return tonkle_app::RunKernelDemo(seconds, !fast);
}
