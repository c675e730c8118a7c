/*
 * Follows pictures from a content folder through Sprites::Load to their pixels. Load finds a
 * registered sprite or a PNG under Resources and keeps what it found for the run; the texture then
 * decodes its pixels when they are first asked for and may release them again. The tests write,
 * spoil or remove files between those steps to show which step touches the disk. Log counts show
 * the difference between a picture that is absent, which is silent, and one that is damaged, which
 * warns.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "World.h"
#include "engine/graphics/Sprites.h"
#include "png_test_file.h"

using engine::Color32;
using engine::Sprites;
using testing_support::TempDir;
using testing_support::World;

namespace {

// A content folder of the test's own, made before the engine that reads it.
struct ContentFolder {
    TempDir content;
    // Turns a resource path, which has no extension, into its file: "Icons/star" becomes
    // Resources/Icons/star.png in the content folder.
    std::filesystem::path Resource(const std::string& path) const {
        return content.path() / "Resources" / (path + ".png");
    }
};

// The order of the bases matters: they are constructed left to right, so the folder exists when
// World receives its path, and it is destroyed after World.
class Pictures : public ContentFolder, public World {
protected:
    Pictures() : World(false, content.str()) {}
};

// Two by two, row by row from the top: red, blue, then blue, red.
const std::vector<Color32> kChecker = {
    {255, 0, 0, 255}, {0, 0, 255, 255}, {0, 0, 255, 255}, {255, 0, 0, 255}};

TEST_F(Pictures, APngUnderResourcesIsReadOnceAndNamedAfterItsFile) {
    ASSERT_TRUE(graphics_test::WritePng(Resource("Sprites/UI/checker"), 2, 2, kChecker));

    const engine::SpriteRef sprite = Sprites::Load("Sprites/UI/checker");
    ASSERT_NE(sprite, nullptr);
    EXPECT_EQ(sprite->name(), "checker");
    ASSERT_NE(sprite->texture(), nullptr);
    EXPECT_EQ(sprite->texture()->pixels(), kChecker);
    EXPECT_EQ(sprite->rect(), (engine::Rect{0, 0, 2, 2}));

    // With the file gone, a second load can succeed only from what the first one kept; the same
    // sprite must come back, not an equal one.
    std::filesystem::remove(Resource("Sprites/UI/checker"));
    EXPECT_EQ(Sprites::Load("Sprites/UI/checker"), sprite) << "kept for the run, not read again";
}

TEST_F(Pictures, ARegisteredPictureWinsOverAFileAndBelongsToItsRun) {
    ASSERT_TRUE(graphics_test::WritePng(Resource("Icons/star"), 2, 2, kChecker));
    // Solid white and 8 by 8, so it cannot be mistaken for the 2 by 2 checker in the file of the
    // same name.
    const auto drawn = engine::Sprite::Create(engine::Texture::Solid(8, 8, engine::Color::white()), "drawn");
    Sprites::Register("Icons/star", drawn);
    Sprites::Register("Icons/drawn only", drawn);
    EXPECT_EQ(Sprites::Load("Icons/star"), drawn);
    EXPECT_EQ(Sprites::Load("Icons/drawn only"), drawn);

    Restart();
    // The test still holds the sprite, so the null shows that the registration went, not the
    // picture.
    EXPECT_EQ(Sprites::Load("Icons/drawn only"), nullptr) << "a new run starts without the registrations";
    const engine::SpriteRef fromFile = Sprites::Load("Icons/star");
    ASSERT_NE(fromFile, nullptr);
    EXPECT_EQ(fromFile->texture()->pixels(), kChecker);
}

std::string FileBytes(const std::filesystem::path& file) {
    std::string bytes(static_cast<size_t>(std::filesystem::file_size(file)), '\0');
    std::ifstream(file, std::ios::binary).read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return bytes;
}

// A file that exists but cannot be used costs one warning. A path with nothing behind it, an empty
// path and one that leaves the Resources folder count as absent without a warning. The damage has
// to be noticed at load, even where it sits in the pixel data.
TEST_F(Pictures, AMissingOrUnreadablePictureReadsAsAbsent) {
    ASSERT_TRUE(graphics_test::WriteBytes(Resource("Broken/text"), "not a picture"));
    ASSERT_TRUE(graphics_test::WriteBytes(Resource("Broken/empty"), ""));
    // Whole PNG files spoilt after writing: cut short, or one byte of the pixel data changed.
    std::vector<Color32> varied(16 * 16, Color32{200, 100, 50, 255});
    varied[5] = {1, 2, 3, 4};
    ASSERT_TRUE(graphics_test::WritePng(content.path() / "whole.png", 16, 16, varied));
    const std::string whole = FileBytes(content.path() / "whole.png");
    ASSERT_TRUE(graphics_test::WriteBytes(Resource("Broken/half"), whole.substr(0, whole.size() / 2)));
    // The last 12 bytes are the closing IEND chunk: length, type and checksum of 4 bytes each,
    // with no data. All the pixel data is still there.
    ASSERT_TRUE(graphics_test::WriteBytes(Resource("Broken/no end"), whole.substr(0, whole.size() - 12)));
    std::string changed = whole;
    const size_t data = changed.find("IDAT");
    ASSERT_NE(data, std::string::npos);
    // The chunk's data starts 4 bytes after the find position, behind the IDAT name; 2 more skip
    // the zlib header. The exclusive or always alters the byte while the file keeps its length.
    changed[data + 6] = static_cast<char>(changed[data + 6] ^ 0x5a);
    ASSERT_TRUE(graphics_test::WriteBytes(Resource("Broken/changed"), changed));
    // A picture beside the content folder, which no resource path may reach.
    ASSERT_TRUE(graphics_test::WritePng(content.path() / "outside.png", 2, 2, kChecker));
    struct Case {
        const char* path;
        int warnings;
    };
    const Case cases[] = {
        {"Nowhere/missing", 0}, {"", 0},
        {"Broken/text", 1},     {"Broken/empty", 1},
        {"Broken/half", 1},     {"Broken/no end", 1},
        {"Broken/changed", 1},  {"../outside", 0},
    };
    for (const Case& c : cases) {
        // Each count of warnings belongs to one path, so the log starts empty for each.
        log_.Clear();
        EXPECT_EQ(Sprites::Load(c.path), nullptr) << c.path;
        EXPECT_EQ(log_.CountOfType(engine::LogType::Warning), c.warnings) << c.path;
    }
}

// The size is known at load; the pixels are read from the file when first asked for, once.
TEST_F(Pictures, APicturesPixelsAreDecodedWhenFirstAskedFor) {
    ASSERT_TRUE(graphics_test::WritePng(Resource("Lazy/checker"), 2, 2, kChecker));
    const engine::SpriteRef sprite = Sprites::Load("Lazy/checker");
    ASSERT_NE(sprite, nullptr);
    // A const reference, owned by the sprite: the first read has to decode even through const
    // access.
    const auto& texture = *sprite->texture();
    EXPECT_FALSE(texture.decoded());
    EXPECT_EQ(texture.width(), 2);
    EXPECT_EQ(texture.height(), 2);
    EXPECT_EQ(sprite->rect(), (engine::Rect{0, 0, 2, 2}));
    // Taken before the first read, so the check below would notice a decode that counted as a
    // change.
    const auto version = texture.version();

    EXPECT_EQ(texture.GetPixel(1, 0), (Color32{0, 0, 255, 255}));
    EXPECT_TRUE(texture.decoded());
    EXPECT_EQ(texture.version(), version) << "decoding changes no pixel a device copy could hold";
    std::filesystem::remove(Resource("Lazy/checker"));
    EXPECT_EQ(texture.pixels(), kChecker) << "read once";
}

// What happens to a file between its load and its first draw: each case leaves a transparent
// picture of the loaded size and one warning naming the file; writing pixels reads nothing.
TEST_F(Pictures, AFileSpoiltBeforeItsFirstDrawLeavesItTransparent) {
    struct Case {
        const char* name;
        void (*spoil)(const std::filesystem::path& file);
    };
    // The last case writes 1 by 4, which has as many pixels as the 2 by 2 that was loaded.
    // Comparing the count alone would accept it; width and height have to match.
    const Case cases[] = {
        {"removed", [](const std::filesystem::path& file) { std::filesystem::remove(file); }},
        {"not a picture any more",
         [](const std::filesystem::path& file) { graphics_test::WriteBytes(file, "text"); }},
        {"another size",
         [](const std::filesystem::path& file) { graphics_test::WritePng(file, 1, 4, kChecker); }},
    };
    for (const Case& c : cases) {
        // A path of its own for each case, since Load would return the kept sprite of an earlier
        // case.
        const std::string path = std::string("Spoilt/") + c.name;
        ASSERT_TRUE(graphics_test::WritePng(Resource(path), 2, 2, kChecker)) << c.name;
        const engine::SpriteRef sprite = Sprites::Load(path);
        ASSERT_NE(sprite, nullptr) << c.name;
        // After the load, which needs a good file, and before the first pixels() call, which then
        // meets the bad one.
        c.spoil(Resource(path));
        log_.Clear();
        EXPECT_EQ(sprite->texture()->pixels(), std::vector<Color32>(4)) << c.name;
        EXPECT_EQ(log_.CountOfType(engine::LogType::Warning), 1) << c.name;
        EXPECT_TRUE(log_.Contains(Resource(path).string())) << c.name;
    }

    log_.Clear();
    // No file exists here. Creating the texture with a stated size reads nothing, and Fill sets
    // all the pixels, so the missing file is never noticed.
    const auto texture = engine::Texture::FromPngFile(Resource("Spoilt/never written").string(), 2, 2);
    texture->Fill({7, 7, 7, 7});
    EXPECT_EQ(texture->pixels(), std::vector<Color32>(4, Color32{7, 7, 7, 7}));
    EXPECT_EQ(log_.CountOfType(engine::LogType::Warning), 0) << "a fill replaces the pixels unread";
}

// A renderer that holds its own copy lets the texture free its pixels: the file's are read again
// when next asked for; pixels that are no longer the file's (changed, or transparent because the
// file went bad) are kept.
TEST_F(Pictures, ReleasedPixelsAreReadAgainOnlyWhileTheyAreTheFilesOwn) {
    ASSERT_TRUE(graphics_test::WritePng(Resource("Released/checker"), 2, 2, kChecker));
    const std::string file = Resource("Released/checker").string();
    // Made directly, not through Sprites::Load, so the test holds the texture itself and can
    // release its pixels.
    const auto read = engine::Texture::FromPngFile(file, 2, 2);
    EXPECT_EQ(read->pixels(), kChecker);
    const auto version = read->version();
    read->ReleasePixels();
    EXPECT_FALSE(read->decoded());
    EXPECT_EQ(read->pixels(), kChecker) << "read from the file again";
    // The same pixels came back, so a copy made from them earlier is still current.
    EXPECT_EQ(read->version(), version);

    // The file's top left pixel is red. Had a release thrown the change away, reading the file
    // again would show red instead of green.
    const Color32 green{0, 255, 0, 255};
    struct Case {
        const char* name;
        std::shared_ptr<engine::Texture> texture;
        void (*change)(engine::Texture& texture);
    };
    // The first three start from the file without having read it; the last has no file to read its
    // pixels from again. All four must still hold their pixels after the release.
    const Case cases[] = {
        {"a pixel set", engine::Texture::FromPngFile(file, 2, 2),
         [](engine::Texture& t) {
             t.SetPixel(0, 0, {0, 255, 0, 255});
         }},
        {"filled", engine::Texture::FromPngFile(file, 2, 2),
         [](engine::Texture& t) {
             t.Fill({0, 255, 0, 255});
         }},
        {"pixels replaced", engine::Texture::FromPngFile(file, 2, 2),
         [](engine::Texture& t) {
             t.SetPixels(std::vector<Color32>(4, {0, 255, 0, 255}));
         }},
        {"made in memory", std::make_shared<engine::Texture>(2, 2),
         [](engine::Texture& t) {
             t.SetPixel(0, 0, {0, 255, 0, 255});
         }},
    };
    for (const Case& c : cases) {
        c.change(*c.texture);
        c.texture->ReleasePixels();
        EXPECT_TRUE(c.texture->decoded()) << c.name;
        EXPECT_EQ(c.texture->GetPixel(0, 0), green) << c.name;
    }

    const auto spoilt = engine::Texture::FromPngFile(Resource("Released/missing").string(), 2, 2);
    log_.Clear();
    EXPECT_EQ(spoilt->pixels(), std::vector<Color32>(4));
    spoilt->ReleasePixels();
    EXPECT_EQ(spoilt->pixels(), std::vector<Color32>(4));
    EXPECT_EQ(log_.CountOfType(engine::LogType::Warning), 1) << "a bad file is read once";
}

}  // namespace
