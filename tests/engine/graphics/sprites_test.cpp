#include <gtest/gtest.h>

#include <filesystem>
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
    std::filesystem::path Resource(const std::string& path) const {
        return content.path() / "Resources" / (path + ".png");
    }
};

class Pictures : public ContentFolder, public World {
protected:
    Pictures() : World(false, content.str()) {}
};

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

    std::filesystem::remove(Resource("Sprites/UI/checker"));
    EXPECT_EQ(Sprites::Load("Sprites/UI/checker"), sprite) << "kept for the run, not read again";
}

TEST_F(Pictures, ARegisteredPictureWinsOverAFileAndBelongsToItsRun) {
    ASSERT_TRUE(graphics_test::WritePng(Resource("Icons/star"), 2, 2, kChecker));
    const auto drawn = engine::Sprite::Create(engine::Texture::Solid(8, 8, engine::Color::white()), "drawn");
    Sprites::Register("Icons/star", drawn);
    Sprites::Register("Icons/drawn only", drawn);
    EXPECT_EQ(Sprites::Load("Icons/star"), drawn);
    EXPECT_EQ(Sprites::Load("Icons/drawn only"), drawn);

    Restart();
    EXPECT_EQ(Sprites::Load("Icons/drawn only"), nullptr) << "a new run starts without the registrations";
    const engine::SpriteRef fromFile = Sprites::Load("Icons/star");
    ASSERT_NE(fromFile, nullptr);
    EXPECT_EQ(fromFile->texture()->pixels(), kChecker);
}

TEST_F(Pictures, AMissingOrUnreadablePictureReadsAsAbsent) {
    ASSERT_TRUE(graphics_test::WriteBytes(Resource("Broken/text"), "not a picture"));
    ASSERT_TRUE(graphics_test::WriteBytes(Resource("Broken/empty"), ""));
    // A picture beside the content folder, which no resource path may reach.
    ASSERT_TRUE(graphics_test::WritePng(content.path() / "outside.png", 2, 2, kChecker));
    struct Case {
        const char* path;
        int warnings;
    };
    const Case cases[] = {
        {"Nowhere/missing", 0}, {"", 0}, {"Broken/text", 1}, {"Broken/empty", 1}, {"../outside", 0},
    };
    for (const Case& c : cases) {
        log_.Clear();
        EXPECT_EQ(Sprites::Load(c.path), nullptr) << c.path;
        EXPECT_EQ(log_.CountOfType(engine::LogType::Warning), c.warnings) << c.path;
    }
}

}  // namespace
