#pragma once
// Draws what the camera and the interface show with an SDL renderer: the scene's sprite
// renderers by sorting order, then every canvas in draw order (images with their fills, colours,
// opacity and greyscale material; texts with the DejaVu Sans font, outlines and moved characters),
// each clipped by the RectMask2D components above it.
// The same code draws into the desktop window and into an off-screen surface.
//
// The render target is the screen's size in pixels (Screen::width x height); the engine's
// y axis points up, SDL's down. Device copies of textures and rendered texts are cached and
// dropped when unused for a while. Main thread only.
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <tuple>

#include "engine/host/sdl/SdlHandles.h"

namespace engine {

class Graphic;
class Image;
class Text;
class Texture;
class SpriteRenderer;
class Camera;

class UiRenderer {
public:
    static constexpr const char* kDefaultFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

    explicit UiRenderer(SDL_Renderer* renderer, std::string fontPath = kDefaultFont);
    UiRenderer(const UiRenderer&) = delete;  // deleted on purpose: it owns device textures
    UiRenderer& operator=(const UiRenderer&) = delete;

    // False when the font could not be opened (texts are then skipped, everything else drawn).
    bool fontAvailable();

    // Clears the target and draws one picture of the loaded scenes.
    void Draw();

private:
    struct CachedTexture {
        sdl::TexturePtr texture;
        std::uint64_t version = 0;
        int width = 0;
        int height = 0;
        std::uint64_t lastUsed = 0;
    };
    // (text, pixel size, outline pixels, wrap width pixels, wrap alignment)
    using TextKey = std::tuple<std::string, int, int, int, int>;

    // Clips drawing to what the graphic's masks leave; false when that is nothing.
    bool SetClip(const Graphic& graphic);
    // A copy to the target, cut to the clip when there is one.
    void Copy(SDL_Texture* texture, const SDL_Rect* source, const SDL_FRect& dst, double angle,
              const SDL_FPoint* pivot, int flip);
    void DrawSprites(const Camera& camera);
    void DrawImage(const Image& image);
    void DrawText(const Text& text);
    void DrawMovedCharacters(const Text& text, float pixelScale);

    SDL_Texture* DeviceTexture(const Texture* texture, bool greyscale);
    const CachedTexture* TextTexture(const std::string& text, int pixelSize, int outline, int wrapWidth,
                                     int align);
    TTF_Font* Font(int pixelSize, int outline);
    void EvictUnused();

    SDL_Renderer* renderer_;
    sdl::TtfLibrary ttf_;
    std::string fontPath_;
    bool fontFailed_ = false;
    std::map<std::pair<int, int>, sdl::FontPtr> fonts_;
    std::map<std::pair<std::uint64_t, bool>, CachedTexture> textures_;
    std::map<TextKey, CachedTexture> texts_;
    CachedTexture white_;
    std::optional<SDL_FRect> clip_;  // the graphic's clip on the target (y down), while one is drawn
    std::uint64_t drawCount_ = 0;
};

}  // namespace engine
