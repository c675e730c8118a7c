/*
 * Animates the logo in a chain: fade and zoom start together, and the end of the zoom starts the
 * optional punch and fade-out. With zoomIn off, that second stage is not reached.
 */
#include "app/SplashLogoLoading.h"

#include <cmath>
#include <numbers>

#include "engine/tween/Tween.h"
#include "engine/ui/UiTween.h"
#include "engine/world/GameObject.h"

namespace vyn {

void SplashLogoLoading::OnEnable() {
    if (!logo) return;
    engine::Image& image = *logo;
    engine::Transform& transform = image.transform();
    // The fade runs on the image, the zoom and punch on its transform; both are cleared because an
    // endless punch from an earlier enabling may still run.
    engine::Tweens::Kill(&image);
    engine::Tweens::Kill(&transform);
    image.gameObject().SetActive(true);
    image.SetAlpha(0);
    engine::FadeTo(image, 1, fadeInDuration);
    if (!zoomIn) return;
    const engine::Vector3 scale = transform.localScale();
    transform.SetLocalScale({zoomInFrom, zoomInFrom, scale.z});
    engine::Ref<SplashLogoLoading> self(this);
    engine::Tweens::Scale(transform, {1, 1, scale.z}, zoonInDuration).OnComplete([self] {
        if (self) self->OnZoomedIn();
    });
}

void SplashLogoLoading::OnZoomedIn() {
    if (!logo) return;
    engine::Image& image = *logo;
    if (punchZoom) {
        // One vibration with full elasticity: out by the bonus, back, in by the bonus, back.
        engine::Transform* transform = &image.transform();
        const float bonus = punchZoomBonus;
        const float z = transform->localScale().z;
        // With a bonus of 0.3 the size is 1.3 at phase 0.25, 1 at 0.5 and 0.7 at 0.75. It is 1 at
        // both ends, so the yoyo turns without a jump.
        engine::Tweens::Float([] { return 0.0f; },
                              [transform, bonus, z](float phase) {
                                  const float size =
                                      1 + bonus * std::sin(2 * std::numbers::pi_v<float> * phase);
                                  transform->SetLocalScale({size, size, z});
                              },
                              1, punchZoomDuration)
            .SetTarget(transform)
            .SetLink(*transform)
            .SetEase(engine::Ease::Linear)
            .SetLoops(-1, engine::LoopType::Yoyo);
    }
    // By default the zoom ends at 1.5 s, so the logo is gone at 1.5 + 0.2 + 0.3 = 2 s.
    if (fadeOut) engine::FadeTo(image, 0, fadeOutDuration).SetDelay(fadeOutDelay);
}

}  // namespace vyn
