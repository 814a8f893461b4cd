/*
 * Sends riders through a SegmentSplit trigger and checks where they end up sideways and in height.
 * An ENTER split draws a rider to the split's own z, while an EXIT split sends it to the lane
 * given by its DepthIdex. One test lets physics fire the trigger; the others call OnTriggerEnter
 * directly and then wait for the sideways move to finish.
 */
#include "game/level/SegmentSplit.h"

#include <gtest/gtest.h>

#include "game/rider/RiderTestSupport.h"

namespace {

class SegmentSplitTest : public RiderTest {
protected:
    SegmentSplit& Split(SegmentSplit::TriggerType type, Vec3 position) {
        SceneObject& o = SceneObject::Create("Split");
        o.transform().SetPosition(position);
        BoxCollider& box = o.AddComponent<BoxCollider>();
        box.SetIsTrigger(true);
        // Thin along the track and 10 wide across it. Centred at z 3 it spans z -2 to 8, which
        // covers the lanes at 0 to 6.
        box.SetSize(Vec3(1, 4, 10));
        SegmentSplit& split = o.AddComponent<SegmentSplit>();
        split.triggerType = type;
        return split;
    }
};

TEST_F(SegmentSplitTest, RidersGoToTheSplitOrBackToTheirLane) {
    const struct {
        const char* name;
        SegmentSplit::TriggerType type;
        int lane;
        float expectedZ;
    } cases[] = {
        {"enter: the single lane", SegmentSplit::TriggerType::ENTER, 0, 3.0f},
        {"exit: lane 3", SegmentSplit::TriggerType::EXIT, 3, 6.0f},
        {"exit: lane 1", SegmentSplit::TriggerType::EXIT, 1, 2.0f},
    };
    for (const auto& c : cases) {
        // Each case runs in its own engine, so riders and triggers from earlier cases cannot take
        // part.
        Engine local;
        PhysicsWorld::For(local);
        Split(c.type, Vec3(5, 0, 3));
        // Lanes are 2 units apart, so lane 3 starts at z 6, which is also where its exit case must
        // end.
        Avatar& a = Rider(Vec3(0, 2, 2.0f * static_cast<float>(c.lane)), false);
        a.DepthIdex = c.lane;
        local.StepFrame(0.02f);
        // Without gravity the rider keeps its height, so a change in y could only come from the
        // split.
        BodyOf(a).SetUseGravity(false);
        BodyOf(a).SetVelocity(Vec3(10, 0, 0));
        StepFor(local, 1.0f, 0.02f);  // through the trigger and 0.2 s of moving sideways
        const Vec3 p = a.physicsTransform->position();
        EXPECT_NEAR(p.z, c.expectedZ, 1e-4f) << c.name;
        EXPECT_GT(p.x, 5.0f) << c.name;
        EXPECT_NEAR(p.y, 2.0f, 0.01f) << c.name << ": above the split's minimum, so y is kept";
    }
}

TEST_F(SegmentSplitTest, ARiderBelowTheSplitIsLifted) {
    SegmentSplit& split = Split(SegmentSplit::TriggerType::ENTER, Vec3(0, 5, 3));
    Avatar& a = Rider(Vec3(0, 0, 0), false);
    Frames(1);
    BodyOf(a).SetUseGravity(false);
    BodyOf(a).SetVelocity(Vec3(0.0f));
    // The trigger box spans y 3 to 7, well above the rider at y 0, so the handler is called by
    // hand.
    split.OnTriggerEnter(*PhysicsObject(a).GetComponent<SphereCollider>());
    Seconds(0.3f);
    EXPECT_NEAR(a.physicsTransform->position().y, 6.0f, 1e-4f) << "the split's y + 0.5 is the minimum, + 0.5";
    EXPECT_NEAR(a.physicsTransform->position().z, 3.0f, 1e-4f);
}

TEST_F(SegmentSplitTest, CollidersWithoutARiderAreLeftAlone) {
    SegmentSplit& split = Split(SegmentSplit::TriggerType::ENTER, Vec3(0, 0, 3));
    SceneObject& ball = SceneObject::Create("Ball");
    ball.transform().SetPosition(Vec3(20, 0, 0));
    SphereCollider& collider = ball.AddComponent<SphereCollider>();
    ball.AddComponent<RigidBody>().SetUseGravity(false);
    split.OnTriggerEnter(collider);

    // A relay whose rider is not set.
    SceneObject& orphan = SceneObject::Create("Orphan");
    orphan.transform().SetPosition(Vec3(40, 0, 0));
    SphereCollider& orphanCollider = orphan.AddComponent<SphereCollider>();
    orphan.AddComponent<RigidBody>().SetUseGravity(false);
    orphan.AddComponent<AvatarCollider>();
    split.OnTriggerEnter(orphanCollider);

    // Longer than the 0.2 s sideways move, so a move started by mistake would be visible in the
    // positions.
    Seconds(0.3f);
    EXPECT_EQ(ball.transform().position(), Vec3(20, 0, 0));
    EXPECT_EQ(orphan.transform().position(), Vec3(40, 0, 0));
}

}  // namespace
