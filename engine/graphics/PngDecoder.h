#pragma once
// Reads a PNG file into a texture (through stb_image). Any thread; the texture is the caller's.
#include <memory>
#include <string>

#include "engine/graphics/Sprite.h"

namespace engine {

// Absent (and logged as a warning) when the file cannot be read as a picture.
std::shared_ptr<Texture> DecodePng(const std::string& path);

}  // namespace engine
