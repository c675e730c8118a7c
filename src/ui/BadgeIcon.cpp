#include "ui/BadgeIcon.h"

#include "engine/object/GameObject.h"
#include "engine/tween/Tween.h"

namespace vyn {

namespace {
// Scale to 1.1 and back, forever. A running pulse is replaced, not doubled.
void Pulse(engine::Transform& transform, float halfPeriod) {
    engine::Tweens::Kill(&transform);
    engine::Tweens::Scale(transform, 1.1f, halfPeriod).SetLoops(-1, engine::LoopType::Yoyo);
}
}  // namespace

void BadgeCondition::Init(BadgeIcon* badge, std::function<void()> updateCallback) {
    badge_ = badge;
    updateCallback_ = std::move(updateCallback);
}

void BadgeCondition::UpdateStatus() const {
    if (updateCallback_) updateCallback_();
}

void BadgeIcon::Start() {
    if (condition) {
        engine::Ref<BadgeIcon> self(this);
        condition->Init(this, [self] {
            if (self) self->UpdateStatus();
        });
    }
    UpdateStatus();
}

void BadgeIcon::OnEnable() {
    UpdateStatus();
}

void BadgeIcon::UpdateStatus() {
    if (!condition || !condition->CanShowBadge()) {
        gameObject().SetActive(false);
        return;
    }
    Pulse(transform(), 0.5f);
}

void BageIcon::CheckCondition() {
    if (!condition || !condition->CanShowBage()) {
        gameObject().SetActive(false);
        return;
    }
    Pulse(transform(), 0.3f);
}

void BageIcon::Show() {
    gameObject().SetActive(true);
}
void BageIcon::Hide() {
    gameObject().SetActive(false);
}

}  // namespace vyn
