#pragma once
// A short mix of the first mode's items played the way the game plays them: waiting items are
// restarted together at the end of the important item's cycle, looping items loop by themselves.
// Through the sound card when one can be opened (unless headless), else rendered offline into a
// WAV file. `--demo mix` runs it; the game is the program's default.
#include <string>

namespace tonkle_app {

struct MixDemoOptions {
    double seconds = 24;
    bool headless = false;
    std::string wavPath;  // where the offline render goes
    std::string contentPath;
    std::string generatedPath;
};

int RunMixDemo(const MixDemoOptions& options);

}  // namespace tonkle_app
