// The first scene (build index 0) at a reference size of 1080 x 1920: the first loading screen
// over the first mode's background, with the game's logo, the progress bar that appears after the
// logo time, and the build's version in a corner.
#include <string>

#include "app/BuildVersionInfo.h"
#include "app/FirstLoading.h"
#include "app/LoadingProgressBar.h"
#include "app/LoadingText.h"
#include "app/SplashLogoLoading.h"
#include "engine/graphics/Camera.h"
#include "engine/graphics/Sprites.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiBuilders.h"
#include "game/GameData.h"
#include "game/TonkleGame.h"
#include "ui/MatchWidthOrHeight.h"

namespace vyn::tonkle {

using engine::Anchored;
using engine::Element;
using engine::Picture;
using engine::RectOf;
using engine::Stretched;

namespace {

constexpr engine::Color kInk{0.2f, 0.1f, 0.25f, 1};
// Above the play scene's screens while both are loaded, below the transition cover.
constexpr int kSortingOrder = 900;

engine::Text* Label(engine::GameObject* object, int size, engine::TextAnchor alignment) {
    auto* label = object->AddComponent<engine::Text>();
    label->SetFontSize(size);
    label->SetColor(engine::Color::white());
    label->SetAlignment(alignment);
    label->SetOutlineWidth(3);
    label->SetOutlineColor(kInk);
    label->SetRaycastTarget(false);
    return label;
}

LoadingProgressBar* BuildBar(engine::Transform* parent) {
    engine::GameObject* bar = Anchored("ProgressBar", parent, {0.5f, 0.5f}, {0, -600}, {720, 44});
    engine::Image* background = Picture(bar, "", {0.23f, 0.12f, 0.29f, 0.85f});
    auto* progress = bar->AddComponent<LoadingProgressBar>();
    engine::Image* fill = Picture(Stretched("Fill", &bar->transform()), "", {1.0f, 0.82f, 0.3f, 1});
    fill->SetType(engine::Image::Type::Filled);
    fill->SetFillMethod(engine::Image::FillMethod::Horizontal);
    fill->SetFillAmount(0);
    engine::GameObject* caption = Anchored("Loading", &bar->transform(), {0.5f, 1}, {0, 50}, {420, 60});
    auto* loadingText = caption->AddComponent<LoadingText>();
    loadingText->text = Label(caption, 40, engine::TextAnchor::MiddleCenter);
    progress->bg = background;
    progress->progressFill = fill;
    progress->loadingText = loadingText;
    bar->SetActive(false);
    return progress;
}

}  // namespace

void BuildLoadingScene() {
    engine::GameObject* cameraObject = engine::GameObject::Create("Main Camera");
    auto* camera = cameraObject->AddComponent<engine::Camera>();
    camera->isMain = true;
    camera->backgroundColor = {0.56f, 0.83f, 1.0f, 1};

    // Built inactive, so that the components wake with their fields set.
    engine::GameObject* root = engine::GameObject::Create<engine::RectTransform>("FirstLoading");
    root->SetActive(false);
    auto* canvas = root->AddComponent<engine::Canvas>();
    canvas->SetOverrideSorting(true);
    canvas->SetSortingOrder(kSortingOrder);
    root->AddComponent<engine::CanvasScaler>()->SetReferenceResolution({1080, 1920});
    root->AddComponent<MatchWidthOrHeight>();
    engine::Transform* screen = &root->transform();

    Picture(Stretched("Background", screen), "Sprites/Mode_1/background", engine::Color::white());
    engine::GameObject* logoObject = Anchored("Logo", screen, {0.5f, 0.5f}, {0, 160}, {820, 820});
    auto* splash = logoObject->AddComponent<SplashLogoLoading>();
    splash->logo = Picture(logoObject, "Sprites/UI/logo", engine::Color::white());
    splash->fadeOut = false;  // the logo stays above the bar until the home scene shows

    engine::GameObject* version = Anchored("Version", screen, {1, 0}, {-150, 50}, {260, 50});
    Label(version, 28, engine::TextAnchor::MiddleRight);
    version->AddComponent<BuildVersionInfo>();

    LoadingProgressBar* bar = BuildBar(screen);
    auto* loading = root->AddComponent<FirstLoading>();
    loading->loadingProgress = bar;
    loading->delayActiveObjects = {&bar->gameObject()};
    loading->nextSceneIdx = kPlaySceneIndex;
    loading->nextSceneIdx_FirstInstall = kPlaySceneIndex;
    loading->preloadGameData = [] {
        if (GameData* data = GameData::Instance()) data->Preload();
    };
    root->SetActive(true);
}

}  // namespace vyn::tonkle
