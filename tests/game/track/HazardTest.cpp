/*
 * Steps a small physics scene at 0.02 s a frame to pin down how a coil throws bodies and how a box
 * floats, falls and vanishes. The fixture's builders place a one-unit coil trigger or a loose 0.8
 * box; a test then steps and reads velocities, scales, the gravity flag or whether the object
 * still exists. The table-driven tests run their cases in one engine, so what a case leaves behind
 * is destroyed before the next one is built.
 */
#include <gtest/gtest.h>

#include "TrackObjectTestSupport.h"
#include "game/track/Box.h"
#include "game/track/Coil.h"

namespace {

class HazardTest : public TrackObjectTest {
protected:
    Coil& MakeCoil(Vec3 position = Vec3(0.0f)) {
        return TriggerVolume("Coil", position, Vec3(1.0f)).AddComponent<Coil>();
    }
    static SceneObject& MakeBox(Vec3 position, float mass = 1.0f) {
        SceneObject& o = SceneObject::Create("Box");
        o.transform().SetPosition(position);
        o.AddComponent<BoxCollider>().SetSize(Vec3(0.8f));
        o.AddComponent<RigidBody>().SetMass(mass);
        o.AddComponent<Box>();
        return o;
    }
    // Steps until the coil has thrown something (it stretches then), at most `limit` steps.
    bool StepUntilThrown(const Coil& coil, int limit = 60) {
        for (int i = 0; i < limit; ++i) {
            Step();
            // A throw sets y to 2 and rest is 1, so 1.5 tells them apart. Checking after each step
            // stops on the step of the throw itself, which lets a caller expect the full stretch
            // exactly.
            if (coil.transform().localScale().y > 1.5f) return true;
        }
        return false;
    }
};

TEST_F(HazardTest, CoilThrowsEveryRigidBodyUpByTheSameImpulse) {
    const struct {
        const char* what;
        float mass;
        bool colliderOnChild;  // the body's collider sits on a child without a body of its own
        // The impulse of 10 divided by the mass, so 10 / 2 = 5 for the heavy ball. The last case
        // stays at 0 because the child that carries the collider has no body for the coil to
        // throw.
        float expectedUp;
    } cases[] = {
        {"light ball", 1.0f, false, 10.0f},
        {"heavy ball", 2.0f, false, 5.0f},
        {"collider without a body on its object", 1.0f, true, 0.0f},
    };
    for (const auto& c : cases) {
        Coil& coil = MakeCoil();
        SceneObject& ball = SceneObject::Create("ball");
        ball.transform().SetPosition(Vec3(-2, 0, 0));
        SceneObject& shape = c.colliderOnChild ? SceneObject::Create("shape", &ball.transform()) : ball;
        shape.AddComponent<SphereCollider>().SetRadius(0.25f);
        RigidBody& body = ball.AddComponent<RigidBody>();
        body.SetMass(c.mass);
        body.SetUseGravity(false);
        body.SetVelocity(Vec3(5, 0, 0));

        // 30 steps at 5 units per second cover 3 units, from x -2 to 1, past the coil's far face
        // at 0.5.
        Step(30);  // well through the coil
        EXPECT_NEAR(body.velocity().y, c.expectedUp, 1e-4f) << c.what;
        EXPECT_NEAR(body.velocity().x, 5.0f, 1e-4f) << c.what;
        engine.DestroyNow(coil.sceneObject());
        engine.DestroyNow(ball);
    }
}

TEST_F(HazardTest, CoilThrowsAFallingBoxBackUp) {
    Coil& coil = MakeCoil();
    SceneObject& box = MakeBox(Vec3(0, 2, 0));
    ASSERT_TRUE(StepUntilThrown(coil)) << "the box falls into the coil";
    EXPECT_GT(Body(box).velocity().y, 0.0f);
}

TEST_F(HazardTest, CoilStretchesToExactlyTwiceItsHeightAndSpringsBackToOne) {
    Coil& coil = MakeCoil();
    // The y of 0.5 also lies below the 1.5 that StepUntilThrown waits for, so it cannot return
    // before a real throw.
    coil.transform().SetLocalScale(Vec3(3.0f, 0.5f, 3.0f));  // overridden, whatever it was
    SceneObject& ball = Ball(Vec3(-2, 0, 0), Vec3(5, 0, 0));
    ASSERT_TRUE(StepUntilThrown(coil));
    EXPECT_EQ(coil.transform().localScale(), Vec3(1.0f, 2.0f, 1.0f));

    Step(15);  // halfway back; x and z stay put throughout
    EXPECT_EQ(coil.transform().localScale().x, 1.0f);
    EXPECT_EQ(coil.transform().localScale().z, 1.0f);
    EXPECT_NE(coil.transform().localScale().y, 2.0f);

    // A second throw during the spring-back starts it over from full stretch.
    coil.OnTriggerEnter(*ball.GetComponent<SphereCollider>());
    EXPECT_EQ(coil.transform().localScale(), Vec3(1.0f, 2.0f, 1.0f));
    // Halfway takes 15 steps, so a full spring-back takes 30; 33 counted from the second throw
    // leave three to spare.
    Step(33);
    EXPECT_NEAR(coil.transform().localScale().y, 1.0f, 1e-5f);
    EXPECT_EQ(coil.transform().localScale().x, 1.0f);
}

TEST_F(HazardTest, BoxFloatsForATenthOfASecondThenFalls) {
    SceneObject& box = MakeBox(Vec3(0, 10, 0));
    Step(4);  // 0.08 s
    EXPECT_EQ(box.transform().position().y, 10.0f);
    EXPECT_FALSE(Body(box).useGravity());
    // Eight steps make 0.16 s. The float ends at 0.1 s, which leaves about three steps of falling.
    Step(4);
    EXPECT_TRUE(Body(box).useGravity());
    EXPECT_LT(box.transform().position().y, 10.0f);
    EXPECT_LT(Body(box).velocity().y, 0.0f);
}

TEST_F(HazardTest, BoxIsRemovedInTheFirstFrameBelowTheFloorOfTheWorld) {
    const struct {
        float y;
        bool removed;
    } cases[] = {{-1500.0f, false}, {-1500.125f, true}, {-1400.0f, false}};
    // The limit itself still counts as inside. One step is shorter than the float, so gravity has
    // not moved the box when its height is judged, and -1500.125 is exact as a float.
    for (const auto& c : cases) {
        // Held by Ref because the box may be destroyed during the step: the Ref then tests false,
        // where a plain reference would dangle.
        const Ref<SceneObject> box = MakeBox(Vec3(0, c.y, 0));
        Step();
        EXPECT_EQ(!box, c.removed) << "y " << c.y;
        if (box) engine.DestroyNow(*box);
    }
}

TEST_F(HazardTest, BoxFallsUntilItRemovesItself) {
    const Ref<SceneObject> box = MakeBox(Vec3(0, -1495, 0));
    Step(75);  // the five units take about 1.1 s, counting the float
    EXPECT_FALSE(box);
}

}  // namespace
