/*
 * Tests the chase camera's two jobs: placing itself behind a rider according to speed, and turning
 * towards a look target. Build pairs a rider held at a fixed speed with its own camera, and the
 * tests step frames and compare the camera's offset, its smoothed fraction previousT and its
 * rotation with values worked out by hand. Following and aiming are tested apart, the aiming test
 * having no rider at all.
 */
#include "game/camera/GameCamera.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/render/Camera.h"
#include "game/rider/RiderTestSupport.h"

namespace {

// A rider held at a chosen speed, followed by its own chase camera.
struct Rig {
    Avatar* rider = nullptr;
    GameCamera* camera = nullptr;
    VelocitySetter* speed = nullptr;
};

class GameCameraTest : public RiderTest {
protected:
    static constexpr float kMin = 4.0f;
    static constexpr float kMax = 6.5f;

    // The slow pose leans back and up; the fast one 1.5 further back and 0.5 higher per unit.
    static Vec3 Low() { return Vec3(-2.0f, 1.0f, 0.0f); }

    // The speed is given in multiples of the rider's top speed, so the expected fractions do not
    // depend on the rider's tuning.
    Rig Build(Vec3 at, float speedInTopSpeeds, bool fixedUpdate = false) {
        Rig rig;
        // Created before the rider, so the velocity is set before anyone reads it in a frame.
        rig.speed = &SceneObject::Create("Speed").AddComponent<VelocitySetter>();
        rig.rider = &Rider(at);
        rig.speed->body = &BodyOf(*rig.rider);
        rig.speed->velocity = Vec3(speedInTopSpeeds * rig.rider->MaxSpeed(), 0.0f, 0.0f);
        // The velocity is written again every frame, so that gravity and the rider's own movement
        // do not build up a different speed.
        rig.speed->everyFrame = true;
        SceneObject& o = SceneObject::Create("GameCamera");
        Camera& cam = o.AddComponent<Camera>();
        rig.camera = &o.AddComponent<GameCamera>();
        rig.camera->cam = &cam;
        rig.camera->SetAvatar(rig.rider, Low(), kMin, kMax, fixedUpdate);
        return rig;
    }

    static Vec3 Offset(const Rig& rig) { return rig.camera->transform().position() - rig.rider->transform().position(); }
};

void ExpectNear(Vec3 actual, Vec3 expected, float tolerance, const char* what) {
    EXPECT_NEAR(actual.x, expected.x, tolerance) << what;
    EXPECT_NEAR(actual.y, expected.y, tolerance) << what;
    EXPECT_NEAR(actual.z, expected.z, tolerance) << what;
}

// The target fraction is speed / (2 * top speed), and each frame previousT covers moveEaseSpeed *
// dt of the gap to it, at most the whole gap. The pose clamps that fraction to 0..1 as u, then
// blends direction and distance: at u = 0.5 the distance is 4 + 0.5 * 2.5 = 5.25. The stored value
// is not clamped, so a rider at four times top speed stores 2 and, on slowing down, keeps the fast
// pose until the value drops below 1.
TEST_F(GameCameraTest, ThePoseBlendsFromSlowToFastWithTheSmoothedSpeedFraction) {
    const Vec3 slow = Low() * kMin;                          // u = 0
    const Vec3 fast = (Low() + Vec3(-1.5f, 0.5f, 0.0f)) * kMax;  // u = 1
    const Vec3 half = (Low() + Vec3(-0.75f, 0.25f, 0.0f)) * 5.25f;
    const struct {
        const char* name;
        float speed;  // in top speeds
        float previousT;
        float moveEaseSpeed;
        float t;  // after one frame of 1/60 s
        // A zero offset marks a row whose pose is not compared in the loop.
        Vec3 offset;
    } cases[] = {
        {"at rest, settled", 0.0f, 0.0f, 1.0f, 0.0f, slow},
        {"twice top speed, settled", 2.0f, 1.0f, 1.0f, 1.0f, fast},
        {"top speed is half way", 1.0f, 0.5f, 1.0f, 0.5f, half},
        {"a sixtieth of the way per frame", 2.0f, 0.0f, 1.0f, 1.0f / 60.0f, Vec3(0.0f)},
        {"rate times step of one jumps", 1.0f, 0.0f, 60.0f, 0.5f, half},
        {"rate times step above one jumps", 1.0f, 0.0f, 500.0f, 0.5f, half},
        {"above twice top speed: stored unclamped", 4.0f, 0.0f, 500.0f, 2.0f, fast},
        {"falling back from above one keeps the fast pose", 0.0f, 2.0f, 1.0f, 2.0f * 59.0f / 60.0f, fast},
        {"falling back from one leaves it at once", 0.0f, 1.0f, 1.0f, 59.0f / 60.0f, Vec3(0.0f)},
    };
    std::vector<Rig> rigs;
    float x = 0.0f;
    for (const auto& c : cases) {
        Rig rig = Build(Vec3(x, 50.0f, 0.0f), c.speed);
        rig.camera->previousT = c.previousT;
        rig.camera->moveEaseSpeed = c.moveEaseSpeed;
        rigs.push_back(rig);
        // The rigs all run in the same frame, so they are kept far apart to stop the riders from
        // affecting each other.
        x += 1000.0f;
    }
    Frames(1);
    for (std::size_t i = 0; i < rigs.size(); ++i) {
        const auto& c = cases[i];
        EXPECT_NEAR(rigs[i].camera->previousT, c.t, 1e-5f) << c.name;
        if (c.offset != Vec3(0.0f)) ExpectNear(Offset(rigs[i]), c.offset, 1e-3f, c.name);
    }
    // Between the ends the pose moves with the fraction, distance and direction together.
    const float u = 1.0f / 60.0f;
    // Index 3 is the row "a sixtieth of the way per frame"; inserting a row above it would point
    // this check at another rig.
    ExpectNear(Offset(rigs[3]), (Low() + u * Vec3(-1.5f, 0.5f, 0.0f)) * (kMin + u * (kMax - kMin)), 1e-3f,
               "a sixtieth of the way");
}

TEST_F(GameCameraTest, FollowsInTheFixedStepOnlyWhenAskedAndNotWithoutARider) {
    Rig perFrame = Build(Vec3(0, 50, 0), 2.0f, false);
    Rig fixed = Build(Vec3(1000, 50, 0), 2.0f, true);
    // Starts with a rider like the others, and loses it further down.
    Rig none = Build(Vec3(2000, 50, 0), 2.0f, false);
    EXPECT_EQ(fixed.camera->cam->depthTextureMode, DepthTextureMode::None);
    Frames(1);
    // The depth mode was still None right after Build, so it is the first frame that switches it
    // on, not SetAvatar.
    EXPECT_EQ(fixed.camera->cam->depthTextureMode, DepthTextureMode::Depth);

    const long long stepsBefore = PhysicsWorld::Get().stepCount();
    const float before = perFrame.camera->previousT;
    const float fixedBefore = fixed.camera->previousT;
    // A frame of 0.05 s holds two or three fixed steps of 0.02 s, depending on the time left over
    // from before, so the steps are counted rather than assumed.
    Frames(1, 0.05f);
    const long long steps = PhysicsWorld::Get().stepCount() - stepsBefore;
    ASSERT_GE(steps, 2);
    // One smoothing step of the frame's length against one per fixed step of 0.02 s.
    EXPECT_NEAR(perFrame.camera->previousT, before + (1.0f - before) * 0.05f, 1e-5f);
    // Gravity tugs at the speed between fixed steps, hence the looser match.
    float expected = fixedBefore;
    // At twice top speed the target is 1. Two fixed steps close 1 - 0.98 * 0.98 = 0.0396 of the
    // gap, against 0.05 for the single frame step, which is what tells the two modes apart.
    for (long long i = 0; i < steps; ++i) expected += (1.0f - expected) * 0.02f;
    EXPECT_NEAR(fixed.camera->previousT, expected, 1e-3f);

    const Vec3 stayed = none.camera->transform().position();
    // The rider itself stays in the scene and is still driven by its VelocitySetter, so a camera
    // that kept following would move.
    none.camera->SetAvatar(nullptr, Vec3(0.0f), 0.0f, 0.0f, false);
    Frames(10);
    EXPECT_EQ(none.camera->transform().position(), stayed) << "no rider: the camera stays";
}

TEST_F(GameCameraTest, SetLookTargetTakesTheNewOffsetThenGlidesToItFromTheOldOne) {
    // This camera is never given a rider, so it stays in place and its rotation changes through
    // aiming alone.
    SceneObject& o = SceneObject::Create("GameCamera");
    GameCamera& camera = o.AddComponent<GameCamera>();
    SceneObject& target = SceneObject::Create("Target");
    target.transform().SetPosition(Vec3(10.0f, 0.0f, 0.0f));
    // Reads lookOffset afresh on each call, so the same check holds in the middle of a glide and
    // after it.
    const auto aimPoint = [&] { return target.transform().position() + camera.lookOffset; };
    const auto expectAimed = [&](const char* when) {
        ExpectNear(o.transform().forward(), glm::normalize(aimPoint() - o.transform().position()), 1e-4f, when);
    };

    const Quat untouched = o.transform().rotation();
    Frames(2);
    EXPECT_EQ(o.transform().rotation(), untouched) << "no look target: the camera does not turn";

    camera.SetLookTarget(&target, Vec3(0.0f));
    Seconds(0.3f);
    expectAimed("at the target");

    // The call stores the new offset at once, but the next frame puts lookOffset back near the old
    // one and glides from there. Code reading it between the call and the frame sees the final
    // value.
    camera.SetLookTarget(&target, Vec3(0.0f, 4.0f, 0.0f));
    EXPECT_EQ(camera.lookOffset, Vec3(0.0f, 4.0f, 0.0f)) << "the new offset at once";
    Frames(1);
    // The first frame is (1/60) / 0.2 = 1/12 of the glide, and out-quad gives 1 - (11/12)² = 0.16,
    // so y is about 0.64 of its final 4.
    const float s = 1.0f - (11.0f / 12.0f) * (11.0f / 12.0f);  // out-quad at 1/60 of 0.2 s
    EXPECT_NEAR(camera.lookOffset.y, 4.0f * s, 1e-4f) << "carried again from the old offset";
    expectAimed("during the glide");
    Seconds(0.2f);
    EXPECT_EQ(camera.lookOffset, Vec3(0.0f, 4.0f, 0.0f));
    expectAimed("after the glide");

    camera.SetLookTarget(&target, Vec3(0.0f, 4.0f, 0.0f));
    // Fifteen frames are 0.25 s, longer than a whole glide, so a restart from any other offset
    // would be caught.
    for (int i = 0; i < 15; ++i) {
        Frames(1);
        EXPECT_EQ(camera.lookOffset, Vec3(0.0f, 4.0f, 0.0f)) << "the same offset never moves the aim";
    }

    camera.SetLookTarget(nullptr, Vec3(0.0f));
    const Quat last = o.transform().rotation();
    // Moved after aiming was switched off, so a camera still tracking the target would turn away
    // from the stored rotation.
    target.transform().SetPosition(Vec3(0.0f, 0.0f, 10.0f));
    Seconds(0.3f);
    EXPECT_EQ(o.transform().rotation(), last) << "no target: aiming stops";
    // Clearing the target stops the turning but not the glide, which carries the offset from 4
    // down to 0 within the 0.3 s.
    EXPECT_EQ(camera.lookOffset, Vec3(0.0f)) << "the glide still runs out";
}

}  // namespace
