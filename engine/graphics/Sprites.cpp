#include "engine/graphics/Sprites.h"

#include <filesystem>
#include <map>
#include <optional>

#include "engine/core/Engine.h"
#include "engine/graphics/PngDecoder.h"
#include "engine/resources/Resources.h"

namespace engine {

namespace {
struct Registry {
    std::map<std::string, SpriteRef> sprites;
};

std::map<std::string, SpriteRef>& Loaded() {
    return Engine::Current().state().Get<Registry>().sprites;
}
}  // namespace

void Sprites::Register(const std::string& path, SpriteRef sprite) {
    Loaded()[path] = std::move(sprite);
}

SpriteRef Sprites::Load(const std::string& path) {
    auto& sprites = Loaded();
    if (auto found = sprites.find(path); found != sprites.end()) return found->second;
    const std::string file = Resources::FindFile(path, ".png");
    if (file.empty()) return nullptr;
    // The file's structure is checked now; its pixels are decoded when first drawn.
    const std::optional<PngSize> size = InspectPng(file);
    if (!size) return nullptr;
    std::shared_ptr<Texture> texture =
        Texture::FromPngFile(file, size->width, size->height, std::filesystem::path(file).stem().string());
    // Named after its file, as pictures are named in every editor; the path stays the cache key.
    SpriteRef sprite = Sprite::Create(texture, std::filesystem::path(path).filename().string());
    sprites[path] = sprite;
    return sprite;
}

}  // namespace engine
