#pragma once
// Pictures of the interface: a texture holds RGBA pixels in memory (drawn in code by the content
// tools, or read from a PNG by the SDL host), a sprite is a rectangle of a texture. Renderers keep
// their own copies on the graphics device and refresh them when a texture's version changes.
// Main thread only.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Application.h"
#include "engine/core/Math.h"

namespace engine {

// One pixel, 8 bits per channel, not premultiplied.
struct Color32 {
    std::uint8_t r = 0, g = 0, b = 0, a = 0;
    bool operator==(const Color32&) const = default;
    static Color32 From(Color color);
};

class Texture {
public:
    // A transparent texture of the given size (at least 1 x 1).
    Texture(int width, int height, std::string name = {});
    static std::shared_ptr<Texture> Solid(int width, int height, Color color, std::string name = {});
    // A texture of the file's size whose pixels are read from the PNG file when first asked for
    // (pixels, GetPixel, SetPixel); Fill and SetPixels replace them unread. Pixels that then
    // fail to decode stay transparent, with a warning naming the file.
    static std::shared_ptr<Texture> FromPngFile(std::string path, int width, int height,
                                                std::string name = {});

    int width() const { return width_; }
    int height() const { return height_; }
    const std::string& name() const { return name_; }
    // Row 0 is the top row, as in image files.
    Color32 GetPixel(int x, int y) const;
    void SetPixel(int x, int y, Color32 color);
    void Fill(Color32 color);
    const std::vector<Color32>& pixels() const;
    // Replaces every pixel; the size must match.
    bool SetPixels(std::vector<Color32> pixels);

    // A process-unique identity and a counter bumped on every change, for device caches.
    std::uint64_t id() const { return id_; }
    std::uint64_t version() const { return version_; }
    // False while the pixels of a texture made by FromPngFile are still in their file.
    bool decoded() const { return pendingFile_.empty(); }
    // Frees the pixels of a texture made by FromPngFile while they are still the file's (nothing
    // changed them): they are read from the file again when next asked for. Renderers call it once
    // they hold their own copy. Other textures keep their pixels.
    void ReleasePixels() const;

private:
    Texture(std::string pendingFile, int width, int height, std::string name);
    void DecodePending() const;

    int width_;
    int height_;
    std::string name_;
    // Reading the pending file on first use changes no pixel a caller could have seen.
    mutable std::vector<Color32> pixels_;
    mutable std::string pendingFile_;
    // The file the pixels came from, while nothing changed them; empty for other textures.
    mutable std::string file_;
    std::uint64_t id_;
    std::uint64_t version_ = 1;
};

class Sprite {
public:
    // `rect` in texture pixels (origin top-left); the whole texture when its size is 0.
    Sprite(std::shared_ptr<const Texture> texture, Rect rect = {}, std::string name = {});
    static std::shared_ptr<const Sprite> Create(std::shared_ptr<const Texture> texture,
                                                std::string name = {});

    const std::shared_ptr<const Texture>& texture() const { return texture_; }
    const Rect& rect() const { return rect_; }
    const std::string& name() const { return name_; }

private:
    std::shared_ptr<const Texture> texture_;
    Rect rect_;
    std::string name_;
};

using SpriteRef = std::shared_ptr<const Sprite>;

}  // namespace engine
