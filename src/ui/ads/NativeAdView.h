#pragma once
// Native advertisement views and the component that places one into a container. No network
// of the system serves native advertisements, so a view only ever shows its default picture, or
// its loading indicator when it has none. Three kinds: interface images (NativeAdView_UI),
// interface pictures made from textures (NativeAdView_RawImage: the engine draws a texture on the
// interface through an image of the whole texture) and scene objects (NativeAdView_3D: the
// engine's scene picture is the sprite renderer, and its texts are the engine's one text
// component). Main thread only.
#include <cstdint>
#include <memory>
#include <string>

#include "engine/graphics/Renderer.h"
#include "engine/graphics/Sprite.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/world/Component.h"
#include "engine/world/GameObject.h"
#include "engine/world/Template.h"

namespace vyn {

class INativeAdView {
public:
    virtual ~INativeAdView() = default;
    virtual void SetTrackingScreenName(const std::string& screenName) = 0;
};

class NativeAdViewBase : public engine::Component, public INativeAdView {
public:
    // The screen the view stands on, for the tracking of a native advertisement.
    std::string screenName;
    bool autoListener = false;                   // prepare the default look each time it becomes active
    engine::Ref<engine::GameObject> loadingObj;  // may be absent
    bool listenerRegisterd = false;              // a filled view keeps its look

    void SetTrackingScreenName(const std::string& name) override { screenName = name; }

protected:
    NativeAdViewBase() = default;  // a view is one of the kinds

    // The enable hook.
    void OnEnable() override;
    // Puts the default look in place: the base activates the loading indicator.
    virtual void SetDefaultTexture();
};

class NativeAdView_UI : public NativeAdViewBase {
public:
    engine::SpriteRef defaultMainSpr;
    engine::Ref<engine::Image> adChoice;
    engine::Ref<engine::Image> mainImage;
    engine::Ref<engine::Image> miniIcon;
    engine::Ref<engine::Text> headText;
    engine::Ref<engine::Text> descriptionText;
    engine::Ref<engine::Transform> infoGroup;  // holds the texts

protected:
    void OnEnable() override;
    void SetDefaultTexture() override;
};

class NativeAdView_RawImage : public NativeAdViewBase {
public:
    std::shared_ptr<const engine::Texture> defaultMainSpr;
    engine::Ref<engine::Image> adChoice;
    engine::Ref<engine::Image> mainImage;
    engine::Ref<engine::Text> headText;

protected:
    void SetDefaultTexture() override;
};

class NativeAdView_3D : public NativeAdViewBase {
public:
    std::shared_ptr<const engine::Texture> defaultMainTex;
    engine::Ref<engine::SpriteRenderer> adChoice;
    engine::Ref<engine::SpriteRenderer> mainTexture;
    engine::Ref<engine::SpriteRenderer> miniIcon;
    engine::Ref<engine::Text> headText;
    engine::Ref<engine::Text> bodyText;

protected:
    void SetDefaultTexture() override;
};

// Places one inactive copy of a native view template into `container` the first time it is
// enabled; disabling deactivates the copy.
class NativeAdAutoSpawn : public engine::Component {
public:
    std::string trackingScreenName;
    engine::TemplateRef nativeAdPrefab;  // its root (or a child) holds a NativeAdViewBase
    engine::Ref<engine::Transform> container;
    std::uint32_t siblingIndex = 0;
    engine::Ref<NativeAdViewBase> nativeadContent;  // the copy, once made

protected:
    void OnEnable() override;
    void OnDisable() override;
};

}  // namespace vyn
