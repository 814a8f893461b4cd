/*
 * Checks how Camera converts between world, viewport and screen space, builds rays and its
 * projection, derives its aspect and picks the main camera. The fixture gives the engine a 200 by
 * 100 screen and places a turned camera away from the origin. Most expected points come from
 * Along, which measures from the camera along its own axes, so the expected viewport values stay
 * simple whatever the pose. Round trips through the inverse conversions back up the direct checks.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/render/Camera.h"
#include "support/EngineFixture.h"

namespace {

// Compares each component on its own with an absolute tolerance, so a failure tells which axis is
// off.
void ExpectNear(Vec3 a, Vec3 b, float tol = 1e-3f) {
    EXPECT_NEAR(a.x, b.x, tol);
    EXPECT_NEAR(a.y, b.y, tol);
    EXPECT_NEAR(a.z, b.z, tol);
}

// A camera off the origin and turned, so a mix-up of axes or of the camera's pose shows.
class CameraTest : public EngineTest {
protected:
    void SetUp() override {
        engine.input().SetScreenSize({200.0f, 100.0f});
        camera = &SceneObject::Create("camera").AddComponent<Camera>();
        camera->fieldOfView = 60.0f;
        camera->transform().SetPosition({1, 2, 3});
        camera->transform().SetEulerAngles({20, 90, 0});  // yaw to +x, pitch down a little
    }
    // Offsets are in world units along the camera's own axes; a negative forward value gives a
    // point behind it.
    Vec3 Along(float forward, float right, float up) const {
        const Transform& t = camera->transform();
        return t.position() + t.forward() * forward + t.right() * right + t.up() * up;
    }

    Camera* camera = nullptr;
};

TEST_F(CameraTest, WorldToViewportPointPlacesTheViewAndItsCorners) {
    const float d = 10.0f;
    // The 60 degree field of view is vertical, so half of it spans the upper half of the view: 10
    // * tan(30°) is about 5.77 high and, at aspect 2, 11.55 wide.
    const float halfH = d * std::tan(30.0f * Math::Deg2Rad);
    const float halfW = halfH * 2.0f;  // aspect 200 / 100
    // Viewport x and y run from 0 to 1 from the bottom left, and z is the distance along the view
    // direction, negative behind the camera. At twice the distance the view is twice as wide, so
    // halfW reaches only half way from the centre to the edge: 0.5 + 0.25 = 0.75.
    const struct {
        const char* what;
        Vec3 world;
        Vec3 viewport;
    } cases[] = {
        {"centre", Along(d, 0, 0), {0.5f, 0.5f, d}},
        {"top right", Along(d, halfW, halfH), {1, 1, d}},
        {"bottom left", Along(d, -halfW, -halfH), {0, 0, d}},
        {"top left", Along(d, -halfW, halfH), {0, 1, d}},
        {"half right, farther", Along(2 * d, halfW, 0), {0.75f, 0.5f, 2 * d}},
        {"behind", Along(-5, 0, 0), {0.5f, 0.5f, -5}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ExpectNear(camera->WorldToViewportPoint(c.world), c.viewport);
    }
}

TEST_F(CameraTest, ScreenPointsArePixelsFromTheBottomLeft) {
    ExpectNear(camera->WorldToScreenPoint(Along(4, 0, 0)), {100, 50, 4});
    // 50 of 200 pixels is 0.25 and 100 of 100 is 1; the depth passes through unchanged.
    ExpectNear(camera->ScreenToViewportPoint({50, 100, 7}), {0.25f, 1.0f, 7});
    ExpectNear(camera->ViewportToWorldPoint({0.5f, 0.5f, 3}), Along(3, 0, 0));

    // The last point lies behind the camera, so the round trip must also hold for a negative
    // depth.
    const Vec3 worlds[] = {{5, 0, 3}, {20, -4, 9}, {2, 2, 1}, {-3, 1, 3}};
    for (const Vec3& w : worlds) {
        SCOPED_TRACE(w.x);
        ExpectNear(camera->ScreenToWorldPoint(camera->WorldToScreenPoint(w)), w);
    }
}

TEST_F(CameraTest, ScreenPointToRayStartsOnTheNearPlaneAndPassesThroughThePoint) {
    const Ray centre = camera->ScreenPointToRay({100, 50});
    ExpectNear(centre.origin, Along(camera->nearClipPlane, 0, 0));
    ExpectNear(centre.direction, camera->transform().forward());

    const Vec3 target = Along(12, 3, -2);
    const Vec3 screen = camera->WorldToScreenPoint(target);
    const Ray ray = camera->ScreenPointToRay({screen.x, screen.y});
    EXPECT_NEAR(glm::length(ray.direction), 1.0f, 1e-5f);
    // Because the direction has length 1, the dot product is the distance along the ray to the
    // point nearest the target. That point equals the target only if the ray really passes through
    // it.
    const float along = glm::dot(target - ray.origin, ray.direction);
    ExpectNear(ray.GetPoint(along), target);
}

TEST_F(CameraTest, OrthographicViewIsTheSameSizeAtEveryDistance) {
    camera->orthographic = true;
    camera->orthographicSize = 4.0f;  // 8 high, 16 wide at aspect 2
    // No expected x or y depends on the distance. Two units up out of a height of 8 is a quarter
    // of the view, so "quarter up" lands at 0.5 + 0.25 = 0.75.
    const struct {
        const char* what;
        Vec3 world;
        Vec3 viewport;
    } cases[] = {
        {"centre", Along(10, 0, 0), {0.5f, 0.5f, 10}},
        {"top right, near", Along(1, 8, 4), {1, 1, 1}},
        {"top right, far", Along(500, 8, 4), {1, 1, 500}},
        {"bottom left", Along(30, -8, -4), {0, 0, 30}},
        {"quarter up", Along(7, 0, 2), {0.5f, 0.75f, 7}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ExpectNear(camera->WorldToViewportPoint(c.world), c.viewport);
        ExpectNear(camera->ViewportToWorldPoint(c.viewport), c.world);
    }
    // Rays run parallel, each from its own point of the near plane.
    const Ray corner = camera->ViewportPointToRay({1, 1});
    ExpectNear(corner.direction, camera->transform().forward());
    ExpectNear(corner.origin, Along(camera->nearClipPlane, 8, 4));
}

TEST_F(CameraTest, ProjectionMapsNearAndFarOntoClipDepth) {
    camera->nearClipPlane = 0.5f;
    camera->farClipPlane = 100.0f;
    const Mat4 p = camera->ProjectionMatrix();
    // Camera space has the view direction on +z, so both planes go in with a positive z. Dividing
    // by w then gives the OpenGL-style depth range of -1 to 1.
    const Vec4 nearClip = p * Vec4(0, 0, 0.5f, 1);
    const Vec4 farClip = p * Vec4(0, 0, 100.0f, 1);
    EXPECT_NEAR(nearClip.z / nearClip.w, -1.0f, 1e-4f);
    EXPECT_NEAR(farClip.z / farClip.w, 1.0f, 1e-4f);
    // The world-to-camera matrix puts the view direction on +z.
    ExpectNear(Vec3(camera->worldToCameraMatrix() * Vec4(Along(6, 0, 0), 1)), {0, 0, 6});
}

// The sources override each other in turn: a target texture beats the screen, and a set value
// beats both. After the reset the aspect is 64 / 32 = 2 again, from the texture, not the 0.25 of
// the 100 by 400 screen.
TEST_F(CameraTest, AspectFollowsTheScreenOrTargetUnlessSet) {
    EXPECT_FLOAT_EQ(camera->aspect(), 2.0f);
    engine.input().SetScreenSize({100.0f, 400.0f});
    EXPECT_FLOAT_EQ(camera->aspect(), 0.25f);
    camera->targetTexture = std::make_shared<RenderTexture>(64, 32);
    EXPECT_FLOAT_EQ(camera->aspect(), 2.0f);
    EXPECT_EQ(camera->pixelWidth(), 64);
    camera->SetAspect(1.5f);
    EXPECT_FLOAT_EQ(camera->aspect(), 1.5f);
    camera->ResetAspect();
    EXPECT_FLOAT_EQ(camera->aspect(), 2.0f);
}

TEST_F(CameraTest, MainIsTheFirstLiveCameraMarkedMain) {
    // Nothing below marks a camera as main, yet game is found, so cameras start out marked and
    // this one has to be unmarked.
    camera->isMainCamera = false;  // e.g. a capture camera
    Camera& off = SceneObject::Create("inactive").AddComponent<Camera>();
    // The inactive and the disabled camera are created before game, so a search that overlooked
    // either condition would return one of them instead.
    off.sceneObject().SetActive(false);
    Camera& disabled = SceneObject::Create("disabled").AddComponent<Camera>();
    disabled.SetEnabled(false);
    Camera& game = SceneObject::Create("game").AddComponent<Camera>();
    EXPECT_EQ(Camera::main(), &game);

    game.SetEnabled(false);
    EXPECT_EQ(Camera::main(), camera) << "no marked camera left: the first live one";
    camera->SetEnabled(false);
    EXPECT_EQ(Camera::main(), nullptr);
}

}  // namespace
