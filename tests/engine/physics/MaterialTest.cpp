/*
 * Tests how two materials combine, first as plain arithmetic and then through the motion of
 * simulated bodies. The simulated cases share one world but stand in separate lanes along z, so
 * they cannot disturb each other. Bodies are stored in case order, which lets the final loops
 * match each one with its expected value.
 */
#include <cmath>

#include "PhysicsTestSupport.h"

namespace {

TEST(PhysicsMaterial, PairUsesTheHigherCombineMode) {
    using M = PhysicsCombine;
    // The results rank the modes Average, Minimum, Multiply, Maximum, whichever side holds the
    // higher one. Minimum against Multiply thus gives 0.2 * 0.8 = 0.16.
    const struct {
        M a, b;
        float expected;  // of 0.2 against 0.8
    } cases[] = {
        {M::Average, M::Average, 0.5f},   {M::Average, M::Minimum, 0.2f},  {M::Minimum, M::Average, 0.2f},
        {M::Minimum, M::Multiply, 0.16f}, {M::Average, M::Multiply, 0.16f}, {M::Multiply, M::Maximum, 0.8f},
        {M::Maximum, M::Average, 0.8f},   {M::Minimum, M::Minimum, 0.2f},
    };
    for (const auto& c : cases)
        EXPECT_NEAR(PhysicsMaterial::Combine(0.2f, c.a, 0.8f, c.b), c.expected, 1e-6f)
            << static_cast<int>(c.a) << " " << static_cast<int>(c.b);
}

PhysicsMaterial Material(float friction, float bounce, PhysicsCombine frictionMode, PhysicsCombine bounceMode) {
    PhysicsMaterial m;
    // Static and dynamic friction are equal, so the expected value is the same whether the contact
    // sticks or slides.
    m.dynamicFriction = m.staticFriction = friction;
    m.bounciness = bounce;
    m.frictionCombine = frictionMode;
    m.bounceCombine = bounceMode;
    return m;
}

// A box slid along a floor slows by the combined friction times g.
TEST_F(PhysicsTest, SlidingFrictionFollowsTheCombinedValue) {
    using M = PhysicsCombine;
    // In the second case Multiply outranks Minimum: 0.2 * 0.5 = 0.1, where Minimum would give 0.2.
    const struct {
        PhysicsMaterial box, floor;
        float friction;
    } cases[] = {
        {Material(0.2f, 0, M::Average, M::Average), Material(0.6f, 0, M::Average, M::Average), 0.4f},
        {Material(0.2f, 0, M::Multiply, M::Average), Material(0.5f, 0, M::Minimum, M::Average), 0.1f},
        {Material(0.1f, 0, M::Maximum, M::Average), Material(0.3f, 0, M::Average, M::Average), 0.3f},
    };
    std::vector<RigidBody*> boxes;
    float z = 0.0f;
    for (const auto& c : cases) {
        z += 10.0f;
        Box(Vec3(10, -0.5f, z), Vec3(40, 1, 4)).GetComponent<BoxCollider>()->SetMaterial(c.floor);
        SceneObject& o = Box(Vec3(0, 0.5f, z), Vec3(1.0f));
        o.GetComponent<BoxCollider>()->SetMaterial(c.box);
        auto& body = o.AddComponent<RigidBody>();
        body.SetAngularDrag(0.0f);
        boxes.push_back(&body);
    }
    Step(10);  // settle on the floor
    for (RigidBody* b : boxes) b->SetVelocity(Vec3(4, 0, 0));
    Step(10);  // 0.2 s of sliding; none of them has stopped
    for (std::size_t i = 0; i < boxes.size(); ++i) {
        // Valid only while the box still slides. At friction 0.4 it loses about 0.78 of its 4 m/s
        // in 0.2 s, so the deceleration is 3.92 and dividing by g returns 0.4.
        const float decel = (4.0f - boxes[i]->velocity().x) / (10 * kStep);
        EXPECT_NEAR(decel / 9.81f, cases[i].friction, 0.03f) << i;
    }
}

// A ball dropped on a floor comes back up by the combined bounciness.
TEST_F(PhysicsTest, BounceFollowsTheCombinedValue) {
    using M = PhysicsCombine;
    // The first three cases keep the same bounce values, 0.9 and 0.1, so only the mode decides
    // between 0.5, 0.1 and 0.9.
    const struct {
        PhysicsMaterial ball, floor;
        float bounce;
    } cases[] = {
        {Material(0.5f, 0.9f, M::Average, M::Average), Material(0.5f, 0.1f, M::Average, M::Average), 0.5f},
        {Material(0.5f, 0.9f, M::Average, M::Minimum), Material(0.5f, 0.1f, M::Average, M::Average), 0.1f},
        {Material(0.5f, 0.9f, M::Average, M::Average), Material(0.5f, 0.1f, M::Average, M::Maximum), 0.9f},
        {Material(0.5f, 0.0f, M::Average, M::Average), Material(0.5f, 0.0f, M::Average, M::Average), 0.0f},
    };
    std::vector<RigidBody*> balls;
    float z = 0.0f;
    for (const auto& c : cases) {
        z += 5.0f;
        Box(Vec3(0, -0.5f, z), Vec3(4, 1, 4)).GetComponent<BoxCollider>()->SetMaterial(c.floor);
        SceneObject& o = Ball(Vec3(0, 2.5f, z));
        o.GetComponent<SphereCollider>()->SetMaterial(c.ball);
        balls.push_back(&Body(o));
    }
    // Falling 2 gives about 6.26 m/s at impact; the best upward speed after it tells the bounce.
    std::vector<float> up(balls.size(), 0.0f);
    // The fall takes about 0.64 s, or 32 steps, so 60 steps include the rebound. Later bounces are
    // weaker and cannot replace the first one's maximum.
    for (int i = 0; i < 60; ++i) {
        Step();
        for (std::size_t k = 0; k < balls.size(); ++k) up[k] = std::max(up[k], balls[k]->velocity().y);
    }
    const float impact = std::sqrt(2.0f * 9.81f * 2.0f);
    // Speeds before and after impact relate directly by the bounciness: 0.5 sends the ball up at
    // about 3.13 m/s. A ball that never rises keeps its starting 0.
    for (std::size_t k = 0; k < balls.size(); ++k) EXPECT_NEAR(up[k] / impact, cases[k].bounce, 0.06f) << k;
}

}  // namespace
