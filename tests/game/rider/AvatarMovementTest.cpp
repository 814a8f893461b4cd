/*
 * Checks how a rider moves: thrust and its speed limit, the release jump, drag, the finish slide
 * and celebration, the move along z, boosts, and turning to the floor. Tests that loop over cases
 * build a new Engine for each case and step it directly, while the others step the fixture's
 * engine through Frames, Seconds and Settle. Input goes in as a call on the rider, and the result
 * is read from its body, its animator or AvatarProbe. Where a hovering rider is needed, one step
 * runs first and gravity is switched off after it.
 */
#include <gtest/gtest.h>

#include "engine/render/Animator.h"
#include "engine/ui/Text.h"
#include "engine/tween/Tweens.h"
#include "game/rider/RiderTestSupport.h"

namespace {

constexpr float kStep = 0.02f;  // one fixed step per frame

// Adds a helper that gives a body an exact velocity. A test calls Setter() before Rider() and
// hands over the body after the first step. The rider then decides on the speed in the case table,
// not on one already changed by drag.
class AvatarMovementTest : public RiderTest {
protected:
    // A setter made before the rider, so its Update runs first.
    VelocitySetter& Setter() {
        return SceneObject::Create("Setter").AddComponent<VelocitySetter>();
    }
};

// The rider has the same tilt in both runs, so only floor contact can change the direction of the
// push. On the floor it follows the rider's right, about (0.94, -0.34); in the air it is (1, 0).
TEST_F(AvatarMovementTest, HoldingPushesAlongRightOnTheFloorAndTowardXInTheAir) {
    // The rider is tilted 20 degrees as if it stood on the slope; without gravity it hovers.
    const Quat tilt = glm::angleAxis(-20.0f * Math::Deg2Rad, Vec3(0, 0, 1));
    for (const bool onFloor : {true, false}) {
        Engine local;
        PhysicsWorld::For(local);
        if (onFloor) {
            SceneObject& slope = SceneObject::Create("Slope");
            slope.SetLayer(kFloorLayer);
            slope.transform().SetRotation(tilt);
            // The offset is turned along with the slab, so the gap is measured along the slope's
            // normal: the centre is 1 away and half the thickness is 0.5.
            slope.transform().SetPosition(tilt * Vec3(0, -1.0f, 0));  // top face 0.5 below the rider
            slope.AddComponent<BoxCollider>().SetSize(Vec3(100, 1, 100));
        }
        Avatar& a = Rider(Vec3(0, 0, 0), true, tilt);
        local.StepFrame(kStep);
        BodyOf(a).SetUseGravity(false);
        // Clears whatever the first step added, so the direction read below comes from the thrust
        // alone.
        BodyOf(a).SetVelocity(Vec3(0.0f));
        a.InputDown();
        for (int i = 0; i < 5; ++i) local.StepFrame(kStep);

        ASSERT_EQ(AvatarProbe::TouchingFloor(a), onFloor);
        const Vec3 direction = glm::normalize(BodyOf(a).velocity());
        const Vec3 expected = onFloor ? tilt * Vec3(1, 0, 0) : Vec3(1, 0, 0);
        // A dot product of 0.9999 allows less than one degree of error. The two expected
        // directions are 20 degrees apart, with a dot product of about 0.94, so mixing them up
        // fails.
        EXPECT_GT(glm::dot(direction, expected), 0.9999f)
            << (onFloor ? "floor" : "air") << ": moving " << direction.x << ", " << direction.y;
    }
}

// The limit itself is excluded: 24.9 still gets thrust and 25.0 does not. Powered up, the same
// edge lies at 50, so 25.0 and 49.9 are pushed again.
TEST_F(AvatarMovementTest, ThrustStopsAtTheLimitWhichAPowerUpDoubles) {
    const struct {
        float speed;
        bool powered;
        bool thrust;
    } cases[] = {
        {24.9f, false, true}, {25.0f, false, false}, {30.0f, false, false},
        {25.0f, true, true},  {49.9f, true, true},   {50.0f, true, false},
    };
    for (const auto& c : cases) {
        Engine local;
        PhysicsWorld::For(local);
        VelocitySetter& setter = Setter();
        Avatar& a = Rider(Vec3(0, 50, 0));  // in the air: the thrust goes along +x
        local.StepFrame(kStep);
        BodyOf(a).SetUseGravity(false);
        setter.body = BodyOf(a);
        setter.velocity = Vec3(c.speed, 0, 0);
        // Uses armed and not everyFrame, because another write on the second frame could cover up
        // the speed change that the last check reads.
        setter.armed = true;
        AvatarProbe::SetPoweredUp(a, c.powered);
        a.InputDown();
        local.StepFrame(kStep);  // the rider reads exactly c.speed and decides
        // The divisor stays 25 during a power-up and the result may pass 1: 30 gives 1.2, and 49.9
        // powered gives 1.996.
        EXPECT_FLOAT_EQ(a.animator->GetFloat("SpeedT"), c.speed / 25.0f) << "unclamped";
        local.StepFrame(kStep);  // the step applies what it decided, with the drag
        const float after = BodyOf(a).velocity().x;
        // Thrust shows as a gain in speed. Without it, drag lowers the speed, or leaves it equal
        // when a power-up removes the drag, so the comparison has to be strict.
        EXPECT_EQ(after > c.speed, c.thrust) << c.speed << (c.powered ? " powered" : "") << " -> " << after;
    }
}

// The cases at 0.18 s and 0.22 s bracket the end of the grace period. No press comes before the
// release here: InputUp alone makes the jump.
TEST_F(AvatarMovementTest, AReleaseJumpsOnlyWithinTheGraceAfterLeavingTheFloor) {
    const struct {
        float offFloor;  // seconds since the floor went away
        float vy;        // vertical velocity just before the release
        bool jumps;
    } cases[] = {
        {0.0f, 0.0f, true},
        {0.1f, 0.0f, true},
        {0.1f, 4.0f, true},  // already rising: the jump adds on top
        {0.18f, 0.0f, true},
        {0.22f, 0.0f, false},
        {0.25f, 0.0f, false},
        {0.3f, 0.0f, false},
    };
    for (const auto& c : cases) {
        Engine local;
        PhysicsWorld::For(local);
        SceneObject& floor = FlatFloor();
        Avatar& a = Rider(Vec3(0, 0.31f, 0));
        // Gives the rider time to settle from just above the floor and for the landing to arm the
        // jump; the assert below guards that precondition.
        StepFor(local, 0.3f);
        ASSERT_TRUE(AvatarProbe::CanJump(a)) << "armed by the landing";
        if (c.offFloor > 0.0f) {
            floor.SetActive(false);
            StepFor(local, c.offFloor);
        }
        // Overwrites only the vertical part, since the rider has been falling while the floor was
        // gone. The check can then expect exact sums, such as 4 + jumpSpeed for the rising case.
        Vec3 v = BodyOf(a).velocity();
        v.y = c.vy;
        BodyOf(a).SetVelocity(v);
        a.InputUp();
        EXPECT_NEAR(BodyOf(a).velocity().y, c.vy + (c.jumps ? a.jumpSpeed : 0.0f), 1e-4f) << c.offFloor << " s off";
        // Holds for both outcomes: a jump uses up the permission, and a release after the grace
        // period finds it gone.
        EXPECT_FALSE(AvatarProbe::CanJump(a));
    }
}

TEST_F(AvatarMovementTest, ALandingReArmsOnlyAfterATenthOfASecond) {
    FlatFloor();
    Avatar& a = Rider(Vec3(0, 0.31f, 0));
    Settle();
    const int pulsesBefore = Haptics::Instance().PulseCount();
    // As if it had just jumped and come straight back down.
    AvatarProbe::SetCanJump(a, false);
    // The rider never leaves the floor here. Resetting the flag and the timer is enough to make
    // the next frames count as a new landing.
    AvatarProbe::SetTimeSinceLastJump(a, 0.0f);
    float elapsed = 0.0f;
    // Steps one frame at a time to find the frame that re-arms the jump. The one second cap ends
    // the loop if that never happens, and the upper bound below then fails.
    while (!AvatarProbe::CanJump(a) && elapsed < 1.0f) {
        Frames(1);
        elapsed += 1.0f / 60.0f;
    }
    EXPECT_GT(elapsed, 0.1f);
    // Seven frames come to about 0.117 s, under the bound of 0.125 s, while eight come to about
    // 0.133 s and fail.
    EXPECT_LT(elapsed, 0.1f + 1.5f / 60.0f) << "the first frame on the floor after 0.1 s";
    EXPECT_EQ(Haptics::Instance().PulseCount(), pulsesBefore + 1) << "the player's landing pulse";
}

// The factor is 1.5 for as long as the rider moves toward -x under a held input. Once it moves
// forward, the factor is still between 1.0 and 1.5 after 0.1 s and is back at 1.0 about 0.12 s
// later.
TEST_F(AvatarMovementTest, MovingBackwardsRaisesTheThrustFactorWhichThenFades) {
    FlatFloor();
    Avatar& a = Rider(Vec3(0, 0.31f, 0));
    Settle();
    BodyOf(a).SetVelocity(Vec3(-4, 0, 0));
    a.InputDown();
    int backwardFrames = 0;
    while (BodyOf(a).velocity().x < 0.0f && backwardFrames < 200) {
        Frames(1);
        // Tested again because the frame just run may be the one that turned the rider forward,
        // and the factor is then free to fade.
        if (BodyOf(a).velocity().x < 0.0f) {
            ++backwardFrames;
            EXPECT_FLOAT_EQ(AvatarProbe::ExtraForceMultiplier(a), 1.5f) << "frame " << backwardFrames;
        }
    }
    // Makes sure the loop saw a real stretch of backward motion; with no such frames, the check
    // inside it would prove nothing.
    ASSERT_GT(backwardFrames, 5);
    Seconds(0.1f);
    EXPECT_GT(AvatarProbe::ExtraForceMultiplier(a), 1.0f) << "fades, not at once";
    EXPECT_LT(AvatarProbe::ExtraForceMultiplier(a), 1.5f);
    Seconds(0.12f);
    EXPECT_FLOAT_EQ(AvatarProbe::ExtraForceMultiplier(a), 1.0f);
}

TEST_F(AvatarMovementTest, DragFollowsInputClimbPowerAndFinish) {
    const struct {
        const char* name;
        bool held;
        float vy;
        bool powered;
        bool finished;
        float drag;
    } cases[] = {
        {"released, falling", false, -1.0f, false, false, 0.2f},
        {"released, level", false, 0.0f, false, false, 0.2f},
        {"released, rising slowly", false, 0.09f, false, false, 0.2f},
        {"released, rising", false, 0.1f, false, false, 0.06f},
        {"held, falling", true, -1.0f, false, false, 0.06f},
        {"powered", false, -1.0f, true, false, 0.0f},
        {"finished", true, 0.0f, false, true, 0.5f},
        {"finished while powered", false, 0.0f, true, true, 0.5f},
    };
    for (const auto& c : cases) {
        Engine local;
        PhysicsWorld::For(local);
        VelocitySetter& setter = Setter();
        Avatar& a = Rider(Vec3(0, 50, 0));
        local.StepFrame(kStep);
        BodyOf(a).SetUseGravity(false);
        setter.body = BodyOf(a);
        setter.velocity = Vec3(5, c.vy, 0);
        // Rewrites the velocity ahead of the rider's Update, so that drag cannot pull a climb of
        // 0.1 below the threshold before the rider reads it.
        setter.everyFrame = true;
        AvatarProbe::SetPoweredUp(a, c.powered);
        if (c.held) a.InputDown();
        if (c.finished) a.OnFinishLineCrossed();
        local.StepFrame(kStep);
        EXPECT_FLOAT_EQ(BodyOf(a).drag(), c.drag) << c.name;
        EXPECT_FLOAT_EQ(BodyOf(a).angularDrag(), c.drag) << c.name << ": angular drag follows";
    }
}

TEST_F(AvatarMovementTest, AFinishedRiderIsNeverPushedAndSparksOnAnyFloor) {
    // The floor here carries no painter, so nothing painted can light the sparks.
    const struct {
        const char* name;
        bool onFloor;
        bool finished;
        bool held;
        bool pushed;
        bool sparks;
    } cases[] = {
        {"riding, held, on the floor", true, false, true, true, false},
        {"riding, held, in the air", false, false, true, true, false},
        {"finished, held, on the floor", true, true, true, false, true},
        {"finished, released, on the floor", true, true, false, false, true},
        {"finished, held, in the air", false, true, true, false, false},
    };
    for (const auto& c : cases) {
        Engine local;
        PhysicsWorld::For(local);
        VelocitySetter& setter = Setter();
        SceneObject* floor = c.onFloor ? &FlatFloor() : nullptr;
        Avatar& a = Rider(Vec3(0, c.onFloor ? 0.31f : 50.0f, 0));
        StepFor(local, 0.3f);
        // Gravity stays on in the floor cases to keep the rider in contact, and goes off in the
        // air cases so that it hovers.
        BodyOf(a).SetUseGravity(c.onFloor);
        setter.body = BodyOf(a);
        setter.velocity = Vec3(3, 0, 0);
        setter.armed = true;
        if (c.finished) a.OnFinishLineCrossed();
        if (c.held) a.InputDown();
        StepFor(local, 0.1f);
        ASSERT_EQ(AvatarProbe::TouchingFloor(a), c.onFloor) << c.name;
        // The body is set to exactly 3, and drag can only lower that, so a value above 3 means the
        // rider was pushed.
        EXPECT_EQ(BodyOf(a).velocity().x > 3.0f, c.pushed) << c.name << ": " << BodyOf(a).velocity().x;
        EXPECT_EQ(a.board->grindParticle->isPlaying(), c.sparks) << c.name;
        // The air cases have no floor to take away, and floor is null there.
        if (!floor) continue;
        floor->SetActive(false);
        local.StepFrame(1.0f / 60.0f);
        EXPECT_FALSE(a.board->grindParticle->isPlaying()) << c.name << ": off the floor they stop at once";
    }
}

TEST_F(AvatarMovementTest, TheFinishSlideEndsOnceAndTheFirstTwoCelebrate) {
    const struct {
        int place;
        bool celebrates;
    } cases[] = {{1, true}, {2, true}, {3, false}, {4, false}};
    for (const auto& c : cases) {
        Engine local;
        PhysicsWorld::For(local);
        FlatFloor();
        Avatar& a = Rider(Vec3(0, 0.31f, 0));
        StepFor(local, 0.3f);
        int raised = 0;
        a.OnFinishedRaceSlide.Subscribe(&raised, [&raised, &a](Avatar* who) {
            EXPECT_EQ(who, &a);
            ++raised;
        });
        // The place has to be set before the crossing, because a finished rider ignores later
        // changes to it.
        a.SetRacePosition(c.place);
        BodyOf(a).SetVelocity(Vec3(3, 0, 0));
        a.OnFinishLineCrossed();
        StepFor(local, 0.1f);
        EXPECT_FALSE(a.FinishedRaceSlide()) << "still sliding";
        // The finish drag of 0.5 alone brings a speed of 3 below 0.2 in about 5.4 s, so 12 s is
        // ample. The many frames at rest afterwards also show that the event is not raised again.
        StepFor(local, 12.0f);
        EXPECT_TRUE(a.FinishedRaceSlide()) << c.place;
        EXPECT_EQ(raised, 1) << c.place;
        EXPECT_FALSE(a.positionText->sceneObject().activeSelf());
        EXPECT_EQ(a.animator->IsInState("Celebrate"), c.celebrates) << c.place;
        EXPECT_LT(glm::length(BodyOf(a).velocity()), 0.2f);
    }
}

TEST_F(AvatarMovementTest, TheCelebrationHopsAndSpinsWithoutMovingTheRiderOn) {
    FlatFloor();
    Avatar& a = Rider(Vec3(0, 0.31f, 0));
    Seconds(0.3f);
    a.SetRacePosition(1);
    a.OnFinishLineCrossed();  // at rest already: the next frame ends the slide
    Frames(1);
    ASSERT_TRUE(a.FinishedRaceSlide());
    EXPECT_TRUE(Tweens::IsTweening(a.sceneObject()));
    float highest = 0.0f;
    // Keeps the highest point seen over one second, because the height at the end need not be the
    // peak of the hop.
    for (int i = 0; i < 60; ++i) {
        Frames(1);
        highest = std::max(highest, a.transform().position().y);
    }
    EXPECT_GT(highest, 2.0f) << "a 2.5 high hop";
    EXPECT_NEAR(a.transform().eulerAngles().y, 90.0f, 0.5f) << "450 degrees is a turn and a quarter";
}

TEST_F(AvatarMovementTest, JumpZTurnsTheRiderForwardAndLiftsItAboveTheMinimum) {
    const struct {
        float y;
        float minY;
        bool lifted;
    } cases[] = {{0.0f, 2.0f, true}, {5.0f, 2.0f, false}};
    for (const auto& c : cases) {
        Engine local;
        PhysicsWorld::For(local);
        Avatar& a = Rider(Vec3(0, c.y, 0));
        local.StepFrame(kStep);
        BodyOf(a).SetUseGravity(false);
        BodyOf(a).SetVelocity(Vec3(-3, 0, 0));
        // Read after the first step, when gravity has already acted, so the unlifted case compares
        // with the real starting height and not with c.y.
        const float startY = a.physicsTransform->position().y;
        a.JumpZ(6.0f, c.minY);
        EXPECT_FLOAT_EQ(BodyOf(a).velocity().x, 3.0f) << "heads down the track again";
        for (int i = 0; i < 15; ++i) local.StepFrame(kStep);
        const Vec3 p = a.physicsTransform->position();
        EXPECT_NEAR(p.z, 6.0f, 1e-4f);
        // The lift goes to half a unit above the minimum: from 0 with a minimum of 2 the rider
        // ends at 2.5, while one starting near 5 keeps its height.
        EXPECT_NEAR(p.y, c.lifted ? c.minY + 0.5f : startY, 1e-4f) << "from y " << c.y;
    }
}

TEST_F(AvatarMovementTest, SpeedBoostIsAnImpulseOrAVelocityChange) {
    for (const bool setSpeed : {false, true}) {
        Engine local;
        PhysicsWorld::For(local);
        Avatar& a = Rider(Vec3(0, 50, 0));
        local.StepFrame(kStep);
        BodyOf(a).SetUseGravity(false);
        // A mass other than 1 tells the two modes apart. As an impulse, 10 / 2 adds 5 to the old 1
        // and gives 6; as a velocity change, the full 10 is added and gives 11.
        BodyOf(a).SetMass(2.0f);
        BodyOf(a).SetVelocity(Vec3(1, 0, 0));
        a.SpeedBoost(Vec3(10, 0, 0), setSpeed);
        EXPECT_NEAR(BodyOf(a).velocity().x, setSpeed ? 11.0f : 6.0f, 1e-4f) << "the old velocity is kept";
    }
}

TEST_F(AvatarMovementTest, TheRotationLockSteersTowardTheOverrideInTheAir) {
    Avatar& a = Rider(Vec3(0, 50, 0));
    Frames(1);
    BodyOf(a).SetUseGravity(false);
    const Vec3 padUp = glm::normalize(Vec3(-1, 1, 0));
    a.SetUpTargetOverride(padUp);
    // The override is not cleared in this test, so the later return to world up shows that it
    // counts only while the lock runs. The first check comes 0.1 s before the lock ends, the
    // second 0.4 s after.
    a.LockRotation(0.5f);
    Seconds(0.4f);
    EXPECT_GT(glm::dot(a.transform().up(), padUp), 0.99f) << "turned to the pad's up while locked";
    Seconds(0.5f);
    EXPECT_GT(a.transform().up().y, 0.99f) << "back to world up once the lock ran out";
}

// A rider standing tilted on the floor turns its up to the floor's within half a second, on a
// slab (flat or a 20° slope) and on the bottom of a half-pipe. Its floor cast starts touching the
// floor there, and must still read the floor's own normal.
TEST_F(AvatarMovementTest, ATiltedRiderTurnsToTheFloorWithinHalfASecond) {
    const struct {
        const char* floor;
        float slope;  // degrees, falling toward +x
        float tilt;   // degrees the rider leans off the floor at the start, about x
        bool upright; // instead: standing straight up, off the slope
        bool tube;
    } cases[] = {
        {"flat slab", 0.0f, 20.0f, false, false},
        {"20 degree slope, rider upright", 20.0f, 0.0f, true, false},
        {"20 degree slope, leaning sideways", 20.0f, 15.0f, false, false},
        {"half-pipe", 0.0f, 20.0f, false, true},
    };
    for (const auto& c : cases) {
        Engine local;
        PhysicsWorld::For(local);
        const Quat slope = glm::angleAxis(-c.slope * Math::Deg2Rad, Vec3(0, 0, 1));
        const Vec3 normal = slope * Vec3(0, 1, 0);
        if (c.tube) {
            Tube(Vec3(-20, 0, 0), Vec3(20, 0, 0));
        } else {
            SceneObject& slab = FlatFloor(0.0f, 60.0f);
            // Puts the slab's top face through the origin, whatever the slope, so the rider's
            // start can be given along the normal alone.
            slab.transform().SetPosition(-0.5f * normal);
            slab.transform().SetRotation(slope);
        }
        // Resting on the floor (the collider's radius above it), leaning off its normal.
        const Quat lean = c.upright ? Quat(1, 0, 0, 0) : glm::angleAxis(c.tilt * Math::Deg2Rad, Vec3(1, 0, 0)) * slope;
        // An upright case ignores its tilt value: on the 20 degree slope the rider starts 20
        // degrees off the normal.
        Avatar& a = Rider(normal * 0.3f, true, lean);
        StepFor(local, 0.5f);
        // Needed for the flat cases: a rider in the air could turn to world up, which is also the
        // flat floor's normal, and pass without having read the floor.
        ASSERT_TRUE(AvatarProbe::TouchingFloor(a)) << c.floor;
        // Rounding can push the dot product of two unit vectors just above 1, where acos returns
        // NaN, hence the cap.
        const float off = std::acos(std::min(1.0f, glm::dot(a.transform().up(), normal))) / Math::Deg2Rad;
        // The half-pipe's bottom is a crease of two facets 22.5° apart; either counts as its floor.
        EXPECT_LT(off, c.tube ? 4.0f : 1.0f) << c.floor << ": still " << off << " degrees off the floor";
    }
}

}  // namespace
