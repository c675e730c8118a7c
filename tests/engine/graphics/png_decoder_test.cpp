/*
 * Feeds the PNG decoder real pictures, damaged ones and a missing file, all written to a temporary
 * folder. Good files must give back the exact pixels that WritePng was handed. Bad ones must give
 * a null texture and one warning containing the file's path, which LogCapture collects.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "World.h"
#include "engine/core/LogCapture.h"
#include "engine/graphics/PngDecoder.h"
#include "png_test_file.h"

using engine::Color32;
using testing_support::TempDir;

namespace {

// The colour under a pixel of alpha 0 must survive too: {0, 0, 255, 0} keeps its blue, so colours
// may not be multiplied by alpha on the way.
TEST(PngDecoder, ReadsEveryPixelWithItsAlphaTopRowFirst) {
    TempDir dir;
    const std::vector<Color32> pixels = {
        {255, 0, 0, 255}, {0, 255, 0, 128},     {0, 0, 255, 0},  // top row
        {10, 20, 30, 40}, {255, 255, 255, 255}, {1, 2, 3, 4},    // bottom row
    };
    const auto file = dir.path() / "three by two.png";
    ASSERT_TRUE(graphics_test::WritePng(file, 3, 2, pixels));

    const auto texture = engine::DecodePng(file.string());
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(texture->width(), 3);
    EXPECT_EQ(texture->height(), 2);
    EXPECT_EQ(texture->name(), "three by two") << "named after the file, without its extension";
    EXPECT_EQ(texture->pixels(), pixels);
    EXPECT_EQ(texture->GetPixel(2, 0), (Color32{0, 0, 255, 0}));
    EXPECT_EQ(texture->GetPixel(0, 1), (Color32{10, 20, 30, 40}));
}

// Files that are not pictures: each reads as absent, with a warning that names the file.
struct NotAPicture {
    // Labels the failure messages and also becomes the file name, so it has to be unique and valid
    // in a path.
    const char* name;
    std::string bytes;
};

// Gives the first half of a valid PNG: the signature survives and the end is missing. The result
// is empty if the whole file could not be written.
std::string TruncatedPng(const TempDir& dir) {
    const auto file = dir.path() / "whole.png";
    std::vector<Color32> pixels(16 * 16, Color32{200, 100, 50, 255});
    pixels[5] = {1, 2, 3, 4};  // not one colour, so the data does not shrink to nothing
    if (!graphics_test::WritePng(file, 16, 16, pixels)) return {};
    std::string bytes(static_cast<size_t>(std::filesystem::file_size(file)), '\0');
    std::ifstream(file, std::ios::binary).read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return bytes.substr(0, bytes.size() / 2);
}

TEST(PngDecoder, AFileThatIsNotAPictureReadsAsAbsentWithAWarning) {
    TempDir dir;
    engine::LogCapture log;
    // The eight bytes that open a PNG file. The cases built on them get past a check of the
    // signature alone and must be refused later.
    const std::string pngSignature = "\x89PNG\r\n\x1a\n";
    const std::vector<NotAPicture> cases = {
        {"empty", ""},
        {"text", "this is not a picture\n"},
        {"signature only", pngSignature},
        {"signature then noise", pngSignature + std::string(64, '\x07')},
        {"cut in half", TruncatedPng(dir)},
        {"jpeg", "\xff\xd8\xff\xe0\x00\x10JFIF\x00\x01\x01\x00\x00\x01\x00\x01\x00\x00"},
    };
    for (const NotAPicture& c : cases) {
        const auto file = dir.path() / (std::string(c.name) + ".png");
        // Asserted because a file that was never written would also read as null with a warning,
        // and the case would pass without testing its bytes.
        ASSERT_TRUE(graphics_test::WriteBytes(file, c.bytes)) << c.name;
        // Without this the warnings of earlier cases would add to the count of 1 expected below.
        log.Clear();
        EXPECT_EQ(engine::DecodePng(file.string()), nullptr) << c.name;
        EXPECT_EQ(log.CountOfType(engine::LogType::Warning), 1) << c.name;
        EXPECT_TRUE(log.Contains(file.string())) << c.name;
    }
}

TEST(PngDecoder, AMissingFileReadsAsAbsentWithAWarning) {
    TempDir dir;
    engine::LogCapture log;
    const std::string file = (dir.path() / "nowhere.png").string();
    EXPECT_EQ(engine::DecodePng(file), nullptr);
    EXPECT_EQ(log.CountOfType(engine::LogType::Warning), 1);
    EXPECT_TRUE(log.Contains(file));
}

}  // namespace
