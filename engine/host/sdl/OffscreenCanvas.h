#pragma once
// Draws the loaded scenes into a picture in memory (SDL's software renderer on a surface), for
// headless runs: tests read its pixels, people save it as PNG and look at it. Needs no display.
// Main thread only.
#include <memory>
#include <string>

#include "engine/core/Math.h"
#include "engine/core/Signal.h"
#include "engine/graphics/Sprite.h"
#include "engine/host/sdl/SdlHandles.h"
#include "engine/host/sdl/UiRenderer.h"

namespace engine {

class Engine;

class OffscreenCanvas {
public:
    // A picture of the screen's current size.
    OffscreenCanvas();
    OffscreenCanvas(const OffscreenCanvas&) = delete;  // deleted on purpose: it owns the surface
    OffscreenCanvas& operator=(const OffscreenCanvas&) = delete;

    bool ok() const { return renderer_ != nullptr; }
    int width() const;
    int height() const;

    // Draws one picture now (a new surface is made first when the screen's size changed).
    void Render();
    // Draws a picture at the end of every frame of `engine` until StopFollowing.
    void Follow(Engine& engine);
    void StopFollowing() { follow_.Disconnect(); }

    // Screen coordinates as the engine uses them: origin bottom-left. Transparent outside.
    Color32 PixelAt(int x, int y) const;
    // Writes the last picture; false (and an error line) when it cannot be written.
    bool SavePng(const std::string& path) const;

private:
    void Create(int width, int height);

    sdl::SurfacePtr surface_;
    sdl::RendererPtr renderer_;
    std::unique_ptr<UiRenderer> ui_;
    Connection follow_;
};

}  // namespace engine
