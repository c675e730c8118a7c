/*
 * Shows a short message on one shared object that is created on demand and kept across scene
 * loads. ShowNotice builds the text and its band on first use, resets their colours and starts the
 * same animation on both. Each animation first stops its predecessor, so notices replace one
 * another instead of queueing. When the fade ends, the graphics are switched off until the next
 * notice.
 */
#include "overlay/NoticeText.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/TypeName.h"
#include "engine/resources/Resources.h"
#include "engine/tween/Tween.h"
#include "engine/ui/UiTween.h"
#include "engine/world/GameObject.h"

namespace {
// The reset hook is registered together with the first use, once per process.
engine::Ref<NoticeText>& TheInstance() {
    static engine::Ref<NoticeText> instance;  // the process-wide instance, forgotten at every new run
    static const bool registered = [] {
        engine::Engine::AddRunReset([] { instance.reset(); });
        return true;
    }();
    (void)registered;
    return instance;
}
}  // namespace

NoticeText* NoticeText::Instance() {
    engine::Ref<NoticeText>& instance = TheInstance();
    if (instance) return instance.get();
    // Yields "NoticeText/NoticeText", the path used at registration.
    const std::string path =
        engine::SimpleTypeName<NoticeText>() + "/" + engine::SimpleTypeName<NoticeText>();
    engine::TemplateRef source = engine::Resources::LoadTemplate(path);
    if (!source) {
        engine::Log::Error("File not exist in path: Resources/" + path);
        return nullptr;
    }
    engine::GameObject* object = engine::Instantiate(*source);
    auto* component = object ? object->GetComponentInChildren<NoticeText>(true) : nullptr;
    // Needed only when Awake did not claim the reference during Instantiate.
    if (component && !instance) instance = component;
    return instance.get();
}

void NoticeText::Awake() {
    engine::Ref<NoticeText>& instance = TheInstance();
    if (instance && instance.get() != this) {
        // Destroy, not DestroyImmediate: the engine is still inside this component's Awake. The
        // duplicate reads as gone at once and is removed at the end of the frame.
        engine::Destroy(&gameObject());
        return;
    }
    instance = this;
    engine::DontDestroyOnLoad(&gameObject());
}

void NoticeText::OnDestroy() {
    engine::Ref<NoticeText>& instance = TheInstance();
    // The end of a rejected duplicate leaves the shared reference alone.
    if (instance.raw() == this) instance.reset();
}

namespace {
constexpr engine::Color kPlateColor{0, 0, 0, 0.55f};
constexpr engine::Vector2 kTextSize{1000, 80};
// The band extends past the text box by 20 on the left and right and by 8 above and below.
constexpr engine::Vector2 kPlateSize{1040, 96};
}  // namespace

void NoticeText::EnsureText() {
    // A text that is already assigned also skips the band, so plate may stay empty; ShowNotice
    // checks it for that reason.
    if (noticeText) return;
    // The band first, so that the text is drawn over it.
    engine::GameObject* band = engine::GameObject::Create<engine::RectTransform>("Plate", &transform());
    auto* image = band->AddComponent<engine::Image>();
    image->SetColor(kPlateColor);
    image->SetRaycastTarget(false);
    static_cast<engine::RectTransform&>(band->transform()).SetSizeDelta(kPlateSize);
    plate = image;
    engine::GameObject* object = engine::GameObject::Create<engine::RectTransform>("Text", &transform());
    auto* text = object->AddComponent<engine::Text>();
    text->SetFontSize(50);
    text->SetRaycastTarget(false);
    text->SetAlignment(engine::TextAnchor::MiddleCenter);
    text->SetOutlineWidth(2);
    static_cast<engine::RectTransform&>(object->transform()).SetSizeDelta(kTextSize);
    noticeText = text;
}

void NoticeText::ShowNotice(const std::string& message, bool errorMessage) {
    EnsureText();
    engine::Text& text = *noticeText;
    text.SetText(message);
    // Restores full opacity, which the previous fade took down to 0.
    text.SetColor({1, 1, 1, 1});
    text.SetOutlineColor(errorMessage ? engine::Color{1, 0, 0, 1} : engine::Color{0, 0, 0, 1});
    Animate(text);
    if (plate) {
        plate->SetColor(kPlateColor);
        Animate(*plate);
    }
}

void NoticeText::Animate(engine::Graphic& graphic) {
    engine::Transform& rect = graphic.transform();
    // The previous fade may have switched the object off when it finished.
    graphic.gameObject().SetActive(true);
    // The fade belongs to the graphic and the rise to its transform, so both are stopped. An old
    // fade left running would hide the new notice early.
    engine::Tweens::Kill(&graphic);
    engine::Tweens::Kill(&rect);
    engine::SetAnchoredPosition(rect, {0, 0});
    // OutBack carries the graphic slightly past 100 before it settles there.
    engine::AnchorPosY(rect, 100, 0.4f).SetEase(engine::Ease::OutBack).SetUpdate(true);
    engine::Ref<engine::Graphic> shown(&graphic);
    // The rise ends at 0.4 s and the fade starts at 0.7 s, so the notice rests for 0.3 s and is
    // gone after 1 s. The checked reference covers a graphic destroyed in the meantime.
    engine::FadeTo(graphic, 0, 0.3f).SetDelay(0.7f).SetUpdate(true).OnComplete([shown] {
        if (shown) shown->gameObject().SetActive(false);
    });
}
