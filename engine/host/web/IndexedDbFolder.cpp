/*
 * Ties a folder's write-back to the engine: each render phase requests a write with now = 0, while
 * a pause or the destructor requests one with now = 1.
 */
#include "engine/host/web/IndexedDbFolder.h"

#include <memory>
#include <utility>

#include <emscripten.h>

extern "C" {
// library_web_host.js
void web_folder_load(const char* path, void (*loaded)(void* context, int ok), void* context);
void web_folder_write(const char* path, int now, double minSeconds);
}

namespace engine {

void IndexedDbFolder::Load(const std::string& path, std::function<void(bool)> loaded) {
    // The C interface carries only a plain pointer, so the callback travels as a heap object; the
    // completion lambda takes ownership back and frees it, and so must run exactly once per load.
    auto* callback = new std::function<void(bool)>(std::move(loaded));
    web_folder_load(
        path.c_str(),
        [](void* context, int ok) {
            std::unique_ptr<std::function<void(bool)>> done(static_cast<std::function<void(bool)>*>(context));
            if (*done) (*done)(ok != 0);
        },
        callback);
}

IndexedDbFolder::IndexedDbFolder(Engine& engine, std::string path) : path_(std::move(path)) {
    // The render phase follows the frame's commits (EndOfFrame).
    frame_ =
        engine.render().Subscribe([this] { web_folder_write(path_.c_str(), 0, kMinSecondsBetweenWrites); });
    paused_ = engine.paused().Subscribe([this](bool paused) {
        if (paused) Flush();
    });
}

IndexedDbFolder::~IndexedDbFolder() {
    // Both handlers capture this, so they are disconnected before the members go.
    frame_.Disconnect();
    paused_.Disconnect();
    Flush();
}

void IndexedDbFolder::Flush() {
    web_folder_write(path_.c_str(), 1, kMinSecondsBetweenWrites);
}

}  // namespace engine
