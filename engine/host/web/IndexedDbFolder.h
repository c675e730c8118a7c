#pragma once
// A folder of the page's file system kept in the browser's IndexedDB (emscripten's IDBFS), so
// that what the application writes there (its preferences, its player data, the simulators'
// files) is there again the next time the page opens. Load mounts the folder and reads it back
// before anything uses it; from then on the folder is written back after each frame in which
// something was written in it (after the frame's commits), not more often than
// kMinSecondsBetweenWrites, a write that comes while one runs waiting for the next; and at once
// when the application pauses (the page is hidden) or the page is closed.
// The writes themselves are noticed in the file system's calls (library_web_host.js).
// Main thread only.
#include <functional>
#include <string>

#include "engine/core/Engine.h"
#include "engine/core/Signal.h"

namespace engine {

class IndexedDbFolder {
public:
    static constexpr double kMinSecondsBetweenWrites = 0.25;

    // Mounts the folder at `path` (an absolute path, made when missing) and reads what the
    // database holds for it; `loaded` runs once that is done, with false (said on the console)
    // when the database could not be read, the folder then starting empty.
    static void Load(const std::string& path, std::function<void(bool)> loaded);

    // Writes the folder at `path`, loaded before, back after the frames of `engine`.
    IndexedDbFolder(Engine& engine, std::string path);
    ~IndexedDbFolder();
    IndexedDbFolder(const IndexedDbFolder&) = delete;  // deleted on purpose: one per folder and run
    IndexedDbFolder& operator=(const IndexedDbFolder&) = delete;

    // Starts writing back what was written since the last write-back now, or right after the one
    // running; after the current JavaScript task, so that the rest of the caller's work is in it.
    void Flush();

private:
    std::string path_;
    Connection frame_;
    Connection paused_;
};

}  // namespace engine
