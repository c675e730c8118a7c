#include "ui/SafeArea.h"

#include <fmt/format.h>

#include "ads/AdsManager.h"
#include "core/Logs.h"
#include "engine/core/Application.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/world/GameObject.h"
#include "ui/UiFind.h"

namespace vyn {

namespace {
float& CanvasRatioValue() {
    static float ratio = 1;  // process-wide by design; reset for every run
    static const bool registered = [] {
        engine::Engine::AddRunReset([] { ratio = 1; });
        return true;
    }();
    (void)registered;
    return ratio;
}
}  // namespace

float SafeArea::canvasRatio() {
    return CanvasRatioValue();
}

void SafeArea::Awake() {
    recTransform = dynamic_cast<engine::RectTransform*>(&transform());
    const auto* scaler = FindInParents<engine::CanvasScaler>(transform());
    const float width = static_cast<float>(engine::Screen::width());
    const float height = static_cast<float>(engine::Screen::height());
    if (scaler && scaler->matchWidthOrHeight() == 0) {
        const engine::Vector2 reference = scaler->referenceResolution();
        CanvasRatioValue() = height / (width / reference.x) / reference.y;
    }
    engine::Log::Info(fmt::format(
        "<color=yellow>[SafeArea] dpi={0}, ScreenSize=({1},{2}), safe.height = {3}, canvasRatio={4}</color>",
        engine::Screen::dpi(), engine::Screen::width(), engine::Screen::height(),
        engine::Screen::safeArea().height, canvasRatio()));
}

void SafeArea::Start() {
    if (!recTransform) return;
    const engine::Rect safe = engine::Screen::safeArea();
    const float width = static_cast<float>(engine::Screen::width());
    const float height = static_cast<float>(engine::Screen::height());
    safeAnchorMin = {safe.x / width, safe.y / height};
    safeAnchorMax = {safe.xMax() / width, safe.yMax() / height};
    recTransform->SetAnchors(safeAnchorMin, safeAnchorMax);
    recTransform->SetPivot({0, 1});
    if (maskTop) CreateMask("SafeTop", 32000, {0, 1}, {0, 0});
    if (maskBottom) CreateMask("SafeBottom", 30000, {0, 0}, {0, 1});
    if (!adjustOnBannerChanged) return;

    api::ads::AdsManager* ads = api::ads::AdsManager::Instance();
    if (!ads) return;
    recTransform->SetPivot(ads->IsBannerOnBottom() ? engine::Vector2{0, 1} : engine::Vector2{0, 0});
    engine::Ref<SafeArea> self(this);
    bannerChanged_ = ads->onBannerHeightChanged.Subscribe([self](Mediation mediation, float bannerHeight) {
        if (self) self->OnBannerHeighChanged(mediation, bannerHeight);
    });
    OnBannerHeighChanged(Mediation::admob, ads->GetBannerHeight());
}

void SafeArea::CreateMask(const char* name, int sortingOrder, engine::Vector2 anchor, engine::Vector2 pivot) {
    engine::GameObject* mask = engine::GameObject::Create<engine::RectTransform>(name, recTransform.get());
    auto* image = mask->AddComponent<engine::Image>();
    image->SetColor({0, 0, 0, 1});
    auto* canvas = mask->AddComponent<engine::Canvas>();
    canvas->SetOverrideSorting(true);
    canvas->SetSortingOrder(sortingOrder);
    auto& rect = static_cast<engine::RectTransform&>(mask->transform());
    rect.SetAnchors({0, anchor.y}, {1, anchor.y});
    rect.SetPivot(pivot);
    rect.SetSizeDelta({0, 500});
    rect.SetAnchoredPosition({0, 0});
    rect.SetLocalScale(engine::Vector3::one());
    const engine::Vector3 local = rect.localPosition();
    rect.SetLocalPosition({local.x, local.y, 0});
}

void SafeArea::OnBannerHeighChanged(Mediation mediation, float height) {
    if (!adjustOnBannerChanged || !recTransform) return;
    const float applied = canvasRatio() * height;
    Logs::Log(
        fmt::format("[SafeArea] OnBannerHeighChanged mediation={0}, banner real height={1}, apply "
                    "height={2}, canvasRatio={3}",
                    ToString(mediation), height, applied, canvasRatio()));
    if (applied > 0) {
        api::ads::AdsManager* ads = api::ads::AdsManager::Instance();
        const bool bottom = ads && ads->IsBannerOnBottom();
        if (mediation == Mediation::ironSource) {
            if (bottom) {
                recTransform->SetAnchors({safeAnchorMin.x, 0}, safeAnchorMax);
            } else {
                recTransform->SetAnchors(safeAnchorMin, {safeAnchorMax.x, 1});
            }
        } else {
            recTransform->SetAnchors(safeAnchorMin, safeAnchorMax);
        }
        onBannerShowing.Raise();
    } else {
        recTransform->SetAnchors(safeAnchorMin, safeAnchorMax);
        onBannerHide.Raise();
    }
    const engine::Vector2 size = recTransform->sizeDelta();
    recTransform->SetSizeDelta({size.x, -applied});
}

void SafeArea::OnDestroy() {
    if (adjustOnBannerChanged && api::ads::AdsManager::Initialized()) bannerChanged_.Disconnect();
}

}  // namespace vyn
