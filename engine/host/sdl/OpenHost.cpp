#include "engine/host/sdl/OpenHost.h"

#include <cstdio>
#include <cstdlib>

#include "engine/audio/AudioSystem.h"
#include "engine/host/headless/HeadlessHost.h"
#include "engine/host/sdl/OffscreenCanvas.h"
#include "engine/host/sdl/SdlAudioBackend.h"
#include "engine/host/sdl/SdlHost.h"

namespace engine {

namespace {
// Screenshots of a headless run: SDL's software renderer draws into memory, no display needed.
// Each screenshot gets a canvas of its own, freed once the file is written: between screenshots
// the run holds no picture of the screen and no device copies of its textures (a screenshot
// reads the pictures it draws from their files again).
class OffscreenSurface final : public Surface {
public:
    bool SavePng(const std::string& path) override {
        OffscreenCanvas canvas;
        canvas.Render();
        return canvas.ok() && canvas.SavePng(path);
    }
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
