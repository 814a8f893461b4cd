/*
 * Checks the power meter that coins fill, the power-up it starts, and knock-outs between riders.
 * Most tests take a rider from Hovering, which has no gravity or starting velocity, so a change in
 * its motion comes from the rule under test. Coins add time to the meter; reaching the trigger
 * time starts the power-up, which then drains the same value as frames pass. The knock-out tests
 * cover who can cause one, what it changes on the rider, and which updates stop afterwards.
 */
#include <gtest/gtest.h>

#include "engine/render/ParticleSystem.h"
#include "engine/ui/Image.h"
#include "game/rider/RiderTestSupport.h"

namespace {

// The meter's colour while a power-up runs; kAmber is its colour once the time has run out.
constexpr Color kGreen{0.28f, 1.0f, 0.0f, 1.0f};
constexpr Color kAmber{1.0f, 0.75f, 0.0f, 1.0f};

// A rider hovering without gravity, upright, so its right is +x. It has unit mass and the
// component's own meter values (the shipped rider is tuned away from them), so the figures below
// are the rules' own.
class AvatarPowerTest : public RiderTest {
protected:
    Avatar& Hovering(Vec3 position = Vec3(0, 50, 0), bool isPlayer = true) {
        Avatar& a = Rider(position, isPlayer);
        // A plain Avatar outside the scene, built only to read the initial values of its fields.
        const Avatar defaults;
        a.timeToTriggerPower = defaults.timeToTriggerPower;
        a.powerTimePercoin = defaults.powerTimePercoin;
        a.powerUpInitialBoost = defaults.powerUpInitialBoost;
        Frames(1);
        BodyOf(a).SetUseGravity(false);
        // With unit mass an impulse equals the velocity change it causes, so the boost can be
        // checked directly as a speed.
        BodyOf(a).SetMass(1.0f);
        BodyOf(a).SetVelocity(Vec3(0.0f));
        return a;
    }
    // Runs no frames between the coins, so no time passes while the meter fills.
    static void Coins(Avatar& a, int n) {
        for (int i = 0; i < n; ++i) a.OnCoinPickedUp();
    }
};

TEST_F(AvatarPowerTest, TheFifthCoinFillsTheMeterAndStartsThePowerUp) {
    Avatar& a = Hovering();
    EXPECT_FLOAT_EQ(a.powerMeter->fillAmount(), 0.0f) << "empty at set-up";
    Coins(a, 4);
    // Each coin is worth 0.601 s, and 4 x 0.601 = 2.404 is still short of the 3 s trigger. The
    // fifth makes 3.005.
    EXPECT_NEAR(AvatarProbe::PowerTime(a), 2.404f, 1e-4f);
    EXPECT_NEAR(a.powerMeter->fillAmount(), 2.404f / 3.0f, 1e-4f);
    EXPECT_FALSE(AvatarProbe::PoweredUp(a));
    EXPECT_NEAR(BodyOf(a).velocity().x, 0.0f, 1e-5f);

    a.OnCoinPickedUp();
    EXPECT_TRUE(AvatarProbe::PoweredUp(a));
    EXPECT_EQ(a.powerMeter->color, kGreen);
    EXPECT_TRUE(a.powerParticle->isPlaying());
    EXPECT_NEAR(BodyOf(a).velocity().x, 30.0f, 1e-3f) << "the push along the rider's right";
    // No frame has been stepped since the coin, so this first drain of 1/60 s happens inside
    // OnCoinPickedUp itself.
    EXPECT_NEAR(AvatarProbe::PowerTime(a), 3.005f - 1.0f / 60.0f, 1e-4f) << "the first frame drains at once";

    // About 2.988 s are left, so the power-up still has some 0.09 s to go after this and ends
    // within the next 0.2 s.
    Seconds(2.9f);
    EXPECT_TRUE(AvatarProbe::PoweredUp(a));
    Seconds(0.2f);
    EXPECT_FALSE(AvatarProbe::PoweredUp(a)) << "about 3 s of game time";
    EXPECT_FLOAT_EQ(AvatarProbe::PowerTime(a), 0.0f);
    EXPECT_FLOAT_EQ(a.powerMeter->fillAmount(), 0.0f);
    EXPECT_EQ(a.powerMeter->color, kAmber);
    EXPECT_FALSE(a.powerParticle->isPlaying());

    // Five coins pass the trigger by only 0.005 s. This works because the meter ended at exactly
    // 0; a small negative remainder could leave it short.
    Coins(a, 5);
    EXPECT_TRUE(AvatarProbe::PoweredUp(a)) << "a second power-up after the first has ended";
}

TEST_F(AvatarPowerTest, ACoinDuringAPowerUpOnlyLengthensIt) {
    Avatar& a = Hovering();
    Coins(a, 5);
    Frames(10);
    const float before = AvatarProbe::PowerTime(a);
    const Vec3 velocity = BodyOf(a).velocity();
    a.OnCoinPickedUp();
    EXPECT_NEAR(AvatarProbe::PowerTime(a), before + 0.601f, 1e-4f);
    EXPECT_NEAR(glm::length(BodyOf(a).velocity() - velocity), 0.0f, 1e-4f) << "no second push";
    // Without the sixth coin the 3.005 s would be used up by now. With it the total is 3.606 s,
    // which the further 0.7 s below outlasts.
    Seconds(3.0f);
    EXPECT_TRUE(AvatarProbe::PoweredUp(a)) << "3.6 s of power in all";
    Seconds(0.7f);
    EXPECT_FALSE(AvatarProbe::PoweredUp(a));
}

TEST_F(AvatarPowerTest, AnOverfullMeterShowsFullAndDrainsFromItsTrueValue) {
    Avatar& a = Hovering();
    a.powerTimePercoin = 2.0f;
    Coins(a, 2);  // 4 s in a 3 s meter
    Seconds(0.5f);
    EXPECT_FLOAT_EQ(a.powerMeter->fillAmount(), 1.0f);
    // Two seconds after the start, 2 of the 4 s remain, so the meter reads 2/3. Had the stored
    // time been cut to the 3 s that the meter can show, it would read about 1/3.
    Seconds(1.5f);
    EXPECT_NEAR(a.powerMeter->fillAmount(), 2.0f / 3.0f, 0.03f);
}

TEST_F(AvatarPowerTest, OnlyThePlayerFeelsCoins) {
    for (const bool isPlayer : {true, false}) {
        Haptics::Instance().Reset();
        // Both riders live in the fixture's engine, so they are placed 100 apart to keep them from
        // touching.
        Avatar& a = Hovering(Vec3(isPlayer ? 0.0f : 100.0f, 50, 0), isPlayer);
        // Counted after set-up, so that only a pulse from the coin enters the difference.
        const int before = Haptics::Instance().PulseCount();
        a.OnCoinPickedUp();
        EXPECT_EQ(Haptics::Instance().PulseCount() - before, isPlayer ? 1 : 0);
    }
}

// A knock-out needs a hitter that is the player and is holding; the victim having finished does
// not protect it. The hitter stays unhurt in each case.
TEST_F(AvatarPowerTest, OnlyTheHoldingPlayerKnocksOutWhomItHits) {
    const struct {
        const char* name;
        bool hitterIsPlayer;
        bool holding;
        bool victimFinished;
        float speed;
        bool knocked;
    } cases[] = {
        {"player holding", true, true, false, 5.0f, true},
        {"player released", true, false, false, 5.0f, false},
        {"bot holding", false, true, false, 5.0f, false},
        {"player holding, victim already finished", true, true, true, 5.0f, true},
        // Fast enough for the bodies' continuous collision detection to step in.
        {"player holding at riding speed", true, true, false, 25.0f, true},
    };
    for (const auto& c : cases) {
        Engine local;
        PhysicsWorld::For(local);
        Avatar& hitter = Rider(Vec3(0, 50, 0), c.hitterIsPlayer);
        Avatar& victim = Rider(Vec3(3, 50, 0), false);
        local.StepFrame(0.02f);
        for (Avatar* a : {&hitter, &victim}) {
            BodyOf(*a).SetUseGravity(false);
            BodyOf(*a).SetVelocity(Vec3(0.0f));
        }
        BodyOf(hitter).SetVelocity(Vec3(c.speed, 0, 0));
        hitter.maxSpeed = c.speed;  // keeps the approach speed as it is
        if (c.holding) hitter.InputDown();
        if (c.victimFinished) victim.OnFinishLineCrossed();
        // Even the released player, slowed by drag, covers about 4.5 units in this second, more
        // than the 3 between the centres. The riders therefore do meet, and a missing knock-out is
        // due to the rule and not to a miss.
        StepFor(local, 1.0f, 0.02f);
        EXPECT_EQ(victim.KnockedOut(), c.knocked) << c.name;
        EXPECT_FALSE(hitter.KnockedOut()) << c.name;
    }
}

TEST_F(AvatarPowerTest, AKnockOutThrowsTheRiderSidewaysAndHappensOnce) {
    Avatar& a = Hovering();
    // The given velocity becomes the body's, with 3 added toward -z: (12, 1, 0) turns into (12, 1,
    // -3).
    a.KnockOut(Vec3(12, 1, 0));
    EXPECT_TRUE(a.KnockedOut());
    EXPECT_NEAR(glm::length(BodyOf(a).velocity() - Vec3(12, 1, -3)), 0.0f, 1e-4f) << "old velocity dropped";
    EXPECT_EQ(PhysicsObject(a).layer(), 0);
    EXPECT_EQ(BodyOf(a).constraints(), RigidBodyConstraints::None);
    EXPECT_FLOAT_EQ(BodyOf(a).angularDrag(), 0.5f);
    EXPECT_GT(glm::length(BodyOf(a).angularVelocity()), 0.0f) << "tumbling";
    EXPECT_FALSE(a.board->sceneObject().activeSelf());
    EXPECT_FALSE(a.umbrella->sceneObject().activeSelf());
    EXPECT_TRUE(a.skullImage->sceneObject().activeSelf());
    EXPECT_FALSE(a.powerMeter->sceneObject().activeSelf());
    EXPECT_FALSE(a.positionText->sceneObject().activeSelf());
    EXPECT_TRUE(a.bleedParticle->isPlaying());

    // Differs strongly from the first call, so a second throw would show at once in the velocity.
    a.KnockOut(Vec3(-50, 0, 0));
    EXPECT_NEAR(glm::length(BodyOf(a).velocity() - Vec3(12, 1, -3)), 0.0f, 1e-4f) << "a second knock-out is ignored";
}

TEST_F(AvatarPowerTest, AKnockedOutRiderOnlyFollowsItsBody) {
    Tube(Vec3(0, 0, 0), Vec3(100, -10, 0));
    Avatar& a = Rider(Vec3(2, 0.15f, 0));
    a.SetColor(Color(1, 0, 0, 1));
    Seconds(0.5f);
    ASSERT_TRUE(AvatarProbe::TouchingFloor(a));
    a.InputDown();
    Seconds(0.5f);
    const int paint = a.PaintScore();
    // Proves that the rider was painting before the knock-out; otherwise an unchanged score
    // afterwards would mean nothing.
    ASSERT_GT(paint, 0);

    int slideEnds = 0;
    a.OnFinishedRaceSlide.Subscribe(&slideEnds, [&slideEnds](Avatar*) { ++slideEnds; });
    a.KnockOut(BodyOf(a).velocity());
    a.OnFinishLineCrossed();
    // Marker values: -1 here and 0.3 for the drag below are not what the rider's own updates would
    // be expected to write, so finding them unchanged shows that those updates have stopped.
    a.animator->SetFloat("SpeedT", -1.0f);
    BodyOf(a).SetDrag(0.3f);
    Seconds(3.0f);
    EXPECT_EQ(a.PaintScore(), paint) << "no painting";
    EXPECT_FLOAT_EQ(a.animator->GetFloat("SpeedT"), -1.0f) << "no animator updates";
    EXPECT_FLOAT_EQ(BodyOf(a).drag(), 0.3f) << "no drag changes";
    EXPECT_EQ(slideEnds, 0) << "no finish slide";
    EXPECT_FALSE(a.FinishedRaceSlide());
    // The visible rider and its physics object have separate transforms, and copying the position
    // across must go on after a knock-out.
    EXPECT_NEAR(glm::length(a.transform().position() - a.physicsTransform->position()), 0.0f, 1e-4f);
}

}  // namespace
