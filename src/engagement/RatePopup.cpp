/*
 * Builds the rating popup in code, decides when it opens and handles the player's choice.
 * ShowIfAvailable counts a session and either opens the popup or runs the close callback at once.
 * A tapped star sets starSelectedIdx_; the rate button, or a short delay when no such button is
 * shown, then leads to OnClickRateButton, which asks for the store review only for the last star.
 * Rating and closing both end in OnClickCloseButton, where pending delays stop and the callback
 * runs. The rule's values live in a static shared by the run, so they outlast a popup.
 */
#include "engagement/RatePopup.h"

#include <fmt/format.h>

#include <string>
#include <utility>

#include "ads/AdsManager.h"
#include "core/Logs.h"
#include "core/Yielder.h"
#include "core/data/SecureData.h"
#include "engagement/InAppReview.h"
#include "engine/core/Engine.h"
#include "engine/input/Input.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/UiBuilders.h"
#include "remoteconfig/RemoteConfig.h"
#include "remoteconfig/RemoteKey.h"

namespace {

constexpr float kCloseButtonDelaySeconds = 1;
constexpr float kConfirmDelaySeconds = 1;
constexpr int kStarCount = 5;
constexpr int kSortingOrder = 1050;  // above the screens and the transition cover, below the notice

// What the run knows of the popup's rule; every run starts from the built-in values.
struct RunSettings {
    bool canShow = true;
    std::int32_t showAtSesionTimes = 5;
    std::int32_t currentSessionCount = 0;
};

RunSettings& Run() {
    static RunSettings settings;
    // The static's initialiser runs once, on the first call, so the reset is registered a single
    // time. The reset assigns to the same object, which keeps references returned earlier valid.
    static const bool registered = [] {
        engine::Engine::AddRunReset([] { settings = RunSettings{}; });
        return true;
    }();
    (void)registered;
    return settings;
}

// The keys as the key asset names them (their own names without the asset).
std::string EnableKey() {
    const vyn::RemoteKey* keys = vyn::RemoteKey::Instance();
    return keys ? keys->rating_popup_enable : "rating_popup_enable";
}
std::string CappingKey() {
    const vyn::RemoteKey* keys = vyn::RemoteKey::Instance();
    return keys ? keys->rating_popup_level_capping : "rating_popup_level_capping";
}

// ---- The game's look, at the reference size of 1080 x 1920. ----

constexpr engine::Color kInk{0.2f, 0.1f, 0.25f, 1};
constexpr engine::Color kWhite{1, 1, 1, 1};

engine::Text* Label(engine::Transform* parent, const std::string& text, int size, engine::Vector2 position,
                    engine::Vector2 box, engine::Color color, float outline) {
    return engine::Caption(parent, text, position, box,
                           {.fontSize = size, .color = color, .outlineWidth = outline, .outlineColor = kInk});
}

engine::Button* MakeButton(const std::string& name, engine::Transform* parent, engine::Vector2 position,
                           engine::Vector2 size, const std::string& sprite, const std::string& caption) {
    engine::GameObject* object = engine::Element(name, parent, position, size);
    engine::Image* image = engine::Picture(object, sprite, kWhite, true);
    auto* button = object->AddComponent<engine::Button>();
    button->SetTargetGraphic(image);
    // The caption is 40% of the button's height: 56 for the rate button's 140 and 44 for the close
    // button's 110.
    Label(&object->transform(), caption, static_cast<int>(size.y * 0.4f), {0, 0}, size, kWhite, 3);
    return button;
}

void BuildPopup(engine::GameObject& root, bool withRateButton) {
    auto* canvas = root.AddComponent<engine::Canvas>();
    canvas->SetOverrideSorting(true);
    canvas->SetSortingOrder(kSortingOrder);
    auto* scaler = root.AddComponent<engine::CanvasScaler>();
    scaler->SetReferenceResolution({1080, 1920});
    scaler->SetMatchWidthOrHeight(0.5f);
    auto* popup = root.AddComponent<RatePopup>();

    engine::GameObject* main = engine::Stretched("MainPopup", &root.transform());
    engine::Picture(main, "", {0, 0, 0, 0.6f}, true);  // touches stop at the backdrop
    popup->mainPopup = main;

    engine::GameObject* panel = engine::Element("Panel", &main->transform(), {0, 40}, {900, 820});
    engine::Picture(panel, "Sprites/UI/panel", kWhite, true);
    engine::Transform* inside = &panel->transform();
    Label(inside, RatePopup::kTitle, 72, {0, 270}, {800, 110}, {1, 0.83f, 0.3f, 1}, 5);
    Label(inside, "Tap a star to rate us!", 40, {0, 175}, {800, 70}, kInk, 0);

    popup->grayScale = std::make_shared<engine::Material>(engine::Shader::Greyscale, "grayScale");
    constexpr float kStarSize = 140;
    constexpr float kStarSpacing = 156;
    for (int i = 0; i < kStarCount; ++i) {
        // Centres the row on the panel: subtracting 2 puts the five stars at -312, -156, 0, 156
        // and 312, which leaves 16 units between stars 140 wide.
        const float x = (static_cast<float>(i) - (kStarCount - 1) / 2.0f) * kStarSpacing;
        engine::GameObject* star =
            engine::Element(fmt::format("Star{}", i + 1), inside, {x, 30}, {kStarSize, kStarSize});
        engine::Image* image = engine::Picture(star, "Sprites/UI/star", kWhite, true);
        auto* button = star->AddComponent<engine::Button>();
        button->SetTargetGraphic(image);
        engine::Ref<RatePopup> owner(popup);
        button->onClick()
            .Subscribe([owner, i] {
                if (owner) owner->OnClickStartButton(i);
            })
            .Release();
        // The position in rateStars has to equal the i captured by the handler, because
        // OnClickStartButton compares the two.
        popup->rateStars.emplace_back(image);
    }

    // Without it rateButton stays null, and a tapped star then confirms by itself.
    if (withRateButton)
        popup->rateButton =
            MakeButton("RateButton", inside, {0, -230}, {440, 140}, "Sprites/UI/button", "RATE");
    popup->closeButton =
        MakeButton("CloseButton", inside, {400, 360}, {110, 110}, "Sprites/UI/button_round", "X");
}

}  // namespace

engine::TemplateRef RatePopup::DefaultTemplate() {
    return MakeTemplate(true);
}

engine::TemplateRef RatePopup::MakeTemplate(bool withRateButton) {
    // The flag is captured by value because the template may build popups after this call has
    // returned.
    return std::make_shared<engine::Template>(
        "RatePopup", [withRateButton](engine::GameObject& root) { BuildPopup(root, withRateButton); },
        engine::RectTransform::Make);
}

bool RatePopup::CanShow() {
    return Run().canShow;
}

void RatePopup::SetCanShow(bool value) {
    Run().canShow = value;
}

std::int32_t RatePopup::showAtSesionTimes() {
    return Run().showAtSesionTimes;
}

std::int32_t RatePopup::currentSessionCount() {
    return Run().currentSessionCount;
}

bool RatePopup::Rated() {
    return vyn::core::data::SecureData::HasKey(kRatedKey);
}

void RatePopup::SetRated(bool) {
    vyn::core::data::SecureData::SetBool(kRatedKey, true);
}

void RatePopup::OnAwake() {
    // The answers touch only the run's settings, so they may come after the popup is gone.
    if (vyn::RemoteConfig* remote = vyn::RemoteConfig::Instance()) {
        const std::string enable = EnableKey();
        const std::string capping = CappingKey();
        remote->AddDefault(enable, CanShow());
        remote->AddDefault(capping, showAtSesionTimes());
        remote->GetBoolAsync(enable, [](bool value) { SetCanShow(value); });
        remote->GetLongAsync(
            capping, [](std::int64_t value) { Run().showAtSesionTimes = static_cast<std::int32_t>(value); });
    }
    // Only the child is switched off; the component's own object is left as it is, so hiding the
    // popup does not stop Update or the delay routines.
    if (mainPopup) mainPopup->SetActive(false);
}

void RatePopup::OnEnable() {
    ResetStars();
}

void RatePopup::Start() {
    engine::Ref<RatePopup> self(this);
    if (closeButton)
        closeButton->onClick()
            .Subscribe([self] {
                if (self) self->OnClickCloseButton();
            })
            .Release();
    if (rateButton)
        rateButton->onClick()
            .Subscribe([self] {
                if (self) self->OnClickRateButton();
            })
            .Release();
}

void RatePopup::Update() {
    // Escape also works while the close button is still held back. With the popup hidden it
    // changes nothing, since no delay or callback is left by then.
    if (engine::Input::GetKeyDown(engine::KeyCode::Escape)) OnClickCloseButton();
}

bool RatePopup::ShowIfAvailable(std::function<void()> callback, bool forceShow) {
    RunSettings& run = Run();
    // Each call counts as a session, including forced ones and those that show nothing.
    run.currentSessionCount += 1;
    vyn::Logs::Log(fmt::format("Rate Popup CanShow={0}: sesstionTimes={1}, target={2}", run.canShow,
                               run.currentSessionCount, run.showAtSesionTimes));
    RatePopup* popup = Instance();
    if (!popup) {
        if (callback) callback();
        return false;
    }
    popup->onCloseCallback_ = std::move(callback);
    // An exact match, so the popup is due at one count only: with the target at 5 that is the
    // fourth call, and the fifth no longer qualifies.
    const bool due = !Rated() && run.currentSessionCount == run.showAtSesionTimes - 1;
    // canShow blocks forced calls too; forceShow only skips the count and the rated check.
    if (!run.canShow || (!forceShow && !due)) {
        // The member is emptied before the call, so a callback that calls ShowIfAvailable again
        // does not lose the new callback it passes.
        if (auto closed = std::exchange(popup->onCloseCallback_, nullptr)) closed();
        return false;
    }
    if (!forceShow)
        vyn::Logs::Log(fmt::format("Rate Popup Show sesstionTimes={0}, target={1}", run.currentSessionCount,
                                   run.showAtSesionTimes));
    popup->OpenPopup();
    return true;
}

void RatePopup::OpenPopup() {
    // Delays left from an earlier opening could otherwise show the close button too soon or
    // confirm a choice made before.
    StopPending();
    // A popup opened again in the same run starts with fresh stars, as at its first opening.
    ResetStars();
    starSelectedIdx_ = 0;
    if (mainPopup) mainPopup->SetActive(true);
    if (closeButton) closeButton->gameObject().SetActive(false);
    // Locked until a star is tapped, so the index of 0 set above is not taken for a choice.
    SetRatePressable(false);
    showClose_ = StartRoutine(IEShowCloseButton());
}

engine::Routine RatePopup::IEShowCloseButton() {
    co_await vyn::Yielder::Wait(kCloseButtonDelaySeconds);
    showClose_ = {};
    if (closeButton) closeButton->gameObject().SetActive(true);
}

bool RatePopup::IsShowing() {
    if (!Initialized()) return false;
    const RatePopup* popup = Instance();
    return popup && popup->mainPopup && popup->mainPopup->activeSelf();
}

void RatePopup::ResetStars() {
    for (size_t i = 0; i < rateStars.size(); ++i) {
        if (!rateStars[i]) continue;
        rateStars[i]->SetColor({1, 1, 1, 1});
        rateStars[i]->SetMaterial(grayScale);
        // Undoes the lock that a self-confirming tap puts on the stars.
        SetStarTappable(i, true);
    }
}

void RatePopup::SetStarTappable(size_t index, bool tappable) {
    if (!rateStars[index]) return;
    if (auto* button = rateStars[index]->GetComponent<engine::Button>()) button->SetInteractable(tappable);
}

void RatePopup::SetRatePressable(bool pressable) {
    if (!rateButton) return;
    rateButton->SetInteractable(pressable);
    // A button that takes no press is drawn faded.
    if (engine::Image* image = rateButton->targetGraphic()) image->SetAlpha(pressable ? 1 : 0.5f);
}

bool RatePopup::RateButtonShown() const {
    return rateButton && rateButton->gameObject().activeInHierarchy();
}

void RatePopup::OnClickStartButton(int index) {
    starSelectedIdx_ = index;
    const bool confirmsByItself = !RateButtonShown();
    for (size_t j = 0; j < rateStars.size(); ++j) {
        if (!rateStars[j]) continue;
        // Locks the choice, so no second tap can change it during the delay.
        if (confirmsByItself) SetStarTappable(j, false);
        // Stars up to the tapped one lose the greyscale material: index 2 clears 0 to 2 and leaves
        // 3 and 4 grey.
        rateStars[j]->SetMaterial(static_cast<int>(j) > index ? grayScale : nullptr);
    }
    if (!confirmsByItself) {
        SetRatePressable(true);
        return;
    }
    if (confirm_) StopRoutine(confirm_);
    confirm_ = StartRoutine(IEConfirmByItself());
}

engine::Routine RatePopup::IEConfirmByItself() {
    co_await vyn::Yielder::Wait(kConfirmDelaySeconds);
    // Cleared first, because OnClickRateButton reaches StopPending, which would otherwise try to
    // stop the routine that is running this very code.
    confirm_ = {};
    OnClickRateButton();
}

void RatePopup::OnClickRateButton() {
    // With five stars only index 4 passes. A lower rating skips the store and just closes.
    if (starSelectedIdx_ >= static_cast<int>(rateStars.size()) - 1) {
        // Leaving for the store's sheet is a pause inside the app: no app-open ad on return.
        vyn::api::ads::AdsManager::SetPauseInsideApp(true);
        // The rating is recorded only when the flow finishes without error. That callback captures
        // nothing, so it can run after the popup is gone.
        if (vyn::InAppReview* review = vyn::InAppReview::Instance())
            review->RequestNativeReview([] { SetRated(true); });
    }
    OnClickCloseButton();
}

void RatePopup::OnClickCloseButton() {
    StopPending();
    // Taking the callback out makes it run at most once per opening, even if close is pressed
    // again. It runs before mainPopup is hidden, so IsShowing is still true inside it.
    if (auto callback = std::exchange(onCloseCallback_, nullptr)) callback();
    if (mainPopup) mainPopup->SetActive(false);
}

void RatePopup::StopPending() {
    if (showClose_) StopRoutine(std::exchange(showClose_, {}));
    if (confirm_) StopRoutine(std::exchange(confirm_, {}));
}
