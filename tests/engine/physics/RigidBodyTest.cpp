#include <cmath>

#include "engine/core/Time.h"
#include "PhysicsTestSupport.h"
#include "support/LogCapture.h"

namespace {

TEST_F(PhysicsTest, ForceModesScaleWithMassOrIgnoreIt) {
    // Gravity off; push every ball with the same vector in one mode and read the velocity change.
    const struct {
        ForceMode mode;
        float mass;
        float expected;  // velocity change along x for a push of 10
        bool instant;    // seen before any step
    } cases[] = {
        {ForceMode::Impulse, 1.0f, 10.0f, true},        {ForceMode::Impulse, 4.0f, 2.5f, true},
        {ForceMode::VelocityChange, 1.0f, 10.0f, true}, {ForceMode::VelocityChange, 4.0f, 10.0f, true},
        {ForceMode::Force, 1.0f, 10.0f * kStep, false}, {ForceMode::Force, 4.0f, 2.5f * kStep, false},
        {ForceMode::Acceleration, 4.0f, 10.0f * kStep, false},
    };
    std::vector<RigidBody*> bodies;
    float z = 0.0f;
    for (const auto& c : cases) {
        RigidBody& b = Body(Ball(Vec3(0, 0, z += 3.0f), 0.5f, c.mass));
        b.SetUseGravity(false);
        b.AddForce(Vec3(10, 0, 0), c.mode);
        bodies.push_back(&b);
    }
    for (std::size_t i = 0; i < bodies.size(); ++i)
        EXPECT_NEAR(bodies[i]->velocity().x, cases[i].instant ? cases[i].expected : 0.0f, 1e-4f) << i;
    Step();
    for (std::size_t i = 0; i < bodies.size(); ++i) EXPECT_NEAR(bodies[i]->velocity().x, cases[i].expected, 1e-4f) << i;
    // Continuous forces are used up by the step they were applied in.
    Step();
    for (std::size_t i = 0; i < bodies.size(); ++i) EXPECT_NEAR(bodies[i]->velocity().x, cases[i].expected, 1e-4f) << i;
}

TEST_F(PhysicsTest, ForcesAddUpUntilTheNextStep) {
    RigidBody& b = Body(Ball(Vec3(0.0f), 0.5f, 2.0f));
    b.SetUseGravity(false);
    b.AddForce(Vec3(3, 0, 0));
    b.AddForce(Vec3(5, 0, 0));
    Step();
    EXPECT_NEAR(b.velocity().x, 8.0f / 2.0f * kStep, 1e-5f);
}

TEST_F(PhysicsTest, DragScalesVelocityEveryStep) {
    const struct {
        float drag;
        float angularDrag;
    } cases[] = {{0.0f, 0.0f}, {0.5f, 2.0f}, {3.0f, 0.05f}, {20.0f, 10.0f}};
    std::vector<RigidBody*> bodies;
    float z = 0.0f;
    for (const auto& c : cases) {
        RigidBody& b = Body(Ball(Vec3(0, 0, z += 3.0f)));
        b.SetUseGravity(false);
        b.SetDrag(c.drag);
        b.SetAngularDrag(c.angularDrag);
        b.SetVelocity(Vec3(10, 0, 0));
        b.SetAngularVelocity(Vec3(0, 5, 0));
        bodies.push_back(&b);
    }
    const int steps = 25;
    Step(steps);
    for (std::size_t i = 0; i < bodies.size(); ++i) {
        const float linear = 10.0f / std::pow(1.0f + cases[i].drag * kStep, static_cast<float>(steps));
        const float angular = 5.0f / std::pow(1.0f + cases[i].angularDrag * kStep, static_cast<float>(steps));
        EXPECT_NEAR(bodies[i]->velocity().x, linear, 1e-3f * linear + 1e-5f) << i;
        EXPECT_NEAR(bodies[i]->angularVelocity().y, angular, 1e-3f * angular + 1e-5f) << i;
    }
}

TEST_F(PhysicsTest, BadSettingsAreRefusedWithAMessage) {
    LogCapture log;
    RigidBody& b = Body(Ball(Vec3(0.0f), 0.5f, 2.0f));
    b.SetMass(0.0f);
    b.SetMass(-1.0f);
    b.SetDrag(-1.0f);
    b.AddForce(Vec3(NAN, 0, 0), ForceMode::VelocityChange);
    EXPECT_EQ(b.mass(), 2.0f);
    EXPECT_EQ(b.drag(), 0.0f);
    EXPECT_EQ(b.velocity(), Vec3(0.0f));
    EXPECT_EQ(log.errors.size(), 4u);
}

// A ball rolls down a 35 degree ramp unless its rotation is frozen, when it can only slide.
TEST_F(PhysicsTest, FrozenRotationKeepsAngularVelocityZero) {
    Box(Vec3(0, -1, 0), Vec3(40, 1, 40), Vec3(0, 0, -35));
    RigidBody& free = Body(Ball(Vec3(0, 0.2f, -5)));
    RigidBody& frozen = Body(Ball(Vec3(0, 0.2f, 5)));
    frozen.SetConstraints(RigidBodyConstraints::FreezeRotation);
    frozen.AddTorque(Vec3(0, 0, 50), ForceMode::Impulse);
    frozen.SetAngularVelocity(Vec3(3, 3, 3));
    float maxFrozen = 0.0f;
    for (int i = 0; i < 60; ++i) {
        Step();
        maxFrozen = std::max(maxFrozen, glm::length(frozen.angularVelocity()));
    }
    EXPECT_EQ(maxFrozen, 0.0f);
    EXPECT_GT(glm::length(free.angularVelocity()), 1.0f);
    EXPECT_GT(frozen.velocity().x, 0.5f);  // it still slides down

    // Clearing the constraints lets an angular impulse turn it again.
    frozen.SetConstraints(RigidBodyConstraints::None);
    frozen.AddTorque(Vec3(0, 5, 0), ForceMode::Impulse);
    EXPECT_GT(std::abs(frozen.angularVelocity().y), 1.0f);
}

TEST_F(PhysicsTest, FrozenPositionAxesStayPut) {
    RigidBody& b = Body(Ball(Vec3(1, 2, 3)));
    b.SetConstraints(RigidBodyConstraints::FreezePositionY | RigidBodyConstraints::FreezePositionZ);
    b.SetVelocity(Vec3(1, 1, 1));
    EXPECT_EQ(b.velocity(), Vec3(1, 0, 0));
    b.AddForce(Vec3(0, 0, 5), ForceMode::Impulse);
    Step(50);  // gravity pulls on y too
    EXPECT_NEAR(b.position().x, 1.0f + 50 * kStep, 1e-4f);
    EXPECT_NEAR(b.position().y, 2.0f, 1e-5f);
    EXPECT_NEAR(b.position().z, 3.0f, 1e-5f);
}

TEST_F(PhysicsTest, AngularImpulseTurnsAboutWorldAxesThroughTheInertia) {
    // A solid ball of mass m and radius r has inertia 2/5 m r^2 about any axis.
    RigidBody& b = Body(Ball(Vec3(0.0f), 0.5f, 2.0f));
    b.SetUseGravity(false);
    b.transform().SetEulerAngles(Vec3(0, 0, 90));
    Step();
    b.AddTorque(Vec3(0, 1, 0), ForceMode::Impulse);
    const float inertia = 0.4f * 2.0f * 0.25f;
    EXPECT_NEAR(b.angularVelocity().y, 1.0f / inertia, 1e-3f);
    EXPECT_NEAR(b.angularVelocity().x, 0.0f, 1e-4f);
}

TEST_F(PhysicsTest, TransformFollowsTheBodyAndHandMovesTeleport) {
    SceneObject& o = Ball(Vec3(0, 10, 0));
    RigidBody& b = Body(o);
    Step(10);
    EXPECT_LT(o.transform().position().y, 10.0f);
    EXPECT_EQ(o.transform().position(), b.position());
    const Vec3 fallSpeed = b.velocity();

    // Moving the transform by hand moves the body, which keeps falling at the same speed.
    o.transform().SetPosition(Vec3(5, 20, 0));
    Step();
    EXPECT_NEAR(b.position().x, 5.0f, 1e-5f);
    EXPECT_NEAR(b.position().y, 20.0f + (fallSpeed.y - 9.81f * kStep) * kStep, 1e-4f);

    // So does a teleport through the body, and the transform shows it at once.
    b.SetPosition(Vec3(-3, 4, 1));
    EXPECT_EQ(o.transform().position(), Vec3(-3, 4, 1));
    EXPECT_NEAR(b.velocity().y, fallSpeed.y - 9.81f * kStep, 1e-4f);
    b.SetRotation(Math::EulerToQuat(Vec3(0, 90, 0)));
    EXPECT_LT(Math::Angle(o.transform().rotation(), Math::EulerToQuat(Vec3(0, 90, 0))), 0.01f);
}

TEST_F(PhysicsTest, KinematicBodyIsMovedByCodeAndPushesDynamicOnes) {
    SceneObject& pusher = Ball(Vec3(0, 0, 0), 0.5f, 1.0f, 0, "pusher");
    RigidBody& k = Body(pusher);
    k.SetKinematic(true);
    RigidBody& ball = Body(Ball(Vec3(1.2f, 0, 0), 0.5f, 1.0f, 0, "ball"));
    ball.SetUseGravity(false);
    k.AddForce(Vec3(0, 100, 0), ForceMode::Impulse);  // forces leave it alone
    Step(5);
    EXPECT_EQ(k.position(), Vec3(0.0f));  // no gravity either

    // Moved 0.1 per step toward the ball: its velocity follows the moves and the ball is pushed.
    for (int i = 1; i <= 20; ++i) {
        k.MovePosition(Vec3(0.1f * static_cast<float>(i), 0, 0));
        Step();
    }
    EXPECT_NEAR(k.position().x, 2.0f, 1e-5f);
    EXPECT_NEAR(k.velocity().x, 0.1f / kStep, 1e-3f);
    EXPECT_GT(ball.position().x, 2.0f + 0.9f);
    EXPECT_GT(ball.velocity().x, 1.0f);
    Step();
    EXPECT_NEAR(k.velocity().x, 0.0f, 1e-4f);  // no move, no velocity

    // Back to dynamic, gravity takes it.
    k.SetKinematic(false);
    Step(10);
    EXPECT_LT(k.position().y, -0.1f);
}

TEST_F(PhysicsTest, NothingStepsWhileTimeIsFrozen) {
    RigidBody& b = Body(Ball(Vec3(0, 5, 0)));
    Time::SetTimeScale(0.0f);
    Step(20);
    EXPECT_EQ(b.position(), Vec3(0, 5, 0));
    EXPECT_EQ(world().stepCount(), 0);
    Time::SetTimeScale(1.0f);
    Step(20);
    EXPECT_EQ(world().stepCount(), 20);
    EXPECT_LT(b.position().y, 5.0f);
}

TEST_F(PhysicsTest, GravityPointsDownAndCanBeTurnedOff) {
    EXPECT_EQ(world().gravity(), Vec3(0, -9.81f, 0));
    RigidBody& falling = Body(Ball(Vec3(0, 0, 0)));
    RigidBody& floating = Body(Ball(Vec3(0, 0, 5)));
    floating.SetUseGravity(false);
    Step(50);
    EXPECT_NEAR(falling.velocity().y, -9.81f, 1e-3f);
    EXPECT_EQ(floating.velocity(), Vec3(0.0f));
}

}  // namespace

// A sleeping box wakes when a static collider it rests on or overlaps goes or comes, and only
// then; read at once, before any step, and by the step that follows.
TEST_F(PhysicsTest, ASleepingBodyWakesForStaticCollidersComingOrGoingAroundIt) {
    enum class Change { DestroyFloor, DisableFloor, DestroyFarWall, AddOverlappingWall, AddFarWall };
    const struct {
        Change change;
        bool wakes;
    } cases[] = {
        {Change::DestroyFloor, true},        {Change::DisableFloor, true},   {Change::DestroyFarWall, false},
        {Change::AddOverlappingWall, true},  {Change::AddFarWall, false},
    };
    for (const auto& c : cases) {
        const int index = static_cast<int>(c.change);
        SceneObject& floor = Box(Vec3(0, -0.5f, 0), Vec3(10, 1, 10), Vec3(0.0f), 0, "floor");
        SceneObject& farWall = Box(Vec3(40, 1, 0), Vec3(1, 2, 1), Vec3(0.0f), 0, "far");
        SceneObject& crate = Box(Vec3(0, 0.5f, 0), Vec3(1.0f));
        RigidBody& body = crate.AddComponent<RigidBody>();
        for (int i = 0; i < 400 && !body.isSleeping(); ++i) Step();
        ASSERT_TRUE(body.isSleeping()) << index;
        const float restingY = body.position().y;

        switch (c.change) {
            case Change::DestroyFloor: engine.DestroyNow(floor); break;
            case Change::DisableFloor: floor.GetComponent<BoxCollider>()->SetEnabled(false); break;
            case Change::DestroyFarWall: engine.DestroyNow(farWall); break;
            case Change::AddOverlappingWall: Box(Vec3(0.8f, 0.5f, 0), Vec3(1.0f), Vec3(0.0f), 0, "near"); break;
            case Change::AddFarWall: Box(Vec3(-40, 1, 0), Vec3(1.0f), Vec3(0.0f), 0, "far2"); break;
        }
        EXPECT_EQ(body.isSleeping(), !c.wakes) << index;
        Step(5);
        EXPECT_EQ(body.isSleeping(), !c.wakes) << index;
        if (c.change == Change::DestroyFloor || c.change == Change::DisableFloor) {
            EXPECT_LT(body.position().y, restingY - 0.01f) << index;  // falls through where the floor was
        }
        for (SceneObject* o : std::vector<SceneObject*>(engine.objects().begin(), engine.objects().end()))
            if (o && ObjectId::IsAlive(o->Id())) engine.DestroyNow(*o);
        engine.FlushDestroyed();
    }
}
