#include "ui/TutorialManager.h"

#include <cmath>

#include "engine/graphics/Camera.h"
#include "engine/tween/Tween.h"
#include "engine/ui/UiClone.h"
#include "engine/ui/UiTween.h"

namespace vyn::detail {

void ShowArrow(engine::RectTransform& arrow, engine::Vector3 where, float lift, float bounce, bool local) {
    engine::Tweens::Kill(&arrow);
    arrow.gameObject().SetActive(true);
    arrow.SetPosition(where + engine::Vector3{0, lift, 0});
    if (local) {
        const engine::Vector3 start = arrow.localPosition();
        engine::Tweens::LocalMove(arrow, start + engine::Vector3{0, bounce, 0}, 0.5f)
            .SetLoops(-1, engine::LoopType::Yoyo);
    } else {
        engine::AnchorPosY(arrow, arrow.anchoredPosition().y + bounce, 0.5f)
            .SetLoops(-1, engine::LoopType::Yoyo);
    }
    arrow.SetAsLastSibling();
}

engine::GameObject* CopyControl(const engine::Button& target, engine::Transform& parent) {
    engine::GameObject* copy = engine::CloneUi(target.gameObject(), &parent);
    if (auto* rect = dynamic_cast<engine::RectTransform*>(&copy->transform())) rect->SetPivot({0.5f, 0.5f});
    copy->transform().SetPosition(target.transform().position());
    return copy;
}

}  // namespace vyn::detail

namespace vyn {

void TutorialManager3D::PlaceHole(const engine::Renderer& target) {
    const engine::Camera* camera = engine::Camera::main();
    if (!camera || !unmaskRect) return;
    const engine::Vector3 position = target.transform().position();
    const engine::Vector3 screen = camera->WorldToScreenPoint(position);
    unmaskRect->SetPosition({screen.x, screen.y, 0});
    const engine::Bounds bounds = target.bounds();
    const engine::Vector3 a = camera->WorldToScreenPoint(position + bounds.extents);
    const engine::Vector3 b = camera->WorldToScreenPoint(position - bounds.extents);
    unmaskRect->SetSizeDelta({std::abs(a.x - b.x), std::abs(a.y - b.y)});
}

void TutorialMask::ShowMask(engine::Button* target) {
    if (!target) return;
    Show(false, {});
    engine::GameObject* copy = detail::CopyControl(*target, transform());
    if (arrow) {
        detail::ShowArrow(*arrow, copy->transform().position(), 60, -50, true);
    }
    auto* button = copy->GetComponent<engine::Button>();
    if (!button) return;
    engine::Ref<TutorialMask> self(this);
    engine::Ref<engine::GameObject> copied(copy);
    button->onClick()
        .Subscribe([self, copied] {
            if (!self) return;
            if (self->arrow) self->arrow->gameObject().SetActive(false);
            if (copied) engine::Destroy(copied.get());
            self->Hide(true, {});
        })
        .Release();
}

}  // namespace vyn
