/*
 * Runs billboards through whole engine frames and checks which way they face. Tests place cameras
 * and billboards, advance with Frames, then compare the board's axes as unit vectors. The camera
 * reference is static and shared by the billboards, so the fixture clears it before and after each
 * test; otherwise one test's camera would carry over into the next.
 */
#include "game/camera/LookAtMainCamera.h"

#include <gtest/gtest.h>

#include "engine/render/Camera.h"
#include "engine/scene/SceneObject.h"
#include "support/EngineFixture.h"

namespace {

void ExpectNear(Vec3 a, Vec3 b, float tol = 1e-3f) {
    EXPECT_NEAR(a.x, b.x, tol);
    EXPECT_NEAR(a.y, b.y, tol);
    EXPECT_NEAR(a.z, b.z, tol);
}

class LookAtMainCameraTest : public EngineTest {
protected:
    void SetUp() override { LookAtMainCamera::mainCam = nullptr; }
    void TearDown() override { LookAtMainCamera::mainCam = nullptr; }

    static Camera& MakeCamera(const char* name, Vec3 at) {
        SceneObject& o = SceneObject::Create(name);
        o.transform().SetPosition(at);
        return o.AddComponent<Camera>();
    }
    static Transform& MakeBillboard(Vec3 at) {
        SceneObject& o = SceneObject::Create("Billboard");
        o.transform().SetPosition(at);
        o.AddComponent<LookAtMainCamera>();
        return o.transform();
    }
};

TEST_F(LookAtMainCameraTest, TurnsToFaceTheMainCameraEveryFrame) {
    Camera& camera = MakeCamera("Main", {0, 0, -5});
    Transform& board = MakeBillboard({0, 0, 0});
    Frames(1);
    ExpectNear(board.forward(), {0, 0, -1});
    // Seen from the origin the camera now lies along +x: (5, 0, 0) divided by its length 5 gives
    // the expected forward (1, 0, 0).
    camera.transform().SetPosition({5, 0, 0});
    Frames(1);
    ExpectNear(board.forward(), {1, 0, 0});
    ExpectNear(board.up(), {0, 1, 0});
}

TEST_F(LookAtMainCameraTest, AllBillboardsShareOneCameraAndANewOneIsFoundWhenItGoes) {
    Camera& first = MakeCamera("First", {0, 0, -5});
    Transform& early = MakeBillboard({0, 0, 0});
    Frames(1);
    EXPECT_EQ(LookAtMainCamera::mainCam.Get(), &first.sceneObject());

    // A scene load: the camera goes and another comes; a billboard made afterwards looks the
    // new one up, and the earlier billboard follows it through the shared reference.
    Destroy(first.sceneObject());
    Frames(1);
    MakeCamera("Second", {0, 5, 0});
    Transform& late = MakeBillboard({0, 0, 0});
    Frames(1);
    // Forward is the world's up here, so the board's own up must point elsewhere and only forward
    // is compared.
    ExpectNear(late.forward(), {0, 1, 0});
    ExpectNear(early.forward(), {0, 1, 0});
}

TEST_F(LookAtMainCameraTest, WithNoCameraTheRotationIsLeftAlone) {
    Transform& board = MakeBillboard({0, 0, 0});
    // A yaw other than zero, so a rotation reset to identity would show.
    board.SetEulerAngles({0, 40, 0});
    Frames(2);
    ExpectNear(board.eulerAngles(), {0, 40, 0});
}

}  // namespace
