/*
 * Checks the component that gives a UI image the material and bounds of a renderer. A material set
 * on the renderer is passed on to the image, and asking the renderer for its own material replaces
 * the shared one with a private copy that the image then follows. Bounds come from the image's
 * rectangle in world space, or from the bare transform when there is no image.
 */
#include <gtest/gtest.h>

#include <memory>

#include "UiBuilders.h"
#include "World.h"
#include "engine/effects/ImageRenderer.h"
#include "engine/graphics/Material.h"

using engine::ImageRenderer;
using engine::Material;
using testing_support::World;
using namespace ui_support;

namespace {

using InterfaceRenderers = World;

TEST_F(InterfaceRenderers, TheImageDrawsWithTheRenderersMaterial) {
    engine::GameObject* canvas = MakeCanvas();
    engine::Image* image = Picture("Character", &canvas->transform(), {0, 0}, {100, 100});
    auto* renderer = image->gameObject().AddComponent<ImageRenderer>();
    EXPECT_EQ(renderer->image(), image);
    EXPECT_EQ(image->material(), nullptr) << "no material yet: drawn plain";

    auto shared = std::make_shared<Material>(engine::Shader::Greyscale, "Locked");
    renderer->SetSharedMaterial(shared);
    EXPECT_EQ(image->material(), shared);

    // Asking for the material is what makes the copy, so this call changes what the image draws
    // with. The copy keeps the shader of the shared material, and a tint set on it does not reach
    // other users of the shared one.
    const engine::MaterialRef own = renderer->material();
    EXPECT_NE(own, shared);
    EXPECT_EQ(image->material(), own) << "the image follows the renderer's own copy";
    own->SetColor({0.2f, 0.4f, 0.6f, 1});
    EXPECT_EQ(image->material()->color(), (engine::Color{0.2f, 0.4f, 0.6f, 1}));
    EXPECT_EQ(shared->color(), engine::Color::white()) << "the shared one is not tinted";
    EXPECT_EQ(image->material()->shader(), engine::Shader::Greyscale);
}

TEST_F(InterfaceRenderers, BoundsAreThePicturesWorldRectangle) {
    engine::GameObject* canvas = MakeCanvas();
    struct Case {
        engine::Vector2 position, size;
        engine::Vector3 center, extents;
    };
    // The canvas covers the 1080 x 1920 screen; elements are placed from its centre (540, 960).
    const Case cases[] = {
        {{0, 0}, {100, 100}, {540, 960, 0}, {50, 50, 0}},
        {{100, -50}, {200, 80}, {640, 910, 0}, {100, 40, 0}},
        {{-540, 960}, {0, 0}, {0, 1920, 0}, {0, 0, 0}},
    };
    for (const Case& c : cases) {
        engine::Image* image = Picture("Character", &canvas->transform(), c.position, c.size);
        auto* renderer = image->gameObject().AddComponent<ImageRenderer>();
        const engine::Bounds bounds = renderer->bounds();
        EXPECT_EQ(bounds.center, c.center) << c.position.x << "," << c.position.y;
        EXPECT_EQ(bounds.extents, c.extents) << c.position.x << "," << c.position.y;
        engine::DestroyImmediate(&image->gameObject());
    }

    // Without an image there is no rectangle to measure, so the bounds shrink to a point at the
    // transform's position.
    engine::GameObject* bare = engine::GameObject::Create("No picture");
    bare->transform().SetPosition({3, 4, 5});
    const engine::Bounds none = bare->AddComponent<ImageRenderer>()->bounds();
    EXPECT_EQ(none.center, (engine::Vector3{3, 4, 5}));
    EXPECT_EQ(none.extents, engine::Vector3{});
}

}  // namespace
