/*
 * Rebuilds an element tree by walking the source depth first. For each object CloneInto creates an
 * inactive counterpart, copies the rectangle and the known components, recurses into the children
 * and only then applies the source's own active flag. Component types not named in CopyComponents
 * are skipped, so support for a new one has to be added there.
 */
#include "engine/ui/UiClone.h"

#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

namespace engine {

namespace {
// Anchors, pivot and size exist only on rectangles and are copied when both sides have them.
// Position, scale and rotation apply to any transform; the position is written after the rectangle
// values, so the source's local position is the last one set.
void CopyRect(const Transform& from, Transform& to) {
    auto* fromRect = dynamic_cast<const RectTransform*>(&from);
    auto* toRect = dynamic_cast<RectTransform*>(&to);
    if (fromRect && toRect) {
        toRect->SetAnchors(fromRect->anchorMin(), fromRect->anchorMax());
        toRect->SetPivot(fromRect->pivot());
        toRect->SetSizeDelta(fromRect->sizeDelta());
    }
    to.SetLocalPosition(from.localPosition());
    to.SetLocalScale(from.localScale());
    to.SetLocalEulerAngles(from.localEulerAngles());
}

// Holds what Image and Text share; a new Graphic property belongs here so that both copies receive
// it.
void CopyGraphic(const Graphic& from, Graphic& to) {
    to.SetColor(from.color());
    to.SetRaycastTarget(from.raycastTarget());
    to.SetMaterial(from.material());
    to.SetEnabled(from.enabled());
}

void CopyComponents(const GameObject& from, GameObject& to) {
    if (auto* canvas = from.GetComponent<Canvas>()) {
        // Each copy is added and filled while its object is still inactive, so its hooks first run
        // with the final values, including the enabled flag set by CopyGraphic.
        auto* copy = to.AddComponent<Canvas>();
        copy->SetOverrideSorting(canvas->overrideSorting());
        copy->SetSortingOrder(canvas->sortingOrder());
    }
    if (auto* image = from.GetComponent<Image>()) {
        auto* copy = to.AddComponent<Image>();
        CopyGraphic(*image, *copy);
        copy->SetSprite(image->sprite());
        copy->SetOverrideSprite(image->overrideSprite());
        copy->SetType(image->type());
        copy->SetFillMethod(image->fillMethod());
        copy->SetFillOrigin(image->fillOrigin());
        copy->SetFillAmount(image->fillAmount());
    }
    if (auto* text = from.GetComponent<Text>()) {
        auto* copy = to.AddComponent<Text>();
        CopyGraphic(*text, *copy);
        copy->SetText(text->text());
        copy->SetFontSize(text->fontSize());
        copy->SetAlignment(text->alignment());
        copy->SetWrap(text->wrap());
        copy->SetOutlineWidth(text->outlineWidth());
        copy->SetOutlineColor(text->outlineColor());
    }
    if (auto* button = from.GetComponent<Button>()) {
        auto* copy = to.AddComponent<Button>();
        copy->SetInteractable(button->interactable());
    }
}

GameObject* CloneInto(const GameObject& source, Transform* parent) {
    GameObject* copy = GameObject::Create<RectTransform>(source.name(), parent);
    copy->SetActive(false);  // complete before its components wake
    CopyRect(source.transform(), copy->transform());
    CopyComponents(source, *copy);
    for (Transform* child : source.transform().children())
        CloneInto(child->gameObject(), &copy->transform());
    // Children reach this line before their parent does. A child switched on here still sits under
    // an inactive parent, so the tree comes alive when its root is switched on.
    copy->SetActive(source.activeSelf());
    return copy;
}
}  // namespace

GameObject* CloneUi(const GameObject& source, Transform* parent) {
    return CloneInto(source, parent);
}

}  // namespace engine
