/*
 * Gives native ad views their default look and spawns a view from a template. On enable a view
 * clears its old content, then the base decides whether to call the virtual SetDefaultTexture,
 * which shows the default picture or falls back to the loading indicator. The spawner keeps its
 * copy in nativeadContent, which also guards against making a second one.
 */
#include "ui/ads/NativeAdView.h"

#include "core/Logs.h"

namespace vyn {

namespace {
constexpr engine::Color kShown{1, 1, 1, 1};
constexpr engine::Color kHidden{0, 0, 0, 0};
// The engine's materials carry no textures: the 3D view's main texture ("_MainTex") is the picture
// its sprite renderer draws, under the material's colour.
const char* const kMainTex = "_MainTex";

void HideObjectOf(engine::Component* component) {
    if (component) component->gameObject().SetActive(false);
}
void ShowObject(const engine::Ref<engine::GameObject>& object) {
    if (object) object->SetActive(true);
}
}  // namespace

void NativeAdViewBase::OnEnable() {
    // Both conditions matter: a view without autoListener, or one already registered, does not get
    // the default look.
    if (autoListener && !listenerRegisterd) SetDefaultTexture();
}

void NativeAdViewBase::SetDefaultTexture() {
    ShowObject(loadingObj);
}

void NativeAdView_UI::OnEnable() {
    HideObjectOf(infoGroup.get());
    if (headText) headText->SetText("");
    if (descriptionText) descriptionText->SetText("");
    HideObjectOf(miniIcon.get());
    // The base call leads back to this class's SetDefaultTexture; without it autoListener would
    // have no effect.
    NativeAdViewBase::OnEnable();
}

void NativeAdView_UI::SetDefaultTexture() {
    if (mainImage && defaultMainSpr) {
        mainImage->SetColor(kShown);
        mainImage->SetSprite(defaultMainSpr);
        return;
    }
    // With no default picture the image turns fully transparent but its object stays active.
    if (mainImage) mainImage->SetColor(kHidden);
    ShowObject(loadingObj);
}

void NativeAdView_RawImage::SetDefaultTexture() {
    if (mainImage && defaultMainSpr) {
        mainImage->SetColor(kShown);
        // The image takes a sprite, so the texture is wrapped in a new one on each call.
        mainImage->SetSprite(engine::Sprite::Create(defaultMainSpr, defaultMainSpr->name()));
        return;
    }
    if (mainImage) mainImage->SetColor(kHidden);
    ShowObject(loadingObj);
}

void NativeAdView_3D::SetDefaultTexture() {
    if (mainTexture && defaultMainTex) {
        mainTexture->material()->SetColor(kShown);
        mainTexture->sprite = engine::Sprite::Create(defaultMainTex, kMainTex);
        return;
    }
    if (mainTexture) mainTexture->material()->SetColor(kHidden);
    HideObjectOf(miniIcon.get());
    ShowObject(loadingObj);
}

void NativeAdAutoSpawn::OnEnable() {
    // An existing copy is kept as it is: enabling again neither makes another nor activates it.
    if (nativeadContent || !nativeAdPrefab || !container) return;
    engine::GameObject* copy = engine::Instantiate(*nativeAdPrefab, container.get());
    auto* view = copy ? copy->GetComponentInChildren<NativeAdViewBase>(true) : nullptr;
    if (!view) {
        Logs::LogError("[NativeAdAutoSpawn] The template " + nativeAdPrefab->name() +
                       " holds no native ad view.");
        // The half-made copy is removed and nativeadContent stays empty, so the next enable tries
        // again.
        if (copy) engine::Destroy(copy);
        return;
    }
    nativeadContent = view;
    engine::Transform& placed = copy->transform();
    placed.SetLocalScale(engine::Vector3::one());
    placed.SetLocalPosition({0, 0, 0});
    placed.SetSiblingIndex(static_cast<int>(siblingIndex));
    copy->SetActive(false);
    view->screenName = trackingScreenName;
}

void NativeAdAutoSpawn::OnDisable() {
    if (nativeadContent) nativeadContent->gameObject().SetActive(false);
}

}  // namespace vyn
