#pragma once
// Writes small picture files for the tests of the picture readers: a real PNG of given pixels
// (through stb_image_write), or any bytes at all for the files that are not pictures.
#include <filesystem>
#include <string_view>
#include <vector>

#include "engine/graphics/Sprite.h"

namespace graphics_test {

// `pixels` row by row from the top, `width` per row. False when the file cannot be written.
bool WritePng(const std::filesystem::path& file, int width, int height,
              const std::vector<engine::Color32>& pixels);
bool WriteBytes(const std::filesystem::path& file, std::string_view bytes);

}  // namespace graphics_test
