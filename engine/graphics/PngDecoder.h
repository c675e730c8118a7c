#pragma once
// Reads PNG files (through stb_image): a whole file into a texture, a file's size without its
// pixels, and a file's pixels into a size known beforehand. Any thread; results are the caller's.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/graphics/Sprite.h"

namespace engine {

// Absent (and logged as a warning) when the file cannot be read as a picture.
std::shared_ptr<Texture> DecodePng(const std::string& path);

struct PngSize {
    int width = 0;
    int height = 0;
};

// The size of a PNG file whose structure is whole: the signature, the header chunk first, every
// chunk within the file and matching its checksum, and the end chunk. Nothing is inflated, so
// this costs a read of the file. Absent (and logged as a warning naming the file) otherwise.
std::optional<PngSize> InspectPng(const std::string& path);

// The pixels of a PNG file, row 0 on top, when the file decodes to exactly `size`; absent (and
// logged as a warning naming the file) otherwise.
std::optional<std::vector<Color32>> DecodePngPixels(const std::string& path, PngSize size);

}  // namespace engine
