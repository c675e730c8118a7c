// The native advertisement views, which no network fills: their default look (the default
// picture, or a transparent picture with the loading indicator), and the auto-spawner that makes
// one inactive copy of its template.
#include <gtest/gtest.h>

#include <memory>

#include "World.h"
#include "engine/graphics/Renderer.h"
#include "engine/graphics/Sprite.h"
#include "engine/resources/Resources.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/world/GameObject.h"
#include "engine/world/Template.h"
#include "ui/ads/NativeAdView.h"

namespace {

using testing_support::World;

// The look a view gives its main image when it shows its default picture: full white, so the
// picture appears in its own colours.
constexpr engine::Color kOpaque{1, 1, 1, 1};
// The look without a default picture: the main image is fully transparent and only the loading
// indicator is seen.
constexpr engine::Color kClear{0, 0, 0, 0};
// The colour the tests start from. It equals neither of the other two, so finding it afterwards
// proves that the view left the image alone.
constexpr engine::Color kTint{0.5f, 0.5f, 0.5f, 1};

// Builds views by hand in plain world objects, with no ad manager. Each test fills in a view's
// fields while its object is inactive, and the activation then runs the code under test.
class NativeView : public World {
protected:
    // An inactive child of `parent` (or a root), so that fields are set before its hooks run.
    static engine::GameObject* Child(const char* name, engine::GameObject* parent, bool ui = true) {
        engine::Transform* under = parent ? &parent->transform() : nullptr;
        engine::GameObject* object = ui ? engine::GameObject::Create<engine::RectTransform>(name, under)
                                        : engine::GameObject::Create(name, under);
        // Switched off straight after creation, before a component is added. A component added to
        // an active object could run its hooks with its fields still empty.
        object->SetActive(false);
        return object;
    }
    // Only the object's own flag is on. Under an inactive view it still waits for that view, but
    // the flag lets a test tell whether the view switched the child off.
    static engine::GameObject* ActiveChild(const char* name, engine::GameObject* parent, bool ui = true) {
        engine::GameObject* object = Child(name, parent, ui);
        object->SetActive(true);
        return object;
    }
    // The loading indicator, inactive as a scene holds it.
    engine::GameObject* Loading(engine::GameObject* view) { return Child("Loading", view); }

    // One texture for all the tests of a fixture, so that they can check by identity that a view
    // shows this very picture.
    std::shared_ptr<engine::Texture> texture = engine::Texture::Solid(4, 4, {1, 0, 0, 1}, "default");
};

// The three flags are what the view is given; the colour and the two last flags are what it must
// look like once enabled.
struct UiCase {
    const char* name;
    bool defaultSprite, autoListener, listenerRegisterd;
    engine::Color mainColour;
    bool defaultShown, loadingShown;
};

TEST_F(NativeView, AnInterfaceViewShowsItsDefaultPictureOrATransparentOneWithItsLoadingIndicator) {
    // In the "filled view" row a default sprite is present, yet the tint must survive because a
    // listener counts as registered. In the last row the view doesn't listen, so neither the
    // default picture nor the loading indicator appears.
    const UiCase cases[] = {
        {"default sprite", true, true, false, kOpaque, true, false},
        {"no default sprite", false, true, false, kClear, false, true},
        {"filled view", true, true, true, kTint, false, false},
        {"not listening", false, false, false, kTint, false, false},
    };
    for (const UiCase& c : cases) {
        SCOPED_TRACE(c.name);
        engine::GameObject* canvas = engine::GameObject::Create<engine::RectTransform>("Canvas");
        canvas->AddComponent<engine::Canvas>();
        engine::GameObject* object = Child("NativeAd", canvas);
        auto* view = object->AddComponent<vyn::NativeAdView_UI>();
        view->autoListener = c.autoListener;
        // Set by hand to pose as a view that already has its advertisement, since no network fills
        // one here.
        view->listenerRegisterd = c.listenerRegisterd;
        view->loadingObj = Loading(object);
        view->mainImage = ActiveChild("Main", object)->AddComponent<engine::Image>();
        view->mainImage->SetColor(kTint);
        view->miniIcon = ActiveChild("Icon", object)->AddComponent<engine::Image>();
        view->infoGroup = &ActiveChild("Info", object)->transform();
        view->headText = ActiveChild("Head", &view->infoGroup->gameObject())->AddComponent<engine::Text>();
        // Left-over text, so that the empty strings checked below prove that the enable cleared
        // it.
        view->headText->SetText("old head");
        view->descriptionText =
            ActiveChild("Body", &view->infoGroup->gameObject())->AddComponent<engine::Text>();
        view->descriptionText->SetText("old body");
        // Made in every round, even when the view doesn't get it, so the comparison below has a
        // sprite that must not be shown.
        const engine::SpriteRef sprite = engine::Sprite::Create(texture, "default");
        if (c.defaultSprite) view->defaultMainSpr = sprite;
        // The checks follow with no step in between, so the look must be complete as soon as the
        // object is enabled.
        object->SetActive(true);

        EXPECT_EQ(view->mainImage->color(), c.mainColour);
        EXPECT_EQ(view->mainImage->sprite() == sprite, c.defaultShown);
        EXPECT_EQ(view->loadingObj->activeSelf(), c.loadingShown);
        // Every enable clears what a filled view would show.
        EXPECT_FALSE(view->infoGroup->gameObject().activeSelf());
        EXPECT_FALSE(view->miniIcon->gameObject().activeSelf());
        EXPECT_EQ(view->headText->text(), "");
        EXPECT_EQ(view->descriptionText->text(), "");
        // Destroying the canvas takes the whole view with it, and the step lets that finish before
        // the next round builds the same tree.
        engine::Destroy(canvas);
        Step();
    }
}

// The same choice as for the interface view, but the default here is a texture while the main
// image draws sprites, so the test looks at the texture inside the sprite.
TEST_F(NativeView, ARawImageViewShowsItsDefaultTextureOrItsLoadingIndicator) {
    for (bool withTexture : {true, false}) {
        SCOPED_TRACE(withTexture ? "default texture" : "no default texture");
        engine::GameObject* object = Child("NativeAdRaw", nullptr);
        auto* view = object->AddComponent<vyn::NativeAdView_RawImage>();
        view->autoListener = true;
        view->loadingObj = Loading(object);
        view->mainImage = ActiveChild("Main", object)->AddComponent<engine::Image>();
        if (withTexture) view->defaultMainSpr = texture;
        object->SetActive(true);
        EXPECT_EQ(view->mainImage->color(), withTexture ? kOpaque : kClear);
        const engine::SpriteRef& shown = view->mainImage->sprite();
        // Without a default texture there may be no sprite at all, so the null test has to come
        // before the texture is read.
        EXPECT_EQ(shown && shown->texture() == texture, withTexture);
        EXPECT_EQ(view->loadingObj->activeSelf(), !withTexture);
        engine::Destroy(object);
        Step();
    }
}

TEST_F(NativeView, ASceneViewTintsItsOwnMaterialAndDrawsTheDefaultTextureOrHidesItsIcon) {
    const auto shared = std::make_shared<engine::Material>(engine::Shader::Default, "Shared");
    // Created outside the loop and given to both rounds, so a tint written to it by the first view
    // would also show up in the second.
    shared->SetColor(kTint);
    for (bool withTexture : {true, false}) {
        SCOPED_TRACE(withTexture ? "default texture" : "no default texture");
        // The last argument asks for a plain transform: this view lives in the scene and draws
        // with sprite renderers, not on a canvas.
        engine::GameObject* object = Child("NativeAd3D", nullptr, false);
        auto* view = object->AddComponent<vyn::NativeAdView_3D>();
        view->autoListener = true;
        view->loadingObj = Child("Loading", object, false);
        view->mainTexture = ActiveChild("Main", object, false)->AddComponent<engine::SpriteRenderer>();
        view->mainTexture->SetSharedMaterial(shared);
        view->miniIcon = ActiveChild("Icon", object, false)->AddComponent<engine::SpriteRenderer>();
        if (withTexture) view->defaultMainTex = texture;
        object->SetActive(true);
        // The renderer's own material carries the view's colour. The next check makes sure that it
        // is a separate one, because tinting the shared material would recolour every renderer
        // that uses it.
        EXPECT_EQ(view->mainTexture->material()->color(), withTexture ? kOpaque : kClear);
        EXPECT_EQ(shared->color(), kTint) << "the shared material is left alone";
        const engine::SpriteRef& shown = view->mainTexture->sprite;
        EXPECT_EQ(shown && shown->texture() == texture, withTexture);
        // The icon follows the default texture here, whereas the interface view hides its icon in
        // every case.
        EXPECT_EQ(view->miniIcon->gameObject().activeSelf(), withTexture);
        EXPECT_EQ(view->loadingObj->activeSelf(), !withTexture);
        engine::Destroy(object);
        Step();
    }
}

TEST_F(NativeView, TheAutoSpawnerMakesOneInactiveCopyWhateverItsEnables) {
    // Counts how often the template's build function runs, which is how often a copy was made. It
    // is captured by reference, so it must outlive the template's use.
    int built = 0;
    const auto prefab = std::make_shared<engine::Template>(
        "NativeAdCard",
        [&built](engine::GameObject& root) {
            ++built;
            root.AddComponent<vyn::NativeAdView_UI>();
        },
        engine::RectTransform::Make);
    engine::GameObject* container = engine::GameObject::Create<engine::RectTransform>("List");
    // Two children are already in the list, so index 1 puts the copy between them and the final
    // count is 3.
    for (const char* name : {"First", "Second"})
        engine::GameObject::Create<engine::RectTransform>(name, &container->transform());
    // The container is scaled so that the copy's local scale is worth checking: it must be one
    // relative to its parent, not corrected for the parent's 2.
    container->transform().SetLocalScale({2, 2, 2});

    engine::GameObject* spawnerObject = Child("Spawner", nullptr);
    auto* spawner = spawnerObject->AddComponent<vyn::NativeAdAutoSpawn>();
    spawner->trackingScreenName = "home";
    spawner->nativeAdPrefab = prefab;
    spawner->container = &container->transform();
    spawner->siblingIndex = 1;
    // Two full rounds of enable and disable, then a third enable below, all with a single build
    // expected. The step inside each round lets work put off to the next frame run as well.
    for (int round = 0; round < 2; ++round) {
        spawnerObject->SetActive(true);
        Step();
        spawnerObject->SetActive(false);
    }
    spawnerObject->SetActive(true);
    EXPECT_EQ(built, 1);
    ASSERT_TRUE(spawner->nativeadContent);
    engine::GameObject& copy = spawner->nativeadContent->gameObject();
    EXPECT_EQ(copy.transform().parent(), &container->transform());
    EXPECT_EQ(copy.transform().GetSiblingIndex(), 1);
    EXPECT_EQ(copy.transform().localScale(), engine::Vector3::one());
    EXPECT_EQ(copy.transform().localPosition(), (engine::Vector3{0, 0, 0}));
    EXPECT_FALSE(copy.activeSelf());
    EXPECT_EQ(spawner->nativeadContent->screenName, "home");
    EXPECT_EQ(container->transform().childCount(), 3);

    copy.SetActive(true);  // whoever shows it, the spawner's disable takes it away again
    spawnerObject->SetActive(false);
    EXPECT_FALSE(copy.activeSelf());
}

}  // namespace
