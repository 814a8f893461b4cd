#include "game/camera/OrbitalCamera.h"

#include <gtest/gtest.h>

#include "engine/scene/SceneObject.h"
#include "support/EngineFixture.h"
#include "support/LogCapture.h"

namespace {

void ExpectNear(Vec3 a, Vec3 b, float tol = 1e-3f) {
    EXPECT_NEAR(a.x, b.x, tol);
    EXPECT_NEAR(a.y, b.y, tol);
    EXPECT_NEAR(a.z, b.z, tol);
}

Quat AboutY(float degrees) { return glm::angleAxis(degrees * Math::Deg2Rad, Vec3(0, 1, 0)); }
Quat AboutX(float degrees) { return glm::angleAxis(degrees * Math::Deg2Rad, Vec3(1, 0, 0)); }

// A square 1000-pixel screen, so a pointer move of 100 pixels is a tenth of the view.
class OrbitalCameraTest : public EngineTest {
protected:
    void SetUp() override {
        engine.input().SetScreenSize({1000.0f, 1000.0f});
        SceneObject& o = SceneObject::Create("OrbitCam");
        orbit = &o.AddComponent<OrbitalCamera>();
        orbit->cam = &o.AddComponent<Camera>();
        orbit->SetTarget({1, 2, 3});
        orbit->SetDistanceToTarget(4.0f);
    }
    Transform& pose() const { return orbit->transform(); }
    void ExpectPose(Quat rotation) const {
        ExpectNear(pose().forward(), rotation * Vec3(0, 0, 1));
        ExpectNear(pose().up(), rotation * Vec3(0, 1, 0));
        ExpectNear(pose().position(), orbit->Target() - pose().forward() * orbit->DistanceToTarget());
    }

    OrbitalCamera* orbit = nullptr;
};

TEST_F(OrbitalCameraTest, DirectionTurnsAboutTheVerticalAndTheCamerasOwnHorizontal) {
    const struct {
        const char* what;
        Vec3 direction;
        Quat rotation;
    } cases[] = {
        {"zero keeps the orientation", {0, 0, 0}, Quat(1, 0, 0, 0)},
        {"half the width: a quarter turn the other way", {0.5f, 0, 0}, AboutY(-90.0f)},
        {"the whole width: half a turn", {1.0f, 0, 0}, AboutY(-180.0f)},
        {"a quarter of the height: 45 degrees over", {0, 0.25f, 0}, AboutX(45.0f)},
        {"both: over about its own axis, then round the world's", {0.5f, 0.25f, 0}, AboutY(-90.0f) * AboutX(45.0f)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        pose().SetRotation(Quat(1, 0, 0, 0));
        orbit->MoveCameraByDirection(c.direction);
        ExpectPose(c.rotation);
    }
}

TEST_F(OrbitalCameraTest, TurnsAddUpFromThePoseReached) {
    orbit->MoveCameraByDirection({0, 0.25f, 0});
    orbit->MoveCameraByDirection({0.5f, 0, 0});
    // The second pitch is about the camera's own x axis, which the yaw has turned.
    orbit->MoveCameraByDirection({0, 0.125f, 0});
    ExpectPose(AboutY(-90.0f) * AboutX(67.5f));
    EXPECT_NEAR(glm::length(pose().position() - orbit->Target()), 4.0f, 1e-3f);
}

TEST_F(OrbitalCameraTest, DraggingOrbitsByThePointersMovement) {
    engine.input().PushPointerDown({500, 500});
    Frames(1);
    ExpectPose(Quat(1, 0, 0, 0));
    engine.input().PushPointerMove({250, 500});  // a quarter of the width to the left
    Frames(1);
    ExpectPose(AboutY(-45.0f));
    EXPECT_NEAR(orbit->previousPosition.x, 0.25f, 1e-5f);
    // Released: further moves do nothing.
    engine.input().PushPointerUp({250, 500});
    engine.input().PushPointerMove({900, 100});
    Frames(2);
    ExpectPose(AboutY(-45.0f));
}

TEST_F(OrbitalCameraTest, HoldingStillReplacesTheCameraWithoutTurningIt) {
    const Quat turned = AboutY(30.0f) * AboutX(20.0f);
    pose().SetPositionAndRotation({50, 60, 70}, turned);
    engine.input().PushPointerDown({300, 700});
    Frames(3);
    ExpectPose(turned);
}

TEST_F(OrbitalCameraTest, TippingPastTheVerticalKeepsOnlyTheHorizontalTurn) {
    pose().SetRotation(AboutX(80.0f));
    orbit->StartMove({500, 500});
    // A tenth of the width right and a tenth of the height down: 18 degrees each way, and 98
    // degrees over would turn the camera upside down.
    orbit->Move({600, 400});
    ExpectPose(AboutY(18.0f) * AboutX(80.0f));
    EXPECT_GE(pose().up().y, 0.0f);
    // The pointer was still taken up, so the next step starts from there.
    ExpectNear(orbit->previousPosition, {0.6f, 0.4f, 0.0f}, 1e-5f);
    orbit->Move({600, 450});  // back up a little: allowed
    ExpectPose(AboutY(18.0f) * AboutX(71.0f));
}

TEST_F(OrbitalCameraTest, WithoutACameraItSaysSoOnceAndStaysPut) {
    LogCapture log;
    orbit->cam = nullptr;
    pose().SetPosition({9, 9, 9});
    engine.input().PushPointerDown({500, 500});
    Frames(2);
    ExpectNear(pose().position(), {9, 9, 9});
    ASSERT_EQ(log.errors.size(), 1u);
    EXPECT_NE(log.errors[0].find("no camera"), std::string::npos) << log.errors[0];
}

}  // namespace
