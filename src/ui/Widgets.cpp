/*
 * Drives small scene widgets through the engine's start, enable and update hooks. Timed work takes
 * three forms: per-frame routines that write a value and wait for the next frame, one tween that
 * swings the arrow, and one delayed call that bends the text. The arrow's tween handle is the
 * shared state of the multiplier widget: the coin text keeps updating while that tween is active,
 * and reading the final multiplier ends both. The hiding tool has two triggers, touches and button
 * clicks, which share one timestamp.
 */
#include "ui/Widgets.h"

#include <cmath>
#include <numbers>
#include <string>

#include "ads/AdsManager.h"
#include "core/VynConfig.h"
#include "engine/core/Time.h"
#include "engine/graphics/Renderer.h"
#include "engine/input/Input.h"
#include "engine/world/GameObject.h"

namespace vyn {

// ---- MySortingOrder

void MySortingOrder::Apply() {
    if (!GetComponent<engine::Renderer>()) return;
    for (engine::Renderer* renderer : gameObject().GetComponentsInChildren<engine::Renderer>(true))
        renderer->SetSortingOrder(sortingOrder);
}

// ---- FillAmount3D

float FillAmount3D::CurrentAmount() const {
    return mat ? mat->GetFloat(MatProperty) : 0.0f;
}

void FillAmount3D::SetAmount(float value) {
    if (mat) mat->SetFloat(MatProperty, value);
}

void FillAmount3D::Start() {
    // Without a renderer, a material assigned beforehand stays in use; with neither, every write
    // is skipped and reads give 0.
    if (auto* renderer = GetComponent<engine::Renderer>()) mat = renderer->material();
    DoFillAmount(startAmount, 0);
}

void FillAmount3D::DoFillAmount(float value, float duration) {
    targetAmount = engine::Clamp01(value);
    if (duration == 0) {
        SetAmount(targetAmount);
        return;
    }
    if (!gameObject().activeInHierarchy()) return;
    // Two fills running together would write the same property each frame, so the earlier one
    // stops first. The new one starts from the material's present amount: interrupted at 0.4, it
    // goes on from 0.4.
    if (filling_) StopRoutine(filling_);
    filling_ = StartRoutine(Fill(CurrentAmount(), targetAmount, duration));
}

engine::Routine FillAmount3D::Fill(float from, float to, float duration) {
    float elapsed = 0;
    while (elapsed < duration) {
        elapsed += engine::Time::deltaTime();
        SetAmount(engine::Lerp(from, to, engine::Clamp01(elapsed / duration)));
        co_await engine::NextFrame{};
    }
    // Lands exactly on the end value, also when a negative duration skips the loop.
    SetAmount(to);
}

// ---- Rotator

void Rotator::Update() {
    engine::Transform& t = transform();
    if (rotateSpace == 1) {
        t.SetEulerAngles(t.eulerAngles() + speed);
    } else if (rotateSpace == 0) {
        t.SetLocalEulerAngles(t.localEulerAngles() + speed);
    }
}

// ---- WarpText

void WarpText::OnEnable() {
    engine::Ref<WarpText> self(this);
    // The delayed call holds a weak reference, so a component destroyed within the delay is
    // skipped.
    Invoke(
        [self] {
            if (self) self->WarpNow();
        },
        0.1f);
}

void WarpText::WarpNow() {
    if (!m_TextComponent) return;
    VertexCurve.preWrapMode = engine::WrapMode::Clamp;
    VertexCurve.postWrapMode = engine::WrapMode::Clamp;
    std::vector<engine::CharacterQuad> quads = m_TextComponent->LayoutCharacters();
    const engine::Rect bounds = m_TextComponent->LayoutBounds();
    const float minX = bounds.x;
    const float width = bounds.width;
    for (engine::CharacterQuad& quad : quads) {
        if (!quad.visible) continue;
        // The pivot is halfway between corners 0 and 2 horizontally, at the height of corner 0;
        // the character turns about it.
        const engine::Vector2 pivot{(quad.corners[0].x + quad.corners[2].x) / 2, quad.corners[0].y};
        // Position along the text as a 0..1 curve time; a text of zero width samples the curve at
        // 0.
        const float x0 = width > 0 ? (pivot.x - minX) / width : 0;
        const float x1 = x0 + 0.0001f;
        const float y0 = VertexCurve.Evaluate(x0) * CurveScale;
        const float y1 = VertexCurve.Evaluate(x1) * CurveScale;
        // The curve's direction by finite difference: a step of 0.0001 in curve time is width *
        // 0.0001 in text units, so both components share one scale.
        const engine::Vector2 slope{width * 0.0001f, y1 - y0};
        const float length = std::hypot(slope.x, slope.y);
        float degrees = 0;
        if (length >= 0.00001f) {
            degrees =
                std::acos(std::clamp(slope.x / length, -1.0f, 1.0f)) * 180.0f / std::numbers::pi_v<float>;
            // acos only answers 0..180, so a falling curve is mirrored: slope (1, 1) gives 45
            // degrees, (1, -1) gives 315.
            if (slope.y < 0) degrees = 360 - degrees;
        }
        const float radians = degrees * std::numbers::pi_v<float> / 180.0f;
        const float c = std::cos(radians), s = std::sin(radians);
        for (engine::Vector2& corner : quad.corners) {
            const engine::Vector2 d = corner - pivot;
            // Rotates the corner about the pivot, then lifts it by the curve's height y0.
            corner = {pivot.x + d.x * c - d.y * s, pivot.y + y0 + d.x * s + d.y * c};
        }
    }
    m_TextComponent->SetCharacterQuads(std::move(quads));
}

// ---- ProgesstionEndGame

void ProgesstionEndGame::Init(engine::Text* text, int numberCoin) {
    coinTextWithAds = text;
    Init(numberCoin);
}

void ProgesstionEndGame::Init(int numberCoin) {
    // The swing must start before the routine, whose loop ends at once when the tween is not
    // active.
    Swing();
    StartRoutine(UpdateText(numberCoin));
}

void ProgesstionEndGame::Swing() {
    if (arrowTween.IsActive() || !arrowMutiple) return;
    // The swing runs from +angle to -angle and back without end, so the arrow is first placed at
    // +angle.
    arrowMutiple->SetLocalEulerAngles({0, 0, angle});
    arrowTween = engine::Tweens::LocalRotate(*arrowMutiple, {0, 0, -angle}, duration)
                     .SetEase(easeLoop)
                     .SetLoops(-1, engine::LoopType::Yoyo);
}

// The text follows the multiplier under the arrow while it swings, so the player sees what a stop
// would give.
engine::Routine ProgesstionEndGame::UpdateText(int numberCoin) {
    while (arrowTween.IsActive() && coinTextWithAds) {
        const float shown = static_cast<float>(numberCoin) * MultiplierOf(CurrentAngle());
        // The cast drops the fraction: 25 coins at 1.5 show 37.
        coinTextWithAds->SetText(std::to_string(static_cast<long long>(shown)));
        co_await engine::NextFrame{};
    }
}

float ProgesstionEndGame::MutilpleValue() {
    // Killing the tween first holds the arrow at the angle read below; clearing the handle also
    // lets a later Init swing it again.
    arrowTween.Kill();
    arrowTween = {};
    mutilple = MultiplierOf(CurrentAngle());
    return mutilple;
}

float ProgesstionEndGame::CurrentAngle() const {
    if (!arrowMutiple) return 0;
    float z = std::fmod(arrowMutiple->localEulerAngles().z, 360.0f);
    if (z < 0) z += 360;
    // Both sides of the swing read alike: 350 (or -10) becomes 10, so ranges need only cover 0 up
    // to the swing angle.
    return z > 180 ? 360 - z : z;
}

float ProgesstionEndGame::MultiplierOf(float angleDegrees) const {
    // Both ends are inclusive and the first match wins: with 0..30 listed before 30..60, an angle
    // of 30 takes the first. An angle outside the ranges leaves the coins unmultiplied.
    for (const CustomAngle& range : angleMutilple)
        if (range.startAngle <= angleDegrees && angleDegrees <= range.endAngle) return range.valueMutiple;
    return 1;
}

// ---- HideAllUI

void HideAllUI::Awake() {
    if (!VynConfig::CheatEnable()) engine::Destroy(&gameObject());
}

void HideAllUI::Start() {
    if (!btnClickToHide) return;
    engine::Ref<HideAllUI> self(this);
    click_ = btnClickToHide->onClick().Subscribe([self] {
        if (self) self->OnClickHide();
    });
}

void HideAllUI::Update() {
    if (forceTriggerCount > 0) return;  // a button sequence is counting
    if (engine::Input::touchCount() < touchCountTrigger) return;
    const float now = engine::Time::realtimeSinceStartup();
    if (now - lastTouchedTime >= timeCapping) FlipAll(false);
    // Refreshed each frame while enough fingers stay down, so one long hold flips once; the next
    // flip needs a gap of at least timeCapping.
    lastTouchedTime = now;
}

void HideAllUI::OnClickHide() {
    const float now = engine::Time::realtimeSinceStartup();
    // A pause of timeCapping or more restarts the count. With 3 clicks and 1 second, clicks at
    // 10.0, 10.4 and 10.8 flip; one at 12.0 instead of 10.8 counts as the first again.
    if (now - lastTouchedTime >= timeCapping) forceTriggerCount = 0;
    ++forceTriggerCount;
    lastTouchedTime = now;
    if (forceTriggerCount < touchCountTrigger) return;
    forceTriggerCount = 0;
    FlipAll(true);
}

void HideAllUI::FlipAll(bool fromButton) {
    for (const engine::Ref<engine::GameObject>& object : uiToHide) {
        if (!object) continue;
        // Each object flips its own state, so a list with mixed states swaps them.
        object->SetActive(!object->activeSelf());
        if (fromButton && !object->activeSelf()) {
            if (auto* ads = api::ads::AdsManager::Instance()) ads->DestroyBanner();
        }
    }
}

}  // namespace vyn
