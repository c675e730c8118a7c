/*
 * Reads PNG files in two ways. Decode has stb_image unpack the whole picture, and ToColors copies
 * the result into a texture or a plain vector. InspectPng instead walks the raw chunks, checking
 * them with zlib's crc32, and reports only the size. That size can later go to DecodePngPixels,
 * which refuses a picture of other dimensions.
 */
#include "engine/graphics/PngDecoder.h"

#include <array>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>

#include <fmt/format.h>
#include <zlib.h>

#include "engine/core/Log.h"

#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#define STBI_NO_STDIO_WRITE
#include <stb/stb_image.h>

namespace engine {

namespace {

using StbPixels = std::unique_ptr<stbi_uc, void (*)(void*)>;

// Owns the buffer from stb_image and releases it with stbi_image_free; null pixels mean that
// decoding failed.
struct Decoded {
    StbPixels pixels{nullptr, stbi_image_free};
    int width = 0;
    int height = 0;
};

Decoded Decode(const std::string& path) {
    Decoded decoded;
    int channels = 0;
    // The final 4 asks for RGBA whatever the file holds, and ToColors depends on those four bytes
    // per pixel. channels receives the file's own count.
    decoded.pixels.reset(stbi_load(path.c_str(), &decoded.width, &decoded.height, &channels, 4));
    if (!decoded.pixels || decoded.width <= 0 || decoded.height <= 0) {
        Log::Warning(fmt::format("Cannot read the picture {}: {}", path, stbi_failure_reason()));
        decoded.pixels.reset();
    }
    return decoded;
}

std::vector<Color32> ToColors(const stbi_uc* rgba, int width, int height) {
    // Widening before the multiplication keeps a large pixel count from overflowing int.
    std::vector<Color32> colors(static_cast<size_t>(width) * static_cast<size_t>(height));
    for (size_t i = 0; i < colors.size(); ++i)
        colors[i] = {rgba[i * 4], rgba[i * 4 + 1], rgba[i * 4 + 2], rgba[i * 4 + 3]};
    return colors;
}

std::uint32_t BigEndian32(const unsigned char* p) {
    // PNG stores numbers with the highest byte first: 0, 0, 1, 0 reads as 256. The casts come
    // before the shifts so that a high first byte is not shifted into the sign bit of an int.
    return (static_cast<std::uint32_t>(p[0]) << 24) | (static_cast<std::uint32_t>(p[1]) << 16) |
           (static_cast<std::uint32_t>(p[2]) << 8) | static_cast<std::uint32_t>(p[3]);
}

std::optional<std::vector<unsigned char>> ReadBytes(const std::string& path) {
    // Opening at the end lets tellg report the file's size; it gives -1 on failure.
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    if (!in) return std::nullopt;
    const std::streamoff size = in.tellg();
    if (size < 0) return std::nullopt;
    std::vector<unsigned char> bytes(static_cast<size_t>(size));
    in.seekg(0);
    if (!in.read(reinterpret_cast<char*>(bytes.data()), size)) return std::nullopt;
    return bytes;
}

// Why the bytes are not a whole PNG file, empty when they are; `size` gets the header's size.
std::string CheckStructure(const std::vector<unsigned char>& bytes, PngSize& size) {
    static constexpr std::array<unsigned char, 8> kSignature = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    if (bytes.size() < kSignature.size() || std::memcmp(bytes.data(), kSignature.data(), kSignature.size()))
        return "not a PNG file";
    size_t at = kSignature.size();
    bool first = true;
    // A chunk takes at least 12 bytes: length, type and checksum, 4 each.
    while (at + 12 <= bytes.size()) {
        const std::uint32_t length = BigEndian32(&bytes[at]);
        // The loop condition keeps this subtraction from wrapping, and comparing this way avoids
        // adding to a huge length.
        if (length > bytes.size() - at - 12) return "a chunk runs past the end of the file";
        const unsigned char* type = &bytes[at + 4];
        const unsigned char* data = type + 4;
        const std::uint32_t expected = BigEndian32(data + length);
        // The checksum covers the type and the data but not the length field, hence length + 4.
        const auto actual = static_cast<std::uint32_t>(crc32(crc32(0, nullptr, 0), type, length + 4));
        if (actual != expected) return "a chunk's checksum does not match";
        const bool header = std::memcmp(type, "IHDR", 4) == 0;
        // One test catches both a first chunk other than IHDR and a second IHDR further on.
        if (first != header) return "the header chunk is not first";
        if (header) {
            // Width and height fill the first 8 data bytes.
            if (length < 8) return "the header chunk is too short";
            // Capping at 2^30 keeps the value positive when it becomes an int.
            size.width = static_cast<int>(std::min<std::uint32_t>(BigEndian32(data), 1u << 30));
            size.height = static_cast<int>(std::min<std::uint32_t>(BigEndian32(data + 4), 1u << 30));
            if (size.width <= 0 || size.height <= 0) return "the picture is empty";
        }
        // Bytes after the end chunk are not looked at.
        if (std::memcmp(type, "IEND", 4) == 0) return {};
        first = false;
        // A chunk with 13 data bytes moves the position on by 25.
        at += 12 + static_cast<size_t>(length);
    }
    return "the file ends before its end chunk";
}

}  // namespace

std::shared_ptr<Texture> DecodePng(const std::string& path) {
    Decoded decoded = Decode(path);
    if (!decoded.pixels) return nullptr;
    auto texture =
        std::make_shared<Texture>(decoded.width, decoded.height, std::filesystem::path(path).stem().string());
    texture->SetPixels(ToColors(decoded.pixels.get(), decoded.width, decoded.height));
    return texture;
}

std::optional<PngSize> InspectPng(const std::string& path) {
    const std::optional<std::vector<unsigned char>> bytes = ReadBytes(path);
    if (!bytes) {
        Log::Warning(fmt::format("Cannot read the picture {}: the file cannot be read", path));
        return std::nullopt;
    }
    PngSize size;
    if (const std::string fault = CheckStructure(*bytes, size); !fault.empty()) {
        Log::Warning(fmt::format("Cannot read the picture {}: {}", path, fault));
        return std::nullopt;
    }
    return size;
}

std::optional<std::vector<Color32>> DecodePngPixels(const std::string& path, PngSize size) {
    Decoded decoded = Decode(path);
    if (!decoded.pixels) return std::nullopt;
    // The file may have changed since its size was taken; a caller that planned for that size must
    // not get a different number of pixels.
    if (decoded.width != size.width || decoded.height != size.height) {
        Log::Warning(fmt::format("Cannot read the picture {}: it is {}x{} now, {}x{} before", path,
                                 decoded.width, decoded.height, size.width, size.height));
        return std::nullopt;
    }
    return ToColors(decoded.pixels.get(), decoded.width, decoded.height);
}

}  // namespace engine
