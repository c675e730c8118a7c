/*
 * Carries pictures between image files and engine textures by way of SDL surfaces. Loading
 * converts whatever format the file had to 32-bit RGBA and copies it into a tightly packed pixel
 * array, while saving wraps a texture's existing pixels in a surface without copying them.
 * Failures are logged with the path and reported through the return value.
 */
#include "engine/host/sdl/SdlImage.h"

#include <SDL_image.h>

#include <vector>

#include "engine/core/Log.h"
#include "engine/host/sdl/SdlHandles.h"

namespace engine {

std::shared_ptr<Texture> LoadTextureFile(const std::string& path) {
    sdl::SurfacePtr loaded(IMG_Load(path.c_str()));
    if (!loaded) {
        Log::Error("Image not read from " + path + ": " + IMG_GetError());
        return nullptr;
    }
    // RGBA32 means the bytes lie in memory as red, green, blue, alpha on every platform, which
    // lets the loop below read them by position.
    sdl::SurfacePtr rgba(SDL_ConvertSurfaceFormat(loaded.get(), SDL_PIXELFORMAT_RGBA32, 0));
    if (!rgba) {
        Log::Error("Image not converted: " + path + ": " + SDL_GetError());
        return nullptr;
    }
    auto texture = std::make_shared<Texture>(rgba->w, rgba->h, path);
    std::vector<Color32> pixels(static_cast<size_t>(rgba->w) * static_cast<size_t>(rgba->h));
    // Some surfaces, such as run-length encoded ones, have valid pixels only while locked.
    if (SDL_MUSTLOCK(rgba.get())) SDL_LockSurface(rgba.get());
    for (int y = 0; y < rgba->h; ++y) {
        // Rows are found by pitch, since SDL may pad them. With a width of 3 and a pitch of 16,
        // pixel (1, 2) is read at byte 2 * 16 + 4 = 36 and stored at index 2 * 3 + 1 = 7. The top
        // row stays first.
        const auto* row = static_cast<const Uint8*>(rgba->pixels) + y * rgba->pitch;
        for (int x = 0; x < rgba->w; ++x) {
            const Uint8* p = row + x * 4;
            pixels[static_cast<size_t>(y) * static_cast<size_t>(rgba->w) + static_cast<size_t>(x)] = {
                p[0], p[1], p[2], p[3]};
        }
    }
    if (SDL_MUSTLOCK(rgba.get())) SDL_UnlockSurface(rgba.get());
    texture->SetPixels(std::move(pixels));
    return texture;
}

bool SaveTexturePng(const Texture& texture, const std::string& path) {
    // The surface only borrows the pixels, which SDL does not change while saving.
    auto* pixels = const_cast<Color32*>(texture.pixels().data());
    // The pitch of width * 4 relies on Color32 being four bytes with no gap between rows. Freeing
    // the surface leaves the pixels alone, as they belong to the texture.
    sdl::SurfacePtr surface(SDL_CreateRGBSurfaceWithFormatFrom(pixels, texture.width(), texture.height(), 32,
                                                               texture.width() * 4, SDL_PIXELFORMAT_RGBA32));
    if (!surface || IMG_SavePNG(surface.get(), path.c_str()) != 0) {
        Log::Error("Image not written to " + path + ": " + IMG_GetError());
        return false;
    }
    return true;
}

}  // namespace engine
