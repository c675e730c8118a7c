#include "engine/graphics/PngDecoder.h"

#include <filesystem>

#include <fmt/format.h>

#include "engine/core/Log.h"

#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#define STBI_NO_STDIO_WRITE
#include <stb/stb_image.h>

namespace engine {

std::shared_ptr<Texture> DecodePng(const std::string& path) {
    int width = 0, height = 0, channels = 0;
    std::unique_ptr<stbi_uc, void (*)(void*)> pixels(stbi_load(path.c_str(), &width, &height, &channels, 4),
                                                     stbi_image_free);
    if (!pixels || width <= 0 || height <= 0) {
        Log::Warning(fmt::format("Cannot read the picture {}: {}", path, stbi_failure_reason()));
        return nullptr;
    }
    auto texture = std::make_shared<Texture>(width, height, std::filesystem::path(path).stem().string());
    std::vector<Color32> rgba(static_cast<size_t>(width) * static_cast<size_t>(height));
    for (size_t i = 0; i < rgba.size(); ++i)
        rgba[i] = {pixels.get()[i * 4], pixels.get()[i * 4 + 1], pixels.get()[i * 4 + 2],
                   pixels.get()[i * 4 + 3]};
    texture->SetPixels(std::move(rgba));
    return texture;
}

}  // namespace engine
