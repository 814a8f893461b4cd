/*
 * Checks how a transform turns Euler angles, an up vector or a look target into axes, and how
 * parenting and activation act through a hierarchy. Each test creates its own objects with
 * SceneObject::Create, changes them through setters and reads the derived values back. Vectors go
 * through float rotations and are compared by ExpectNear within a tolerance, while activity flags
 * and component pointers are compared exactly.
 */
#include <gtest/gtest.h>

#include "support/EngineFixture.h"

namespace {

void ExpectNear(Vec3 a, Vec3 b, float tol = 1e-4f) {
    EXPECT_NEAR(a.x, b.x, tol);
    EXPECT_NEAR(a.y, b.y, tol);
    EXPECT_NEAR(a.z, b.z, tol);
}

class TransformTest : public EngineTest {};

TEST_F(TransformTest, EulerAnglesApplyZThenXThenY) {
    Transform& t = SceneObject::Create("t").transform();
    const struct {
        Vec3 euler;
        Vec3 forward;
        Vec3 up;
    } cases[] = {
        {{0, 90, 0}, {1, 0, 0}, {0, 1, 0}},   // yaw right: +z turns to +x
        {{90, 0, 0}, {0, -1, 0}, {0, 0, 1}},  // pitch down
        {{0, 0, 90}, {0, 0, 1}, {-1, 0, 0}},  // roll
        // z first, then x, then y: roll 90 then yaw 90 leaves up along -z.
        {{0, 90, 90}, {1, 0, 0}, {0, 0, 1}},
    };
    for (const auto& c : cases) {
        t.SetEulerAngles(c.euler);
        ExpectNear(t.forward(), c.forward);
        ExpectNear(t.up(), c.up);
        // Rebuilds the rotation from the angles read back and compares a direction, not the
        // angles: different triples can describe one rotation, above all at a pitch of 90.
        ExpectNear(Math::EulerToQuat(t.eulerAngles()) * Vec3(0, 0, 1), c.forward);
    }
}

TEST_F(TransformTest, SettingUpTakesTheShortestArcFromWorldUp) {
    Transform& t = SceneObject::Create("t").transform();
    t.SetEulerAngles(Vec3(0, 45, 0));  // any yaw is discarded: the rotation is from world up
    t.SetUp(Vec3(1, 1, 0));
    ExpectNear(t.up(), glm::normalize(Vec3(1, 1, 0)));
    ExpectNear(t.forward(), Vec3(0, 0, 1));  // a tilt about z keeps +z forward
}

TEST_F(TransformTest, LookAtPointsForwardWithRightFromTheUsualCross) {
    Transform& t = SceneObject::Create("t").transform();
    t.LookAt(Vec3(5, 0, 0));
    ExpectNear(t.forward(), Vec3(1, 0, 0));
    // cross(up, forward) = (0, 1, 0) x (1, 0, 0) = (0, 0, -1); the opposite operand order would
    // give +z.
    ExpectNear(t.right(), Vec3(0, 0, -1));
}

TEST_F(TransformTest, ParentingKeepsWorldOrLocalOnRequest) {
    Transform& parent = SceneObject::Create("p").transform();
    parent.SetPosition(Vec3(10, 0, 0));
    parent.SetEulerAngles(Vec3(0, 90, 0));
    parent.SetLocalScale(Vec3(2));
    Transform& child = SceneObject::Create("c").transform();
    child.SetPosition(Vec3(1, 2, 3));

    // Keeping the world pose under a parent scaled by 2 means the local scale has to become 0.5
    // for lossyScale to stay 1.
    child.SetParent(&parent, true);
    ExpectNear(child.position(), Vec3(1, 2, 3));
    ExpectNear(child.lossyScale(), Vec3(1));

    // Detaching with the world pose kept brings the local values back to (1, 2, 3) and scale 1,
    // which the next call then reads as local to the parent.
    child.SetParent(nullptr, true);
    child.SetParent(&parent, false);  // local (1, 2, 3) under the parent
    // The scale turns (1, 2, 3) into (2, 4, 6), the yaw turns that into (6, 4, -2), and the
    // parent's position makes it (16, 4, -2).
    ExpectNear(child.position(), Vec3(10, 0, 0) + Math::EulerToQuat(Vec3(0, 90, 0)) * Vec3(2, 4, 6));
    ExpectNear(child.InverseTransformPoint(child.position()), Vec3(0));
}

TEST_F(TransformTest, DeactivatingAParentDeactivatesTheSubtree) {
    SceneObject& parent = SceneObject::Create("p");
    SceneObject& child = SceneObject::Create("c", &parent.transform());
    parent.SetActive(false);
    EXPECT_TRUE(child.activeSelf());
    EXPECT_FALSE(child.activeInHierarchy());
    parent.SetActive(true);
    EXPECT_TRUE(child.activeInHierarchy());
}

class Marker : public Component {};

TEST_F(TransformTest, LookupsInChildrenHonourInactiveOnRequest) {
    SceneObject& root = SceneObject::Create("r");
    SceneObject& a = SceneObject::Create("a", &root.transform());
    SceneObject& b = SceneObject::Create("b", &a.transform());
    b.AddComponent<Marker>();
    a.AddComponent<Marker>();
    a.SetActive(false);
    EXPECT_EQ(root.GetComponentInChildren<Marker>(), nullptr);
    EXPECT_NE(root.GetComponentInChildren<Marker>(true), nullptr);
    EXPECT_EQ(root.GetComponentsInChildren<Marker>(true).size(), 2u);
    // The search starts at the object itself, so b's own Marker wins over the one on a.
    EXPECT_EQ(b.GetComponentInParent<Marker>(), b.GetComponent<Marker>());
}

}  // namespace
