#pragma once
// Reads pictures from image files (PNG and the other formats of SDL2_image) into engine
// textures. Main thread only.
#include <memory>
#include <string>

#include "engine/ui/Sprite.h"

namespace engine {

// Absent (and an error line) when the file cannot be read.
std::shared_ptr<Texture> LoadTextureFile(const std::string& path);
bool SaveTexturePng(const Texture& texture, const std::string& path);

}  // namespace engine
