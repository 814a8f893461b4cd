/*
 * Drives particle systems through game frames and checks how many particles are out, whether the
 * effect still plays and how particles move. Make builds an object with one system, the test
 * starts it with Play or Emit, and the fixture's Frames or Seconds then advance the engine. One
 * test calls Simulate instead, to step a system by an exact time without running a frame. Counts
 * that depend on emission over time are compared with a margin or a bound.
 */
#include "engine/render/ParticleSystem.h"

#include <gtest/gtest.h>

#include "engine/core/Time.h"
#include "engine/scene/SceneObject.h"
#include "support/EngineFixture.h"

namespace {

class ParticleSystemTest : public EngineTest {
protected:
    // The settings are copied in after AddComponent, so whatever the system does while being added
    // sees its default settings. The object is moved first, so the system is added at its final
    // position.
    ParticleSystem& Make(ParticleSettings s, Vec3 position = Vec3(0.0f)) {
        SceneObject& o = SceneObject::Create("Effect");
        o.transform().SetPosition(position);
        ParticleSystem& p = o.AddComponent<ParticleSystem>();
        p.settings = s;
        return p;
    }
};

TEST_F(ParticleSystemTest, PlayBurstsThenEmitsAtItsRate) {
    ParticleSettings s;
    s.burstCount = 5;
    s.emissionRate = 30.0f;
    s.lifetime = 10.0f;
    s.maxParticles = 200;
    ParticleSystem& p = Make(s);
    EXPECT_FALSE(p.isPlaying()) << "not playing on awake unless told";
    p.Play();
    EXPECT_TRUE(p.isPlaying());
    EXPECT_EQ(p.particleCount(), 5);
    Seconds(1.0f);
    // 5 from the burst plus 30 per second for 1 s makes 35. The 10 s lifetime keeps them all out,
    // and the margin of 1 allows for an emission falling on either side of the last frame.
    EXPECT_NEAR(p.particleCount(), 35, 1);
}

TEST_F(ParticleSystemTest, StopEndsTheEmissionAndTheParticlesLiveOut) {
    ParticleSettings s;
    s.emissionRate = 60.0f;
    s.lifetime = 0.5f;
    ParticleSystem& p = Make(s);
    p.Play();
    Seconds(0.3f);
    const int out = p.particleCount();
    ASSERT_GT(out, 10);
    p.Stop();
    EXPECT_FALSE(p.isPlaying());
    Frames(1);
    EXPECT_LE(p.particleCount(), out) << "no new particles";
    EXPECT_GT(p.particleCount(), 0);
    // Longer than the 0.5 s lifetime, so even a particle born just before Stop has expired.
    Seconds(0.6f);
    EXPECT_EQ(p.particleCount(), 0);
}

TEST_F(ParticleSystemTest, ANonLoopingCycleEndsByItself) {
    ParticleSettings s;
    s.looping = false;
    s.duration = 0.2f;
    s.emissionRate = 50.0f;
    s.lifetime = 0.3f;
    ParticleSystem& p = Make(s);
    p.Play();
    Seconds(0.3f);
    // Emission ended at 0.2 s, but a particle born then lives until 0.5 s, so at 0.3 s the effect
    // still counts as playing. The next 0.4 s takes it past that point.
    EXPECT_TRUE(p.isPlaying()) << "its particles are still out";
    EXPECT_NEAR(p.particleCount(), 10, 2) << "0.2 s at 50 per second";
    Seconds(0.4f);
    EXPECT_FALSE(p.isPlaying());
    EXPECT_EQ(p.particleCount(), 0);
}

TEST_F(ParticleSystemTest, ThePoolCapsTheCountAndNeverGrows) {
    ParticleSettings s;
    s.burstCount = 100;
    s.emissionRate = 1000.0f;
    s.maxParticles = 16;
    s.lifetime = 5.0f;
    ParticleSystem& p = Make(s);
    p.Play();
    Seconds(0.5f);
    // The burst alone asks for 100 and the rate for about 500 more. With a 5 s lifetime no slot
    // frees up in between, so the count sits exactly at the cap.
    EXPECT_EQ(p.particleCount(), 16);
    EXPECT_EQ(p.capacity(), 16);
}

TEST_F(ParticleSystemTest, ParticlesFlyFromTheObjectAndFall) {
    ParticleSettings s;
    s.burstCount = 20;
    s.emissionRate = 0.0f;
    s.speed = 2.0f;
    s.spreadAngle = 0.0f;  // straight along the object's +y
    s.gravity = 1.0f;
    s.lifetime = 2.0f;
    ParticleSystem& p = Make(s, Vec3(1, 5, 0));
    p.Play();
    for (int i = 0; i < p.particleCount(); ++i) EXPECT_EQ(p.particles()[i].position, Vec3(1, 5, 0));
    p.Simulate(0.1f);
    const Particle& first = p.particles()[0];
    // Gravity 1 means 9.81 per second squared, so 0.1 s takes 0.981 off the starting speed of 2
    // and leaves 1.019.
    EXPECT_NEAR(first.velocity.y, 2.0f - 0.981f, 1e-4f);
    EXPECT_NEAR(first.position.x, 1.0f, 1e-5f);
    EXPECT_GT(first.position.y, 5.0f);
    p.Simulate(1.0f);
    EXPECT_LT(p.particles()[0].velocity.y, 0.0f) << "gravity wins";
}

TEST_F(ParticleSystemTest, PlayAndStopReachTheEffectsBelow) {
    ParticleSystem& parent = Make(ParticleSettings{});
    SceneObject& child = SceneObject::Create("Child", &parent.transform());
    ParticleSystem& inner = child.AddComponent<ParticleSystem>();
    parent.Play();
    EXPECT_TRUE(inner.isPlaying());
    parent.Stop();
    EXPECT_FALSE(inner.isPlaying());
    // Play(false) starts the parent alone. It comes after Stop, so the child is known to be idle
    // beforehand.
    parent.Play(false);
    EXPECT_FALSE(inner.isPlaying());
}

TEST_F(ParticleSystemTest, AnEffectLeftIdleStepsAgainOncePlayedOrEmitting) {
    // An effect with nothing out sits out the frame's pass; what brings particles out must
    // bring it back, every time.
    const struct {
        const char* how;
        void (*wake)(ParticleSystem&);
    } cases[] = {
        {"played", [](ParticleSystem& p) { p.Play(); }},
        {"emitting", [](ParticleSystem& p) { p.Emit(5); }},
    };
    for (const auto& c : cases) {
        ParticleSettings s;
        s.burstCount = 5;
        s.emissionRate = 0.0f;
        s.looping = false;
        s.duration = 0.1f;
        s.lifetime = 0.2f;
        ParticleSystem& p = Make(s);
        // The second round wakes an effect that has already run and gone idle again, not just a
        // new one.
        for (int round = 0; round < 2; ++round) {
            Frames(10);  // idle
            c.wake(p);
            EXPECT_EQ(p.particleCount(), 5) << c.how << ", round " << round;
            Frames(1);
            EXPECT_GT(p.particles()[0].age, 0.0f) << c.how << ", round " << round << ": it steps";
            // Outlasts both the 0.1 s cycle and the 0.2 s lifetime, which leaves the effect idle
            // for the next round.
            Seconds(0.3f);
            EXPECT_EQ(p.particleCount(), 0) << c.how << ", round " << round << ": its particles lived out";
            EXPECT_FALSE(p.isPlaying()) << c.how << ", round " << round;
        }
    }
}

TEST_F(ParticleSystemTest, TheSimulationFreezesWithGameTime) {
    ParticleSettings s;
    s.emissionRate = 60.0f;
    s.lifetime = 5.0f;
    ParticleSystem& p = Make(s);
    p.Play();
    Seconds(0.2f);
    const int count = p.particleCount();
    Time::SetTimeScale(0.0f);
    // At normal scale this would add about 30 particles, so an unchanged count shows that emission
    // stopped.
    Seconds(0.5f);
    EXPECT_EQ(p.particleCount(), count);
    Time::SetTimeScale(1.0f);
}

}  // namespace
