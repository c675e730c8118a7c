#include "engine/host/sdl/OpenHost.h"

#include <cstdio>
#include <cstdlib>
#include <memory>

#include "engine/audio/AudioSystem.h"
#include "engine/host/headless/HeadlessHost.h"
#include "engine/host/sdl/OffscreenCanvas.h"
#include "engine/host/sdl/SdlAudioBackend.h"
#include "engine/host/sdl/SdlHost.h"

namespace engine {

namespace {
// Screenshots of a headless run: SDL's software renderer draws into memory, no display needed.
// The canvas (its surface, renderer and fonts) is made for the first screenshot, so that a run
// that takes none never pays for it.
class OffscreenSurface final : public Surface {
public:
    bool SavePng(const std::string& path) override {
        if (!canvas_) canvas_ = std::make_unique<OffscreenCanvas>();
        canvas_->Render();
        return canvas_->ok() && canvas_->SavePng(path);
    }

private:
    std::unique_ptr<OffscreenCanvas> canvas_;
};
}  // namespace

bool HasDisplay() {
    return std::getenv("DISPLAY") || std::getenv("WAYLAND_DISPLAY");
}

std::unique_ptr<Host> OpenHost(const HostConfig& config, bool window) {
    if (window) {
        auto desktop = std::make_unique<SdlHost>(config);
        if (desktop->ok()) return desktop;
        std::fprintf(stderr, "No window could be opened (%s); running headless.\n", desktop->error().c_str());
    }
    auto headless = std::make_unique<HeadlessHost>(config);
    headless->SetSurface(std::make_unique<OffscreenSurface>());
    return headless;
}

std::unique_ptr<AudioDevice> OpenSoundCardDevice() {
    auto device = std::make_unique<SdlAudioBackend>();
    if (!device->Open(kDefaultMixRate)) return nullptr;
    return device;
}

}  // namespace engine
