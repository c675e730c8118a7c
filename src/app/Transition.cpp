/*
 * Hides a scene change behind a full-screen cover. The LoadScene overloads collect the steps to
 * run afterwards and pass a load function to LoadWithCover, which calls it only when the fade-in
 * reports its end. A routine then follows the operation, runs the steps and, if asked, fades the
 * cover out. Whether a fade starts at all depends on fadeState and on the main frame being active,
 * and the first entry of fadeImages carries the end of each fade.
 */
#include "app/Transition.h"

#include "ads/AdsManager.h"
#include "analytics/Tracking.h"
#include "core/Excutor.h"
#include "core/Logs.h"
#include "core/pooling/PoolManager.h"
#include "engagement/PushNotifications.h"
#include "engagement/RatePopup.h"
#include "engine/core/Log.h"
#include "engine/resources/Resources.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiBuilders.h"
#include "engine/ui/UiTween.h"
#include "engine/world/Find.h"

namespace vyn {

namespace {
constexpr const char* kTemplatePath = "Transition/Transition";
constexpr float kFadeSeconds = 0.3f;

void StopTweens(const void* target) {
    engine::Tweens::Kill(target);
}

engine::Tween FadeImage(engine::Image& image, float to, float duration) {
    return engine::FadeTo(image, to, duration).SetUpdate(true).SetEase(engine::Ease::Linear);
}

// Empty steps are skipped, since a caller's null onComplete is put into the list like any other.
void Run(const std::vector<Transition::Callback>& steps) {
    for (const auto& step : steps)
        if (step) step();
}
}  // namespace

// Looks for the registered cover first, then for one already in the scene, and only then creates
// one from the template. Registration itself happens in Awake, not here. The result is null when
// the template cannot be loaded or instantiated, so callers have to check it.
Transition* Transition::Instance() {
    if (instance) return instance.get();
    if (Transition* found = engine::FindObjectOfType<Transition>()) return found;
    engine::TemplateRef source = engine::Resources::LoadTemplate(kTemplatePath);
    if (!source) {
        engine::Log::Error(std::string("Prefab not found at: Resources/") + kTemplatePath);
        return nullptr;
    }
    engine::GameObject* object = engine::Instantiate(*source);
    return object ? object->GetComponentInChildren<Transition>(true) : nullptr;
}

void Transition::Awake() {
    if (instance && instance.get() != this) {
        // Destroy, not DestroyImmediate: the engine is still inside this component's Awake. The
        // duplicate no longer counts as alive at once and is gone at the end of the frame.
        engine::Destroy(&gameObject());
        return;
    }
    instance = this;
    // The load routine runs on this component, so the cover has to outlive the scene it is
    // replacing.
    engine::DontDestroyOnLoad(&gameObject());
}

void Transition::OnDestroy() {
    // Only the registered cover clears the entry; a duplicate destroyed by Awake must leave the
    // real one in place.
    if (instance.raw() == this) instance.reset();
}

// Builds the cover in code and wires its parts to the component's fields, the same fields the
// fades and the progress calls use.
engine::TemplateRef Transition::DefaultTemplate() {
    return std::make_shared<engine::Template>(
        "Transition",
        [](engine::GameObject& root) {
            auto* canvas = root.AddComponent<engine::Canvas>();
            canvas->SetOverrideSorting(true);
            canvas->SetSortingOrder(1000);  // above every screen
            auto* transition = root.AddComponent<Transition>();

            engine::GameObject* frame = engine::Stretched("MainFrame", &root.transform());
            auto* cover = frame->AddComponent<engine::Image>();
            cover->SetColor(engine::Color::black());
            transition->mainFrame = frame;
            // Has to be the first entry: FadeIn and FadeOut hang their completion on index 0.
            transition->fadeImages.emplace_back(cover);

            auto* logo = engine::Anchored("Logo", &frame->transform(), {0.5f, 0.5f}, {0, 120}, {360, 360})
                             ->AddComponent<engine::Image>();
            transition->logo = logo;
            logo->gameObject().SetActive(false);

            engine::GameObject* bar =
                engine::Anchored("ProgressBar", &frame->transform(), {0.5f, 0.2f}, {0, 0}, {700, 36});
            auto* background = bar->AddComponent<engine::Image>();
            background->SetColor({0.2f, 0.2f, 0.25f, 1});
            auto* progress = bar->AddComponent<LoadingProgressBar>();
            auto* fill = engine::Stretched("Fill", &bar->transform())->AddComponent<engine::Image>();
            fill->SetColor({0.98f, 0.76f, 0.2f, 1});
            fill->SetType(engine::Image::Type::Filled);
            fill->SetFillMethod(engine::Image::FillMethod::Horizontal);
            fill->SetFillAmount(0);
            auto* caption = engine::Anchored("Loading", &bar->transform(), {0.5f, 1}, {0, 40}, {400, 50})
                                ->AddComponent<engine::Text>();
            caption->SetFontSize(32);
            caption->SetAlignment(engine::TextAnchor::MiddleCenter);
            auto* loadingText = caption->gameObject().AddComponent<LoadingText>();
            loadingText->text = caption;
            progress->bg = background;
            progress->progressFill = fill;
            progress->loadingText = loadingText;
            transition->loadingProgressBar = progress;
            bar->SetActive(false);
            // Starts inactive so that IsShowing answers false and the first FadeIn really runs.
            frame->SetActive(false);
        },
        engine::RectTransform::Make);
}

bool Transition::IsShowing() const {
    return mainFrame && mainFrame->activeSelf();
}

// When the cover is already up or on its way, no tween is started: both callbacks run at once, the
// step callback first, before this call returns.
void Transition::FadeIn(Callback onFinished, Callback onStepUpdate, float from, float to, float duration) {
    if (IsShowing() || fadeState == FadeState::FadeIn) {
        if (onStepUpdate) onStepUpdate();
        if (onFinished) onFinished();
        return;
    }
    Logs::Log("[Transition] Fadein");
    fadeState = FadeState::FadeIn;
    // Must come before the loop, which passes over images that are not active in the hierarchy.
    if (mainFrame) mainFrame->SetActive(true);
    for (size_t i = 0; i < fadeImages.size(); ++i) {
        engine::Image* image = fadeImages[i].get();
        if (!image || !image->gameObject().activeInHierarchy()) continue;
        StopTweens(image);
        image->SetAlpha(from);
        engine::Tween tween = FadeImage(*image, to, duration);
        if (onStepUpdate) tween.OnStepComplete(onStepUpdate);
        // The step callback is attached to every image that fades, the completion only to the
        // first, so fadeImages[0] has to be present and active for onFinished to run.
        if (i != 0) continue;
        if (logo) {
            // The logo may still carry the scale or colour of an earlier animation, so its tweens
            // are ended and both are reset.
            StopTweens(logo.get());
            StopTweens(&logo->transform());
            logo->transform().SetLocalScale(engine::Vector3::one());
            logo->SetColor(engine::Color::white());
        }
        // The state is cleared before the callback because the callback may start a FadeOut, as
        // LoadWithCover does after a refused load; clearing it afterwards would erase the new
        // state.
        tween.OnComplete([this, onFinished] {
            fadeState = FadeState::None;
            if (onFinished) onFinished();
        });
    }
    if (loadingProgressBar) loadingProgressBar->FadeIn(duration);
}

void Transition::FadeOut(Callback onFinished, Callback onStepUpdate, float from, float to, float duration) {
    // Mirrors FadeIn: with no cover up, or one already leaving, the callbacks run at once and
    // nothing is animated.
    if (!IsShowing() || fadeState == FadeState::FadeOut) {
        if (onStepUpdate) onStepUpdate();
        if (onFinished) onFinished();
        return;
    }
    Logs::Log("[Transition] Fadeout");
    fadeState = FadeState::FadeOut;
    for (size_t i = 0; i < fadeImages.size(); ++i) {
        engine::Image* image = fadeImages[i].get();
        if (!image || !image->gameObject().activeInHierarchy()) continue;
        StopTweens(image);
        // A start of exactly 1 means "from where it is".
        if (from != 1.0f) image->SetAlpha(from);
        engine::Tween tween = FadeImage(*image, to, duration);
        if (onStepUpdate) tween.OnStepComplete(onStepUpdate);
        if (i != 0) continue;
        // The callback runs while the frame is still active; the frame is switched off and the bar
        // emptied only after it returns.
        tween.OnComplete([this, onFinished] {
            fadeState = FadeState::None;
            if (onFinished) onFinished();
            if (mainFrame) mainFrame->SetActive(false);
            if (loadingProgressBar) loadingProgressBar->Hide();
        });
    }
    if (loadingProgressBar) loadingProgressBar->FadeOut(duration);
}

void Transition::LoadScene(int buildIndex, bool fadeOutOnComplete, bool showProgress, bool showLogo,
                           Callback onComplete, bool recycleAllPool) {
    std::vector<Callback> steps{std::move(onComplete)};
    // The push-notification service starts once the home scene is first reached.
    if (buildIndex == 1 && !api::notifications::PushNotifications::Initialized()) {
        // Runs with the other steps after the new scene has loaded, so a refused load does not
        // start the service.
        steps.push_back([] {
            Excutor::Schedule([] { api::notifications::PushNotifications::Instance()->Preload(); }, 1, false);
        });
    }
    // The load is passed as a function, not as a started operation, so that it begins only behind
    // the finished cover.
    LoadWithCover([buildIndex] { return engine::SceneManager::Current().LoadSceneAsync(buildIndex); },
                  fadeOutOnComplete, showProgress, showLogo, std::move(steps), recycleAllPool);
}

void Transition::LoadScene(const std::string& sceneName, bool fadeOutOnComplete, bool showProgress,
                           bool showLogo, Callback onComplete, bool recycleAllPool) {
    LoadWithCover([sceneName] { return engine::SceneManager::Current().LoadSceneAsync(sceneName); },
                  fadeOutOnComplete, showProgress, showLogo, {std::move(onComplete)}, recycleAllPool);
}

void Transition::LoadCurrentScene(bool fadeOut, bool showProgress, bool showLogo, Callback onComplete,
                                  bool recycleAllPool) {
    // Goes through the index overload, so reloading the scene with index 1 also gets the
    // push-notification step.
    LoadScene(engine::SceneManager::Current().activeScene().buildIndex(), fadeOut, showProgress, showLogo,
              std::move(onComplete), recycleAllPool);
}

void Transition::LoadWithCover(std::function<std::shared_ptr<engine::AsyncOperation>()> load,
                               bool fadeOutOnComplete, bool showProgress, bool showLogo,
                               std::vector<Callback> steps, bool recycleAllPool) {
    // Empties and activates the bar before the cover appears, so that the amount of an earlier
    // load is not seen. Without showProgress the bar is left as it is.
    if (showProgress && loadingProgressBar) loadingProgressBar->SetProgress(0, true);
    ShowLogo(showLogo);
    FadeIn(
        [this, load, fadeOutOnComplete, showProgress, steps, recycleAllPool] {
            std::shared_ptr<engine::AsyncOperation> operation = load();
            if (!operation) {
                // The scene manager refused the load and logged why: the cover lifts again, so
                // that the scene that asked stays in play.
                ShowLogo(false);
                FadeOut(nullptr, nullptr, 1, 0, kFadeSeconds);
                return;
            }
            StartLoad(operation, showProgress, fadeOutOnComplete, steps, recycleAllPool);
        },
        nullptr, 0, 1, kFadeSeconds);
}

void Transition::StartLoad(std::shared_ptr<engine::AsyncOperation> operation, bool showProgress, bool fadeOut,
                           std::vector<Callback> onNewSceneLoaded, bool recycleAllPool) {
    StartRoutine(IELoadSceneAsync(std::move(operation), showProgress, fadeOut, std::move(onNewSceneLoaded),
                                  recycleAllPool));
}

engine::Routine Transition::IELoadSceneAsync(std::shared_ptr<engine::AsyncOperation> operation,
                                             bool showProgress, bool fadeOut,
                                             std::vector<Callback> onNewSceneLoaded, bool recycleAllPool) {
    // Done before the first wait, while the cover hides the objects going back to their pools.
    if (recycleAllPool) PoolManager::Instance()->RecycleAll();
    if (auto* ads = api::ads::AdsManager::Instance()) {
        // The banner is taken away for the length of the load, destroyed or just hidden as the ad
        // manager decides. Its return is queued as the last step, after the caller's own.
        if (ads->CanReloadBanner()) {
            ads->DestroyBanner();
        } else {
            ads->HideBanner();
        }
        onNewSceneLoaded.push_back([] {
            // The manager is fetched again because this step runs frames later, when the earlier
            // pointer may no longer hold.
            if (auto* manager = api::ads::AdsManager::Instance()) manager->ShowBanner("");
        });
    }
    // The operation is polled once per frame; one that is already done goes straight to the steps.
    while (!operation->isDone()) {
        if (showProgress && loadingProgressBar) loadingProgressBar->SetProgress(operation->progress(), true);
        co_await engine::NextFrame{};
    }
    // The steps run with the cover still up, in the order they were added: the caller's callback,
    // the push-notification step if there is one, then the banner.
    Run(onNewSceneLoaded);
    // Without fadeOut the cover stays up after the load, and the caller has to call FadeOut.
    if (!fadeOut) co_return;
    // The rating popup is requested from the fade's completion, so it does not open underneath the
    // cover.
    FadeOut(
        [] {
            if (api::analytics::Tracking::IsWinLastLevel()) RatePopup::ShowIfAvailable(nullptr, false);
        },
        nullptr, 1, 0, kFadeSeconds);
}

void Transition::ShowProgress(float progress, bool showText) {
    if (loadingProgressBar) loadingProgressBar->SetProgress(progress, showText);
}

void Transition::HideProgress() {
    if (loadingProgressBar) loadingProgressBar->Hide();
}

void Transition::ShowLogo(bool show) {
    if (!logo) return;
    // A logo without a sprite stays hidden, since an image without one is drawn as a plain
    // rectangle, as the cover itself is.
    logo->gameObject().SetActive(show && logo->sprite());
}

// A null sprite hides the logo and any other shows it at once; the next load decides again through
// ShowLogo.
void Transition::SetLogoImage(engine::SpriteRef sprite) {
    if (!logo) return;
    logo->SetSprite(sprite);
    logo->gameObject().SetActive(static_cast<bool>(sprite));
}

}  // namespace vyn
