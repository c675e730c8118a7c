#pragma once
// A small particle emitter for the interface: particles are pictures under the emitter's object,
// born at its centre at `emissionRate` per second, flying out in a cone around "up" and fading
// and shrinking over their lifetime. Their colour is the start colour when they are born.
// Particles are made once (up to maxParticles) and reused. Random values come from the engine's
// generator, so runs repeat. Game time. Main thread only.
#include <vector>

#include "engine/core/Math.h"
#include "engine/graphics/Sprite.h"
#include "engine/ui/Image.h"
#include "engine/world/Component.h"
#include "engine/world/Object.h"

namespace engine {

class ParticleSystem : public Component {
public:
    Color startColor = Color::white();
    float startLifetime = 1.2f;
    float startSpeed = 160;  // canvas units per second
    float startSize = 36;
    float emissionRate = 6;
    float spreadDegrees = 40;  // half-angle of the cone
    float gravity = -60;       // canvas units per second squared along y
    int maxParticles = 12;
    bool playOnEnable = true;
    SpriteRef sprite;

    void Play() { playing_ = true; }
    // Stops emitting; particles in flight end their lives (or vanish when `clear`).
    void Stop(bool clear = false);
    bool isPlaying() const { return playing_; }
    int aliveCount() const;

protected:
    void OnEnable() override;
    void OnDisable() override { Stop(true); }
    void Update() override;

private:
    struct Particle {
        Ref<Image> image;
        Vector2 velocity;
        float age = 0;
        float life = 0;
        Color color;
        bool alive = false;
    };

    void Emit();
    Particle* FreeParticle();
    void Advance(Particle& particle, float dt);

    std::vector<Particle> particles_;
    bool playing_ = false;
    float emitDebt_ = 0;
};

}  // namespace engine
