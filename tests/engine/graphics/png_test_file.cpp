/*
 * Encodes pixels as a PNG in memory and writes bytes to disk for the picture tests. The encoder
 * hands its output to Append, and WritePng passes the collected string to WriteBytes, which
 * creates the folders.
 */
#include "png_test_file.h"

#include <fstream>

#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STBI_WRITE_NO_STDIO
#include <stb/stb_image_write.h>

namespace graphics_test {

namespace {
// The encoder may deliver its output in pieces, so each one is added to the string.
void Append(void* context, void* data, int size) {
    auto* out = static_cast<std::string*>(context);
    out->append(static_cast<const char*>(data), static_cast<size_t>(size));
}
}  // namespace

bool WritePng(const std::filesystem::path& file, int width, int height,
              const std::vector<engine::Color32>& pixels) {
    // The encoder trusts the sizes it is given; a vector that is too short would be read past its
    // end.
    if (width <= 0 || height <= 0 ||
        pixels.size() != static_cast<size_t>(width) * static_cast<size_t>(height))
        return false;
    std::string encoded;
    // Four channels a pixel, rows width * 4 bytes apart.
    if (!stbi_write_png_to_func(Append, &encoded, width, height, 4, pixels.data(), width * 4)) return false;
    return WriteBytes(file, encoded);
}

bool WriteBytes(const std::filesystem::path& file, std::string_view bytes) {
    std::filesystem::create_directories(file.parent_path());
    std::ofstream out(file, std::ios::binary);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(out);
}

}  // namespace graphics_test
