#include <gtest/gtest.h>

#include "engine/spline/Spline.h"
#include "support/EngineFixture.h"

namespace {

class SplineTest : public EngineTest {};

// A rail laid along local +x, on an object moved and turned a quarter about y: the world answers
// must follow the object.
TEST_F(SplineTest, WorldAnswersFollowTheObject) {
    SceneObject& o = SceneObject::Create("rail");
    o.transform().SetPosition(Vec3(10, 5, 0));
    o.transform().SetEulerAngles(Vec3(0, -90, 0));  // local +x becomes world +z
    Spline& s = o.AddComponent<Spline>();
    s.SetPoints({{Vec3(0, 0, 0)}, {Vec3(4, 0, 0)}, {Vec3(8, 0, 0)}});

    const SplineSample mid = s.Evaluate(0.5f);
    EXPECT_NEAR(mid.position.x, 10.0f, 1e-4f);
    EXPECT_NEAR(mid.position.z, 4.0f, 1e-4f);
    EXPECT_NEAR(mid.forward.z, 1.0f, 1e-4f);
    EXPECT_NEAR(mid.up.y, 1.0f, 1e-4f);
    EXPECT_NEAR(s.Length(), 8.0f, 1e-3f);
    EXPECT_NEAR(s.Project(Vec3(12, 7, 6)), 0.75f, 1e-3f);
    EXPECT_NEAR(s.EvaluateAtPoint(2).position.z, 8.0f, 1e-4f);
}

TEST_F(SplineTest, RightIsCrossOfUpAndForward) {
    SceneObject& o = SceneObject::Create("rail");
    Spline& s = o.AddComponent<Spline>();
    s.SetPoints({{Vec3(0, 0, 0)}, {Vec3(10, 0, 0)}});
    const SplineSample p = s.Evaluate(0.3f);
    EXPECT_NEAR(p.right.z, -1.0f, 1e-5f);  // forward +x, up +y: right is -z
}

}  // namespace
