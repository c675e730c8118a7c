/*
 * Holds pixels in memory and reads a PNG only once its pixels are needed. Two strings carry the
 * state: pendingFile_ is set while the pixels are unread, file_ while they still come from the
 * file. DecodePending takes a texture from unread to read, ReleasePixels takes it back, and an
 * edit clears file_ so that a release cannot drop the change. Edits also raise version_; decoding
 * and releasing leave it alone.
 */
#include "engine/graphics/Sprite.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <optional>

#include "engine/graphics/PngDecoder.h"

namespace engine {

namespace {
std::uint64_t NextTextureId() {
    static std::atomic<std::uint64_t> next{1};  // identities only; no other shared state
    return next++;
}
std::uint8_t ToByte(float v) {
    // Rounds to the nearest step instead of truncating: 0.5 gives 127.5, which becomes 128.
    return static_cast<std::uint8_t>(std::lround(Clamp01(v) * 255.0f));
}
}  // namespace

Color32 Color32::From(Color color) {
    return {ToByte(color.r), ToByte(color.g), ToByte(color.b), ToByte(color.a)};
}

Texture::Texture(int width, int height, std::string name)
    : width_(std::max(width, 1)),
      height_(std::max(height, 1)),
      name_(std::move(name)),
      pixels_(static_cast<size_t>(width_) * static_cast<size_t>(height_)),
      id_(NextTextureId()) {}

std::shared_ptr<Texture> Texture::Solid(int width, int height, Color color, std::string name) {
    auto texture = std::make_shared<Texture>(width, height, std::move(name));
    texture->Fill(Color32::From(color));
    return texture;
}

// The size is known at once, but pixels_ stays empty until the first read. pendingFile_ is
// declared before file_, so the copy is made before the argument is moved from.
Texture::Texture(std::string pendingFile, int width, int height, std::string name)
    : width_(std::max(width, 1)),
      height_(std::max(height, 1)),
      name_(std::move(name)),
      pendingFile_(pendingFile),
      file_(std::move(pendingFile)),
      id_(NextTextureId()) {}

std::shared_ptr<Texture> Texture::FromPngFile(std::string path, int width, int height, std::string name) {
    return std::shared_ptr<Texture>(new Texture(std::move(path), width, height, std::move(name)));
}

void Texture::DecodePending() const {
    if (pendingFile_.empty()) return;
    const std::string file = std::move(pendingFile_);
    pendingFile_.clear();
    std::optional<std::vector<Color32>> read = DecodePngPixels(file, {width_, height_});
    if (read) {
        pixels_ = std::move(*read);
        return;
    }
    file_.clear();  // transparent now, not the file's pixels
    pixels_.assign(static_cast<size_t>(width_) * static_cast<size_t>(height_), Color32{});
}

void Texture::ReleasePixels() const {
    if (file_.empty() || !pendingFile_.empty()) return;
    // Swapping with an empty vector gives the memory back, which clear() need not do. A reference
    // obtained earlier from pixels() then sees an empty vector.
    std::vector<Color32>().swap(pixels_);
    pendingFile_ = file_;
}

const std::vector<Color32>& Texture::pixels() const {
    DecodePending();
    return pixels_;
}

Color32 Texture::GetPixel(int x, int y) const {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return {};
    DecodePending();
    return pixels_[static_cast<size_t>(y) * static_cast<size_t>(width_) + static_cast<size_t>(x)];
}

void Texture::SetPixel(int x, int y, Color32 color) {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
    // The neighbouring pixels have to be in memory before one is replaced; while the file is
    // pending, pixels_ may be empty.
    DecodePending();
    pixels_[static_cast<size_t>(y) * static_cast<size_t>(width_) + static_cast<size_t>(x)] = color;
    file_.clear();
    ++version_;
}

void Texture::Fill(Color32 color) {
    pendingFile_.clear();
    file_.clear();
    pixels_.assign(static_cast<size_t>(width_) * static_cast<size_t>(height_), color);
    ++version_;
}

bool Texture::SetPixels(std::vector<Color32> pixels) {
    // A wrong count returns before anything changes, so an unread file stays pending.
    if (pixels.size() != static_cast<size_t>(width_) * static_cast<size_t>(height_)) return false;
    pendingFile_.clear();
    file_.clear();
    pixels_ = std::move(pixels);
    ++version_;
    return true;
}

Sprite::Sprite(std::shared_ptr<const Texture> texture, Rect rect, std::string name)
    : texture_(std::move(texture)), rect_(rect), name_(std::move(name)) {
    // One side of zero or less is enough to select the whole texture; the given x and y are
    // dropped too.
    if (texture_ && (rect_.width <= 0 || rect_.height <= 0))
        rect_ = {0, 0, static_cast<float>(texture_->width()), static_cast<float>(texture_->height())};
}

std::shared_ptr<const Sprite> Sprite::Create(std::shared_ptr<const Texture> texture, std::string name) {
    return std::make_shared<const Sprite>(std::move(texture), Rect{}, std::move(name));
}

}  // namespace engine
