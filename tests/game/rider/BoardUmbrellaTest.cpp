/*
 * Checks what a rider from the template does with its umbrella and its board's grind sparks, and
 * what its collision relay reports. The umbrella tests put the rider high in the air with nothing
 * under it, drive it through InputDown and InputUp, step frames and read the resulting scale, spin
 * and particles. The spark and relay tests add a tube or a floor, because they need real contact.
 */
#include <gtest/gtest.h>

#include "engine/physics/Collision.h"
#include "game/rider/RiderTestSupport.h"
#include "game/track/Rotator.h"

namespace {

// The umbrella of a rider from the template, with a pulse test's rest values.
class BoardUmbrellaTest : public RiderTest {
protected:
    Umbrella& UmbrellaOf(Avatar& a) { return *a.umbrella; }
    static Vec3 Scale(Umbrella& u) { return u.transform().localScale(); }
};

TEST_F(BoardUmbrellaTest, AtRestTheUmbrellaStandsStillAndWhileHeldItPulses) {
    Avatar& a = Rider(Vec3(0, 50, 0));
    Umbrella& u = UmbrellaOf(a);
    const Vec3 start = u.transform().localScale();
    Frames(1);
    for (int i = 0; i < 30; ++i) {
        Frames(1);
        EXPECT_EQ(Scale(u), start) << "rest values are 0";
    }
    a.InputDown();
    // Both start far outside the possible swing, so the first sample replaces them.
    float low = 10.0f, high = -10.0f;
    for (int i = 0; i < 60; ++i) {
        Frames(1);
        const float s = Scale(u).x - start.x;
        low = std::min(low, s);
        high = std::max(high, s);
        EXPECT_NEAR(Scale(u).y - start.y, s, 1e-6f) << "uniform";
    }
    // The pulse only adds to the rest scale: between 0 and 0.15 on top of it, never below it.
    EXPECT_GE(low, 0.0f);
    EXPECT_LE(high, 0.15f + 1e-6f);
    EXPECT_GT(high - low, 0.1f) << "swings over most of its size";
}

TEST_F(BoardUmbrellaTest, HoldingSpinsAndBlowsReleasingStops) {
    Avatar& a = Rider(Vec3(0, 50, 0));
    Umbrella& u = UmbrellaOf(a);
    Frames(1);
    a.InputDown();
    Frames(1);
    EXPECT_EQ(u.rotator->rotation, Vec3(0, 300, 0));
    EXPECT_TRUE(u.blowParticle->isPlaying());
    const Quat before = u.transform().localRotation();
    Seconds(0.1f);
    // 0.1 s at 300 degrees per second is 30 degrees, far from the half turn beyond which the angle
    // between two rotations would shrink again.
    EXPECT_NEAR(Math::Angle(before, u.transform().localRotation()), 30.0f, 1.0f) << "300 degrees per second";
    a.InputUp();
    Frames(1);
    EXPECT_EQ(u.rotator->rotation, Vec3(0.0f));
    EXPECT_FALSE(u.blowParticle->isPlaying());

    u.blowParticle = nullptr;  // optional everywhere
    u.RotateUmbrella(true);
    u.Show(false);
    EXPECT_FALSE(u.sceneObject().activeSelf());
}

TEST_F(BoardUmbrellaTest, ShowHidesTheUmbrellaAndItsBlowEffect) {
    Avatar& a = Rider(Vec3(0, 50, 0));
    Umbrella& u = UmbrellaOf(a);
    Frames(1);
    u.Show(false);
    EXPECT_FALSE(u.sceneObject().activeSelf());
    EXPECT_FALSE(u.blowParticle->sceneObject().activeSelf());
}

TEST_F(BoardUmbrellaTest, GrindSparksAreNeverRestarted) {
    Avatar& a = Rider(Vec3(0, 50, 0));
    Board& b = *a.board;
    // With no steady emission, particles come from bursts alone, so the count tells how often the
    // system was played.
    b.grindParticle->settings.burstCount = 5;
    b.grindParticle->settings.emissionRate = 0.0f;
    b.PlayGrindParticle();
    b.PlayGrindParticle();
    EXPECT_EQ(b.grindParticle->particleCount(), 5) << "one burst: the second call did not play again";
    b.StopGrindPaticle();
    EXPECT_FALSE(b.grindParticle->isPlaying());
    // Stopping sparks that are already stopped must do no harm.
    b.StopGrindPaticle();

    b.grindParticle = nullptr;  // optional for playing and stopping
    b.PlayGrindParticle();
    b.StopGrindPaticle();
}

TEST_F(BoardUmbrellaTest, SparksRunWhilePaintingAndAQuarterSecondAfter) {
    Tube(Vec3(0, 0, 0), Vec3(100, -10, 0));
    // The rail falls 0.1 per unit, so at x = 2 it lies at -0.2 and the rider starts 0.35 above it.
    Avatar& a = Rider(Vec3(2, 0.15f, 0));
    a.SetColor(Color(0, 0, 1, 1));
    Seconds(0.5f);
    a.InputDown();
    Seconds(0.5f);
    EXPECT_TRUE(a.board->grindParticle->isPlaying()) << "painting new cells";
    a.InputUp();  // jumps: in the air the sparks stop at once
    Seconds(0.25f);
    EXPECT_FALSE(AvatarProbe::TouchingFloor(a));
    EXPECT_FALSE(a.board->grindParticle->isPlaying());
}

TEST_F(BoardUmbrellaTest, TheRelayTellsOnlyItsSubscribers) {
    Avatar& bot = Rider(Vec3(0, 50, 0), false);
    FlatFloor(45.0f);
    Frames(1);
    // Fetched after the first frame, in which Start detaches the physics object that carries the
    // relay.
    AvatarCollider& relay = *PhysicsObject(bot).GetComponent<AvatarCollider>();
    EXPECT_FALSE(relay.onCollisionEnter.HasSubscribers()) << "bots never listen";
    int heard = 0;
    relay.onCollisionEnter.Subscribe(&heard, [&heard, &relay](SceneObject& e, const Collision& c) {
        EXPECT_EQ(&e, &relay.sceneObject());
        EXPECT_EQ(c.sceneObject->name(), "Floor");
        ++heard;
    });
    // Long enough to drop the 5 units to the floor and stay there; an event repeated during the
    // contact would raise the count above 1.
    Seconds(3.0f);
    EXPECT_EQ(heard, 1) << "one landing";
    EXPECT_EQ(relay.Avatar(), &bot);
}

}  // namespace
