#include "ui/UIComponent.h"

#include "ui/UIExtension.h"

engine::RectTransform* UIComponent::RectTransform() {
    if (!m_RectTransform) {
        m_RectTransform = dynamic_cast<engine::RectTransform*>(&transform());
        if (m_RectTransform) UpdateRect();
    }
    return m_RectTransform.get();
}

engine::Rect UIComponent::GetWorldSpace(const engine::RectTransform& rect) {
    const engine::Vector3 scale = rect.worldScale();
    const engine::Vector2 size = rect.sizeDelta();
    const float width = size.x * scale.x;
    const float height = size.y * scale.y;
    const engine::Rect local = rect.rect();
    const engine::Vector3 centre =
        rect.TransformPoint({local.x + local.width / 2, local.y + local.height / 2, 0});
    return {centre.x - width / 2, centre.y - height / 2, width, height};
}

void UIComponent::UpdateRect() {
    if (engine::RectTransform* rect = RectTransform()) myRect_ = GetWorldSpace(*rect);
}

bool UIComponent::IsCollideWith(const engine::RectTransform& other, bool updateMyRect) {
    if (updateMyRect) UpdateRect();
    const engine::Rect theirs = GetWorldSpace(other);
    return myRect_.x < theirs.xMax() && theirs.x < myRect_.xMax() && myRect_.y < theirs.yMax() &&
           theirs.y < myRect_.yMax();
}

void UIComponent::SetWidth(float size) {
    if (engine::RectTransform* rect = RectTransform()) UIExtension::SetWidth(*rect, size);
}

void UIComponent::SetHeight(float size) {
    if (engine::RectTransform* rect = RectTransform()) UIExtension::SetHeight(*rect, size);
}
