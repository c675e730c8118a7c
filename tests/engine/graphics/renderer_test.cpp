/*
 * Covers what sprite renderers and box colliders work out from their transforms, which renderers
 * count as live, and how a renderer's shared and own materials relate. Objects are built in the
 * World fixture's scene, and the table tests destroy theirs after each case. The drawing test
 * reads LiveSet, whose content and order follow enabling, hiding and destroying. The material
 * tests compare pointers as well as values, because the question is which object the renderer
 * holds.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "World.h"
#include "engine/graphics/Material.h"
#include "engine/graphics/Renderer.h"
#include "engine/world/GameObject.h"
#include "engine/world/LiveSet.h"

using engine::GameObject;
using engine::SpriteRenderer;
using engine::Vector2;
using engine::Vector3;
using testing_support::World;

namespace {

using Renderers = World;

// The centre is the local position scaled and moved by the parent; the extents are half the size
// times both scales, without sign. In the last case the centre is 5 + 2 * 1 = 7 and 2 * 2 = 4, and
// the extents are 1 * 1.5 * 2 / 2 = 1.5 and 2 * 1 * 2 / 2 = 2. A mirrored sprite keeps positive
// extents, so min stays below max.
TEST_F(Renderers, BoundsAreTheSizeScaledByEveryParentAroundTheWorldPosition) {
    struct Case {
        const char* name;
        Vector2 size;
        Vector3 parentPosition, parentScale;
        Vector3 localPosition, localScale;
        Vector3 center, extents;
    };
    const Case cases[] = {
        {"unit", {1, 1}, {}, {1, 1, 1}, {}, {1, 1, 1}, {0, 0, 0}, {0.5f, 0.5f, 0}},
        {"sized", {2, 4}, {}, {1, 1, 1}, {1, 2, 3}, {1, 1, 1}, {1, 2, 3}, {1, 2, 0}},
        {"own scale", {2, 1}, {}, {1, 1, 1}, {}, {3, 0.5f, 1}, {}, {3, 0.25f, 0}},
        {"mirrored", {2, 4}, {}, {1, 1, 1}, {}, {-1, -0.5f, 1}, {}, {1, 1, 0}},
        {"parent moves and scales",
         {1, 2},
         {5, 0, 0},
         {2, 2, 1},
         {1, 2, 0},
         {1.5f, 1, 1},
         {7, 4, 0},
         {1.5f, 2, 0}},
    };
    for (const Case& c : cases) {
        GameObject* parent = GameObject::Create("Parent");
        parent->transform().SetLocalPosition(c.parentPosition);
        parent->transform().SetLocalScale(c.parentScale);
        GameObject* object = GameObject::Create("Sprite", &parent->transform());
        object->transform().SetLocalPosition(c.localPosition);
        object->transform().SetLocalScale(c.localScale);
        auto* renderer = object->AddComponent<SpriteRenderer>();
        renderer->size = c.size;

        const engine::Bounds bounds = renderer->bounds();
        EXPECT_EQ(bounds.center, c.center) << c.name;
        EXPECT_EQ(bounds.extents, c.extents) << c.name;
        EXPECT_EQ(bounds.min(), c.center - c.extents) << c.name;
        EXPECT_EQ(bounds.max(), c.center + c.extents) << c.name;
        engine::DestroyImmediate(parent);
    }
}

// What the renderer of the scene draws each frame.
std::vector<SpriteRenderer*> Drawn() {
    return engine::LiveSet<SpriteRenderer>::Live();
}

TEST_F(Renderers, OnlyLiveSpriteRenderersAreDrawn) {
    auto* a = GameObject::Create("A")->AddComponent<SpriteRenderer>();
    auto* b = GameObject::Create("B")->AddComponent<SpriteRenderer>();
    GameObject* hidden = GameObject::Create("Hidden");
    // Hidden before the component is added, so this renderer never becomes live at all.
    hidden->SetActive(false);
    hidden->AddComponent<SpriteRenderer>();
    EXPECT_EQ(Drawn(), (std::vector<SpriteRenderer*>{a, b}));

    a->SetEnabled(false);
    EXPECT_EQ(Drawn(), (std::vector<SpriteRenderer*>{b}));
    // Enabling again puts the renderer at the end instead of back in its old place, which changes
    // the order from a, b to b, a.
    a->SetEnabled(true);
    EXPECT_EQ(Drawn(), (std::vector<SpriteRenderer*>{b, a})) << "in the order they became live";

    b->gameObject().SetActive(false);
    EXPECT_EQ(Drawn(), (std::vector<SpriteRenderer*>{a}));
    // Made live again first, so that its absence below comes from the destruction and not from
    // being hidden.
    b->gameObject().SetActive(true);
    engine::Destroy(&b->gameObject());
    // Destroy, unlike DestroyImmediate, is given a step of the world before its effect is checked.
    Step();
    EXPECT_EQ(Drawn(), (std::vector<SpriteRenderer*>{a})) << "a destroyed renderer is not drawn";
}

// Asking for material() the first time copies the shared one and puts the copy in its place; later
// calls return that same copy. Colour, shader, name and float properties must all come across.
TEST_F(Renderers, TheOwnMaterialIsACopyMadeOnceAndLeavesTheSharedOneAlone) {
    auto shared = std::make_shared<engine::Material>(engine::Shader::Greyscale, "Tint");
    shared->SetColor({1, 0, 0, 1});
    shared->SetFloat("_Glow", 0.5f);
    auto* mine = GameObject::Create("Mine")->AddComponent<SpriteRenderer>();
    auto* other = GameObject::Create("Other")->AddComponent<SpriteRenderer>();
    mine->SetSharedMaterial(shared);
    other->SetSharedMaterial(shared);

    const engine::MaterialRef own = mine->material();
    ASSERT_NE(own, nullptr);
    EXPECT_NE(own, shared);
    EXPECT_EQ(own->shader(), engine::Shader::Greyscale);
    EXPECT_EQ(own->name(), "Tint");
    EXPECT_EQ(own->color(), (engine::Color{1, 0, 0, 1}));
    EXPECT_FLOAT_EQ(own->GetFloat("_Glow"), 0.5f);
    EXPECT_EQ(mine->material(), own) << "made once";
    EXPECT_EQ(mine->sharedMaterial(), own) << "the renderer draws with its copy from now on";

    // Changing the copy must not reach the shared material, or the other renderer, which still
    // uses it, would change too.
    own->SetColor({0, 0, 1, 1});
    own->SetFloat("_Glow", 2);
    EXPECT_EQ(shared->color(), (engine::Color{1, 0, 0, 1}));
    EXPECT_FLOAT_EQ(shared->GetFloat("_Glow"), 0.5f);
    EXPECT_EQ(other->sharedMaterial(), shared);

    auto next = std::make_shared<engine::Material>(engine::Shader::Default, "Next");
    // A new shared material replaces the renderer's copy. The next material() call has to copy
    // this one; handing back the earlier copy would keep the old look.
    mine->SetSharedMaterial(next);
    EXPECT_EQ(mine->sharedMaterial(), next);
    const engine::MaterialRef copyOfNext = mine->material();
    EXPECT_NE(copyOfNext, next);
    EXPECT_NE(copyOfNext, own);
    EXPECT_EQ(copyOfNext->name(), "Next");
}

// With nothing to copy, material() still returns a usable object, so callers can set properties
// without giving the renderer a material first.
TEST_F(Renderers, WithoutASharedMaterialTheOwnOneIsAPlainWhiteOne) {
    auto* renderer = GameObject::Create("Plain")->AddComponent<SpriteRenderer>();
    EXPECT_EQ(renderer->sharedMaterial(), nullptr);
    const engine::MaterialRef own = renderer->material();
    ASSERT_NE(own, nullptr);
    EXPECT_EQ(own->shader(), engine::Shader::Default);
    EXPECT_EQ(own->color(), engine::Color::white());
    EXPECT_FALSE(own->HasProperty("_Glow"));
    EXPECT_FLOAT_EQ(own->GetFloat("_Glow"), 0) << "a property never set reads as 0";
}

TEST_F(Renderers, ABoxColliderTakesPointsInsideItsTurnedAndScaledBox) {
    struct Case {
        const char* name;
        Vector2 center, size;
        float turnDegrees;
        Vector3 scale;
        Vector2 point;
        bool inside;
    };
    // The collider's object stands at (10, 0).
    const Case cases[] = {
        {"centre", {}, {2, 1}, 0, {1, 1, 1}, {10, 0}, true},
        {"on the right edge", {}, {2, 1}, 0, {1, 1, 1}, {11, 0}, true},
        {"past the right edge", {}, {2, 1}, 0, {1, 1, 1}, {11.1f, 0}, false},
        {"above the top", {}, {2, 1}, 0, {1, 1, 1}, {10, 0.6f}, false},
        {"turned upright: above the old top", {}, {2, 1}, 90, {1, 1, 1}, {10, 0.9f}, true},
        {"turned upright: beside", {}, {2, 1}, 90, {1, 1, 1}, {10.9f, 0}, false},
        {"scaled twice", {}, {2, 1}, 0, {2, 2, 1}, {11.9f, 0.9f}, true},
        {"scaled twice, past it", {}, {2, 1}, 0, {2, 2, 1}, {12.1f, 0}, false},
        {"moved centre", {1, 0}, {2, 1}, 0, {1, 1, 1}, {11.9f, 0}, true},
        {"moved centre, left behind", {1, 0}, {2, 1}, 0, {1, 1, 1}, {9.9f, 0}, false},
        {"moved centre, scaled", {1, 0}, {2, 1}, 0, {2, 1, 1}, {13.9f, 0}, true},
    };
    for (const Case& c : cases) {
        GameObject* object = GameObject::Create("Box");
        object->transform().SetPosition({10, 0, 0});
        object->transform().SetLocalEulerAngles({0, 0, c.turnDegrees});
        // The scale applies to the collider's center as well as its size: a center of 1 under a
        // scale of 2 lies 2 units from the object.
        object->transform().SetLocalScale(c.scale);
        auto* collider = object->AddComponent<engine::BoxCollider>();
        collider->center = c.center;
        collider->size = c.size;
        EXPECT_EQ(collider->ContainsWorldPoint(c.point), c.inside) << c.name;
        engine::DestroyImmediate(object);
    }
}

}  // namespace
