#include "ui/BadgeIcon.h"

#include "engine/tween/Tween.h"
#include "engine/world/GameObject.h"

namespace vyn {

namespace {
// Scale to 1.1 and back, forever. A running pulse is replaced, not doubled, and starts from the
// resting size: a badge hidden mid-pulse (buttons hide theirs on every click) would otherwise
// pulse from wherever it stopped and stay enlarged.
void Pulse(engine::Transform& transform, engine::Vector3 restingScale, float halfPeriod) {
    engine::Tweens::Kill(&transform);
    transform.SetLocalScale(restingScale);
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

void BadgeIcon::Awake() {
    restingScale_ = transform().localScale();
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
    Pulse(transform(), restingScale_, 0.5f);
}

void BageIcon::Awake() {
    restingScale_ = transform().localScale();
}

void BageIcon::CheckCondition() {
    if (!condition || !condition->CanShowBage()) {
        gameObject().SetActive(false);
        return;
    }
    Pulse(transform(), restingScale_, 0.3f);
}

void BageIcon::Show() {
    gameObject().SetActive(true);
}
void BageIcon::Hide() {
    gameObject().SetActive(false);
}

}  // namespace vyn
