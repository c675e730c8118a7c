/*
 * Keeps one mask for the whole process and builds its default look in code. Instance creates the
 * mask on demand, and Awake claims the shared reference and keeps the object across scene loads.
 * Showing and hiding switch only the MainUI child, so the root with this component stays active.
 * Update turns the icon while that child is visible, and OnDestroy gives the shared reference
 * back.
 */
#include "overlay/LoadingMask.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <numbers>

#include "core/Logs.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/graphics/Sprite.h"
#include "engine/resources/Resources.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"

namespace vyn {

namespace {
// Must equal the path under which the game registers the template, or Instance finds nothing.
constexpr const char* kTemplatePath = "LoadingMask/LoadingMask";

// The first call also registers the reset hook. The static flag makes that happen once, however
// often the function is called.
engine::Ref<LoadingMask>& TheInstance() {
    static engine::Ref<LoadingMask> instance;  // the process-wide mask, forgotten at every new run
    static const bool registered = [] {
        engine::Engine::AddRunReset([] { instance.reset(); });
        return true;
    }();
    (void)registered;
    return instance;
}

// The cast is unchecked: the object must have been created with a RectTransform, as those in this
// file are.
engine::RectTransform& RectOf(engine::GameObject* object) {
    return static_cast<engine::RectTransform&>(object->transform());
}

// Both anchors sit at the parent's centre, so the position is an offset from the middle and the
// size is absolute.
engine::GameObject* Placed(const std::string& name, engine::Transform* parent, engine::Vector2 position,
                           engine::Vector2 size) {
    engine::GameObject* object = engine::GameObject::Create<engine::RectTransform>(name, parent);
    RectOf(object).SetAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
    RectOf(object).SetAnchoredPosition(position);
    RectOf(object).SetSizeDelta(size);
    return object;
}

// A ring of twelve dots whose opacity falls off around the ring, so that turning it reads as a
// spinner.
engine::SpriteRef SpinnerSprite() {
    // The ring fits the texture: the centre is at 48, and 34 for the ring plus 7.5 for a dot and
    // its soft edge reaches 89.5 of 96.
    constexpr int kSize = 96;
    constexpr int kDots = 12;
    constexpr float kRingRadius = 34;
    constexpr float kDotRadius = 7;
    auto texture = std::make_shared<engine::Texture>(kSize, kSize, "LoadingIcon");
    const float centre = kSize / 2.0f;
    for (int y = 0; y < kSize; ++y) {
        for (int x = 0; x < kSize; ++x) {
            float alpha = 0;
            for (int dot = 0; dot < kDots; ++dot) {
                const float angle = 2 * std::numbers::pi_v<float> * static_cast<float>(dot) / kDots;
                // The half moves the sample to the middle of the pixel. Subtracting the sine makes
                // the dots advance towards smaller y first: dot 3, at a quarter turn, is centred
                // at y = 14.
                const float dx = x + 0.5f - (centre + kRingRadius * std::cos(angle));
                const float dy = y + 0.5f - (centre - kRingRadius * std::sin(angle));
                // Gives each dot an edge one pixel wide: full coverage up to a distance of 6.5,
                // half at 7 and none from 7.5 on.
                const float coverage =
                    std::clamp(kDotRadius + 0.5f - std::sqrt(dx * dx + dy * dy), 0.0f, 1.0f);
                // Dot 0 is fully opaque, dot 6 has 0.575 and dot 11 about 0.22, which leaves a
                // visible jump between the last dot and the first.
                const float fade = 1 - 0.85f * static_cast<float>(dot) / kDots;
                // Neighbouring dots are about 17.6 apart and at most 15 wide, so they do not
                // overlap and the maximum simply picks the dot that covers this pixel.
                alpha = std::max(alpha, coverage * fade);
            }
            texture->SetPixel(x, y, engine::Color32::From({1, 1, 1, alpha}));
        }
    }
    return engine::Sprite::Create(std::move(texture), "LoadingIcon");
}
}  // namespace

LoadingMask* LoadingMask::Instance() {
    engine::Ref<LoadingMask>& instance = TheInstance();
    if (instance) return instance.get();
    engine::TemplateRef source = engine::Resources::LoadTemplate(kTemplatePath);
    if (!source) {
        engine::Log::Error(std::string("Find not found at Resources/") + kTemplatePath);
        return nullptr;
    }
    engine::GameObject* object = engine::Instantiate(*source);
    auto* component = object ? object->GetComponentInChildren<LoadingMask>(true) : nullptr;
    // Awake may already have claimed the reference during Instantiate. This assignment covers a
    // component whose Awake has not run yet.
    if (component && !instance) instance = component;
    return instance.get();
}

engine::TemplateRef LoadingMask::DefaultTemplate() {
    // The spinner is drawn once here, and the lambda shares that sprite with each mask it builds.
    engine::SpriteRef spinner = SpinnerSprite();
    return std::make_shared<engine::Template>(
        "LoadingMask",
        [spinner](engine::GameObject& root) {
            auto* canvas = root.AddComponent<engine::Canvas>();
            canvas->SetOverrideSorting(true);
            canvas->SetSortingOrder(1200);  // above the transition cover and the notice
            auto* mask = root.AddComponent<LoadingMask>();

            engine::GameObject* main =
                engine::GameObject::Create<engine::RectTransform>("MainUI", &root.transform());
            RectOf(main).SetAnchors({0, 0}, {1, 1});
            RectOf(main).SetSizeDelta({0, 0});
            auto* overlay = main->AddComponent<engine::Image>();
            overlay->SetColor({0, 0, 0, 0.75f});  // a raycast target: touches stop here
            mask->mainUI = main;

            auto* icon =
                Placed("LoadingIcon", &main->transform(), {0, 40}, {140, 140})->AddComponent<engine::Image>();
            icon->SetSprite(spinner);
            icon->SetRaycastTarget(false);
            mask->loadingIcon = &icon->transform();

            auto* caption =
                Placed("Content", &main->transform(), {0, -100}, {900, 80})->AddComponent<engine::Text>();
            caption->SetFontSize(44);
            caption->SetAlignment(engine::TextAnchor::MiddleCenter);
            caption->SetRaycastTarget(false);
            mask->contentText = caption;
            // A new mask starts hidden, so creating it through Instance does not block the screen
            // until Show is called.
            main->SetActive(false);
        },
        engine::RectTransform::Make);
}

void LoadingMask::Awake() {
    engine::Ref<LoadingMask>& instance = TheInstance();
    if (instance && instance.get() != this) {
        // Destroy, not DestroyImmediate: the engine is still inside this component's Awake. The
        // duplicate reads as gone at once and is removed at the end of the frame.
        engine::Destroy(&gameObject());
        return;
    }
    instance = this;
    engine::DontDestroyOnLoad(&gameObject());
}

void LoadingMask::OnDestroy() {
    engine::Ref<LoadingMask>& instance = TheInstance();
    // A duplicate that Awake rejected also ends here, and it must not clear the reference to the
    // mask in use.
    if (instance.raw() == this) instance.reset();
}

void LoadingMask::Show() {
    // Clears the caption that an earlier Show may have left.
    SetContent("");
    if (mainUI) mainUI->SetActive(true);
    Logs::Log("[LoadingMask] Show loading mask with no content");
}

void LoadingMask::Show(const std::string& content) {
    SetContent(content);
    if (mainUI) mainUI->SetActive(true);
    Logs::Log("[LoadingMask] Show loading mask for " + content);
}

void LoadingMask::Hide() {
    if (mainUI) mainUI->SetActive(false);
}

void LoadingMask::SetContent(const std::string& msg) {
    if (contentText) contentText->SetText(msg);
}

void LoadingMask::Update() {
    // While hidden the icon keeps its angle and continues from there at the next Show.
    if (!IsShowing() || !loadingIcon) return;
    engine::Vector3 angles = loadingIcon->localEulerAngles();
    // The remainder keeps the angle within one turn. A full turn takes 360 / 8 = 45 frames, which
    // is 0.75 s at 60 frames a second.
    angles.z = std::fmod(angles.z + kIconStepDegrees, 360.0f);
    loadingIcon->SetLocalEulerAngles(angles);
}

}  // namespace vyn
