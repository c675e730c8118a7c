/*
 * Keeps an SDL surface in memory, a software renderer that draws into it and a UiRenderer on top,
 * and reads the result back as single pixels or as a PNG file. Create builds the three in that
 * order and stops at the first failure, which leaves ui_ empty and makes Render do nothing.
 * Reading does not draw: PixelAt and SavePng see what the last Render left in the surface.
 */
#include "engine/host/sdl/OffscreenCanvas.h"

#include <png.h>

#include "engine/core/Application.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"

namespace engine {

OffscreenCanvas::OffscreenCanvas() {
    Create(Screen::width(), Screen::height());
}

void OffscreenCanvas::Create(int width, int height) {
    // The renderer and its caches belong to the old surface: they go first.
    ui_.reset();
    renderer_.reset();
    surface_.reset(SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGBA32));
    if (!surface_) {
        Log::Error(std::string("Off-screen surface failed: ") + SDL_GetError());
        return;
    }
    renderer_.reset(SDL_CreateSoftwareRenderer(surface_.get()));
    if (!renderer_) {
        Log::Error(std::string("Software renderer failed: ") + SDL_GetError());
        return;
    }
    ui_ = std::make_unique<UiRenderer>(renderer_.get());
}

// Zero without a surface, so Render sees a difference from the real screen size and tries Create
// again.
int OffscreenCanvas::width() const {
    return surface_ ? surface_->w : 0;
}
int OffscreenCanvas::height() const {
    return surface_ ? surface_->h : 0;
}

void OffscreenCanvas::Render() {
    if (width() != Screen::width() || height() != Screen::height()) Create(Screen::width(), Screen::height());
    if (!ui_) return;
    ui_->Draw();
    // SDL may queue draw commands; flushing carries them out, so that the surface's memory holds
    // the finished picture before it is read.
    SDL_RenderFlush(renderer_.get());
}

void OffscreenCanvas::Follow(Engine& engine) {
    // The callback keeps a plain `this`, so the canvas must outlive the subscription held in
    // follow_.
    follow_ = engine.render().Subscribe([this] { Render(); });
}

Color32 OffscreenCanvas::PixelAt(int x, int y) const {
    if (!surface_ || x < 0 || y < 0 || x >= surface_->w || y >= surface_->h) return {};
    // In a picture 100 pixels high, y = 0 is row 99 and y = 99 is row 0.
    const int row = surface_->h - 1 - y;  // the surface's rows run downwards
    if (SDL_MUSTLOCK(surface_.get())) SDL_LockSurface(surface_.get());
    const auto* pixels = static_cast<const Uint8*>(surface_->pixels);
    // The pitch is the length of a row in bytes and may include padding, so it cannot be replaced
    // by width * 4.
    const Uint32 value = *reinterpret_cast<const Uint32*>(pixels + row * surface_->pitch + x * 4);
    if (SDL_MUSTLOCK(surface_.get())) SDL_UnlockSurface(surface_.get());
    Color32 color;
    SDL_GetRGBA(value, surface_->format, &color.r, &color.g, &color.b, &color.a);
    return color;
}

bool OffscreenCanvas::SavePng(const std::string& path) const {
    if (!surface_) return false;
    // The surface's bytes are R, G, B, A in memory order (SDL_PIXELFORMAT_RGBA32), as libpng's
    // RGBA format; it writes the rows as it compresses them, without a copy of the picture.
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(surface_->w);
    image.height = static_cast<png_uint_32>(surface_->h);
    image.format = PNG_FORMAT_RGBA;
    if (SDL_MUSTLOCK(surface_.get())) SDL_LockSurface(surface_.get());
    const int written =
        png_image_write_to_file(&image, path.c_str(), 0, surface_->pixels, surface_->pitch, nullptr);
    if (SDL_MUSTLOCK(surface_.get())) SDL_UnlockSurface(surface_.get());
    if (!written) {
        // The message lives inside `image`, so it is read before the image is freed.
        Log::Error("Screenshot not written to " + path + ": " + image.message);
        png_image_free(&image);
        return false;
    }
    return true;
}

}  // namespace engine
