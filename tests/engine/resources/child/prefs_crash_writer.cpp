// Writes frames into a preference store until it is killed: the durability test's victim.
// Usage: prefs_crash_writer <store path>. Prints "ready" once the store is open and "saved <n>"
// after each commit returned.
#include <cstdio>

#include "CrashFrame.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: prefs_crash_writer <store path>\n");
        return 2;
    }
    engine::PreferenceStore store(argv[1]);
    std::printf("ready\n");
    std::fflush(stdout);
    for (int counter = store.GetInt("counter", 0) + 1;; ++counter) {
        crash_frame::Write(store, counter);
        if (counter % crash_frame::kUncommittedEvery == 0) continue;
        if (!store.CommitPending()) return 1;
        std::printf("saved %d\n", counter);
        std::fflush(stdout);
    }
}
