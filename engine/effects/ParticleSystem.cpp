/*
 * Emits and moves interface particles from a pool of child objects. Each Update turns the emission
 * rate into whole births, then advances the living particles, newborn ones included. Emit takes
 * its slot from FreeParticle, and dead particles are deactivated rather than destroyed, so their
 * objects can serve again.
 */
#include "engine/effects/ParticleSystem.h"

#include <cmath>

#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/ui/RectTransform.h"
#include "engine/world/GameObject.h"

namespace engine {

namespace {
constexpr float kDegToRad = 3.14159265f / 180.0f;
}

void ParticleSystem::Stop(bool clear) {
    playing_ = false;
    // Drops the unpaid fraction, so a later Play starts counting from zero.
    emitDebt_ = 0;
    if (!clear) return;
    for (Particle& particle : particles_) {
        particle.alive = false;
        if (particle.image) particle.image->gameObject().SetActive(false);
    }
}

int ParticleSystem::aliveCount() const {
    int count = 0;
    for (const Particle& particle : particles_)
        if (particle.alive) ++count;
    return count;
}

void ParticleSystem::OnEnable() {
    if (playOnEnable) Play();
}

void ParticleSystem::Update() {
    const float dt = Time::deltaTime();
    if (playing_) {
        // At rate 6 and 0.1 s frames the debt grows by 0.6: the first frame emits nothing, the
        // second reaches 1.2, emits one and keeps 0.2.
        emitDebt_ += emissionRate * dt;
        while (emitDebt_ >= 1) {
            // The debt is paid even when Emit finds no free slot, so a full pool does not save up
            // a burst.
            emitDebt_ -= 1;
            Emit();
        }
    }
    for (Particle& particle : particles_)
        if (particle.alive) Advance(particle, dt);
}

ParticleSystem::Particle* ParticleSystem::FreeParticle() {
    for (Particle& particle : particles_)
        if (!particle.alive && particle.image) return &particle;
    // The pointer returned points into particles_, so it must not be kept across a later
    // push_back.
    if (static_cast<int>(particles_.size()) >= maxParticles) return nullptr;
    GameObject* object = GameObject::Create<RectTransform>("Particle", &transform());
    auto* image = object->AddComponent<Image>();
    image->SetRaycastTarget(false);
    particles_.push_back({});
    particles_.back().image = image;
    return &particles_.back();
}

void ParticleSystem::Emit() {
    Particle* particle = FreeParticle();
    if (!particle) return;
    // 90 degrees is straight up; a spread of 40 gives angles from 50 to 130.
    const float angle = (90 + Random::Range(-spreadDegrees, spreadDegrees)) * kDegToRad;
    const float speed = startSpeed * Random::Range(0.7f, 1.0f);
    particle->velocity = {std::cos(angle) * speed, std::sin(angle) * speed};
    particle->age = 0;
    particle->life = startLifetime * Random::Range(0.8f, 1.0f);
    particle->color = startColor;
    particle->alive = true;
    Image& image = *particle->image;
    image.SetSprite(sprite);
    image.SetColor(startColor);
    auto& rect = static_cast<RectTransform&>(image.transform());
    rect.SetSizeDelta({startSize, startSize});
    rect.SetLocalPosition({0, 0, 0});
    // A reused picture still has the shrunken scale of its previous life.
    rect.SetLocalScale(Vector3::one());
    image.gameObject().SetActive(true);
}

void ParticleSystem::Advance(Particle& particle, float dt) {
    if (!particle.image) {
        particle.alive = false;
        return;
    }
    particle.age += dt;
    Image& image = *particle.image;
    // Ending here also keeps the division by life below from meeting a zero lifetime.
    if (particle.age >= particle.life) {
        particle.alive = false;
        image.gameObject().SetActive(false);
        return;
    }
    particle.velocity.y += gravity * dt;
    Transform& t = image.transform();
    const Vector3 p = t.localPosition();
    t.SetLocalPosition({p.x + particle.velocity.x * dt, p.y + particle.velocity.y * dt, p.z});
    const float left = 1 - particle.age / particle.life;
    Color color = particle.color;
    color.a *= left;
    image.SetColor(color);
    // Halfway through life, left is 0.5, so alpha is halved and scale is 0.75.
    const float scale = 0.5f + 0.5f * left;
    t.SetLocalScale({scale, scale, 1});
}

}  // namespace engine
