/*
 * Checks an emitter that shows each particle as a child object with an image. Emission follows
 * elapsed time x rate up to a limit, and a particle that dies leaves its child hidden for a later
 * one to reuse. The tests therefore compare three numbers: particles alive, children shown and
 * children in existence. Motion and lifetimes draw on the engine's random generator, so checks use
 * bounds, or the same seed twice.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "World.h"
#include "engine/core/Random.h"
#include "engine/effects/ParticleSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/world/GameObject.h"

using engine::GameObject;
using engine::ParticleSystem;
using testing_support::World;

namespace {

class Particles : public World {
protected:
    // An emitter that plays as soon as it is made; its particles live `lifetime` seconds at most.
    ParticleSystem* Emitter(float rate, float lifetime, int maxParticles = 50) {
        // The system is already playing when the fields below are set. That is early enough,
        // because no frame has passed and so nothing has been emitted.
        GameObject* object = GameObject::Create<engine::RectTransform>("Vfx");
        auto* system = object->AddComponent<ParticleSystem>();
        system->emissionRate = rate;
        system->startLifetime = lifetime;
        system->maxParticles = maxParticles;
        return system;
    }

    // Includes the hidden pictures of dead particles, in child order. Tests that index the result
    // rely on the older particle having the earlier child.
    static std::vector<engine::Image*> Pictures(const ParticleSystem& system) {
        std::vector<engine::Image*> pictures;
        for (engine::Transform* child : system.transform().children())
            pictures.push_back(child->gameObject().GetComponent<engine::Image>());
        return pictures;
    }
    static int ShownCount(const ParticleSystem& system) {
        int shown = 0;
        // A child of an inactive emitter is not active in the hierarchy either, so the emitter
        // must be active for this to tell which pictures are hidden themselves.
        for (engine::Transform* child : system.transform().children())
            shown += child->gameObject().activeInHierarchy() ? 1 : 0;
        return shown;
    }
    // Steps until the emitter has `count` particles alive (at most one second).
    void StepUntilAlive(const ParticleSystem& system, int count) {
        // Stepping one frame at a time stops on the very frame the particle appears, which lets a
        // test look at it while it is newly born. The 60 frame limit ends the loop if nothing is
        // emitted.
        for (int i = 0; i < 60 && system.aliveCount() < count; ++i)
            Step();
        ASSERT_EQ(system.aliveCount(), count);
    }
};

TEST_F(Particles, AreBornAtTheEmissionRateUpToTheirLimit) {
    struct Case {
        float rate;
        int maxParticles;
        double seconds;
        int alive;
    };
    // The count is the whole part of rate x seconds: 30 x 0.25 = 7.5 gives 7. At 100 a second the
    // limit of 5 holds instead. Times fall between two births, so rounding in the frame steps
    // cannot change the count.
    const Case cases[] = {
        {10, 50, 0.05, 0}, {10, 50, 0.15, 1}, {10, 50, 0.55, 5}, {10, 50, 1.05, 10},
        {4, 50, 1.1, 4},   {30, 50, 0.25, 7}, {100, 5, 1.0, 5},  {0, 50, 2.0, 0},
    };
    for (const Case& c : cases) {
        // A start lifetime of 100 s keeps deaths out of the count; even at the shortest life of
        // 80% nothing dies within these cases.
        ParticleSystem* system = Emitter(c.rate, 100, c.maxParticles);
        Advance(c.seconds);
        const std::string what = std::to_string(c.rate) + " a second for " + std::to_string(c.seconds) + " s";
        EXPECT_EQ(system->aliveCount(), c.alive) << what;
        EXPECT_EQ(ShownCount(*system), c.alive) << what;
        EXPECT_EQ(system->transform().childCount(), c.alive) << what << ": one picture per particle";
        engine::DestroyImmediate(&system->gameObject());
    }
}

TEST_F(Particles, DieAfterTheirLifetimeAndTheirPicturesAreReused) {
    ParticleSystem* system = Emitter(10, 1);
    Advance(0.15);
    ASSERT_EQ(system->aliveCount(), 1);
    system->Stop();
    EXPECT_FALSE(system->isPlaying());

    Advance(0.6);  // at most 0.65 s old: a life is at least 80% of the start lifetime
    EXPECT_EQ(system->aliveCount(), 1) << "a stopped emitter lets its particles live on";
    Advance(0.5);  // over 1.1 s old
    EXPECT_EQ(system->aliveCount(), 0);
    EXPECT_EQ(ShownCount(*system), 0) << "a dead particle is hidden";

    system->Play();
    Advance(0.15);
    EXPECT_EQ(system->aliveCount(), 1);
    // One child after two births: the second particle took over the hidden picture instead of
    // adding another.
    EXPECT_EQ(system->transform().childCount(), 1) << "the dead particle's picture is used again";
    EXPECT_EQ(ShownCount(*system), 1);
}

TEST_F(Particles, AreBornInTheStartColourAndFadeAndShrinkAsTheyAge) {
    ParticleSystem* system = Emitter(10, 1);
    const engine::Color warm{1, 0.5f, 0.25f, 0.8f};
    system->startColor = warm;
    system->startSize = 36;
    StepUntilAlive(*system, 1);
    engine::Image* first = Pictures(*system).at(0);
    const engine::Color born = first->color();
    EXPECT_EQ(born.r, warm.r);
    EXPECT_EQ(born.g, warm.g);
    EXPECT_EQ(born.b, warm.b);
    EXPECT_LE(born.a, warm.a);
    EXPECT_GT(born.a, warm.a * 0.95f) << "one frame old";
    // Shrinking is done through the transform's scale, checked further down, so the size stays at
    // the start size.
    EXPECT_EQ(static_cast<engine::RectTransform&>(first->transform()).sizeDelta(), (engine::Vector2{36, 36}));

    // The colour is changed between two births to show that it is read once for each particle: the
    // first keeps its warm tint and the second comes out blue.
    system->startColor = {0, 0, 1, 1};
    StepUntilAlive(*system, 2);
    const engine::Color older = first->color();
    EXPECT_EQ(older.g, warm.g) << "a particle keeps the colour it was born in";
    EXPECT_LT(older.a, born.a);
    EXPECT_LT(first->transform().localScale().x, 1);
    const engine::Color second = Pictures(*system).at(1)->color();
    EXPECT_EQ(second.r, 0);
    EXPECT_EQ(second.b, 1);
}

TEST_F(Particles, FlyOutInTheConeAroundUpTheSameWayForTheSameSeed) {
    auto run = [&](std::uint32_t seed) {
        // Seeding inside the run makes its result depend on the seed alone, not on numbers drawn
        // by earlier runs.
        engine::Random::InitState(seed);
        ParticleSystem* system = Emitter(20, 10);
        // Without gravity the paths stay straight, so a particle's position still shows the
        // direction it was launched in.
        system->gravity = 0;
        system->spreadDegrees = 30;
        Step(31);  // 10.33 particles' worth
        std::vector<engine::Vector3> positions;
        for (engine::Image* picture : Pictures(*system))
            positions.push_back(picture->transform().localPosition());
        engine::DestroyImmediate(&system->gameObject());
        return positions;
    };
    const std::vector<engine::Vector3> first = run(7);
    ASSERT_EQ(first.size(), 10u);
    for (const engine::Vector3& p : first) {
        EXPECT_GT(p.y, 0);
        // The spread is measured from straight up to either side, so at height y the sideways
        // distance is at most y x tan 30°, about 0.577 y. The small addition absorbs rounding.
        EXPECT_LE(std::abs(p.x), p.y * std::tan(30 * 3.14159265f / 180) + 1e-3f) << p.x << "," << p.y;
    }
    EXPECT_EQ(run(7), first) << "the same seed, the same particles";
    EXPECT_NE(run(8), first);
}

TEST_F(Particles, DisablingClearsThemAndEnablingPlaysAgain) {
    ParticleSystem* system = Emitter(10, 5);
    Advance(0.35);
    ASSERT_EQ(system->aliveCount(), 3);
    system->gameObject().SetActive(false);
    EXPECT_EQ(system->aliveCount(), 0);
    EXPECT_FALSE(system->isPlaying());
    system->gameObject().SetActive(true);
    EXPECT_TRUE(system->isPlaying());
    // Read after enabling, because while the emitter is inactive every picture would count as
    // hidden anyway.
    EXPECT_EQ(ShownCount(*system), 0) << "the cleared particles stay hidden";
    Advance(0.15);
    EXPECT_EQ(system->aliveCount(), 1);

    // Passing true also removes the living particles, whereas a plain Stop lets them finish their
    // lives.
    system->Stop(true);
    EXPECT_EQ(system->aliveCount(), 0);
    EXPECT_EQ(ShownCount(*system), 0);
}

TEST_F(Particles, AnEmitterThatDoesNotPlayOnEnableWaitsForPlay) {
    GameObject* object = GameObject::Create<engine::RectTransform>("Vfx");
    // Inactive first, so that adding the component does not enable it. On an active object it
    // would start playing before playOnEnable could be turned off.
    object->SetActive(false);
    auto* system = object->AddComponent<ParticleSystem>();
    system->playOnEnable = false;
    system->emissionRate = 10;
    object->SetActive(true);
    Advance(1);
    EXPECT_FALSE(system->isPlaying());
    EXPECT_EQ(system->aliveCount(), 0);
    system->Play();
    Advance(0.15);
    EXPECT_EQ(system->aliveCount(), 1);
}

}  // namespace
