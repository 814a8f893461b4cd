#include <gtest/gtest.h>

#include <cmath>

#include "TrackObjectTestSupport.h"
#include "content/templates/TrackObjectTemplates.h"
#include "engine/spline/Spline.h"
#include "game/rider/AvatarCollider.h"
#include "game/track/LockAvatarRotation.h"
#include "game/track/Turbo.h"

namespace {

float AngleBetween(Vec3 a, Vec3 b) {
    return std::acos(Math::Clamp(glm::dot(glm::normalize(a), glm::normalize(b)), -1.0f, 1.0f)) * Math::Rad2Deg;
}

void ExpectNear(Vec3 actual, Vec3 expected, float tolerance, const std::string& what) {
    EXPECT_NEAR(actual.x, expected.x, tolerance) << what;
    EXPECT_NEAR(actual.y, expected.y, tolerance) << what;
    EXPECT_NEAR(actual.z, expected.z, tolerance) << what;
}

class BoosterTest : public RiderTrackObjectTest {
protected:
    Turbo& Pad(Vec3 position, Vec3 eulerDegrees = Vec3(0.0f), float boost = 50.0f) {
        SceneObject& o = SceneObject::Create("TurboPad");
        o.transform().SetPosition(position);
        o.transform().SetEulerAngles(eulerDegrees);
        Turbo& pad = TrackObjectTemplates::BuildTurboPad(o);
        pad.boost = boost;
        return pad;
    }
    LockAvatarRotation& Zone(float lockTime) {
        LockAvatarRotation& zone =
            TrackObjectTemplates::BuildLockZone(SceneObject::Create("LockZone", nullptr));
        zone.transform().SetPosition(Vec3(0, 0, 50));  // out of everyone's way: entries are called
        zone.lockTime = lockTime;
        return zone;
    }
    // A rider in the air, tilted `degrees` off upright about the track's direction.
    TestRider TiltedRiderInTheAir(float degrees, float x = 0.0f) {
        TestRider r = Rider(Vec3(x, 20, 0));
        r.body->SetUseGravity(false);
        r.avatar->transform().SetUp(Math::EulerToQuat(Vec3(degrees, 0, 0)) * Vec3(0, 1, 0));
        return r;
    }
    static float Tilt(const TestRider& r) { return AngleBetween(r.avatar->transform().up(), Vec3(0, 1, 0)); }
};

TEST_F(BoosterTest, PadPushesAlongItsRightByItsBoost) {
    const struct {
        const char* what;
        float mass;
        bool setSpeed;
        float expectedGain;
    } cases[] = {
        {"impulse, mass 1", 1.0f, false, 50.0f},
        {"impulse, mass 2: halved", 2.0f, false, 25.0f},
        {"velocity change, mass 2: the same for every mass", 2.0f, true, 50.0f},
    };
    for (const auto& c : cases) {
        // Pitched up along the track: riders keep to their lanes, so a push has no z to it.
        Turbo& pad = Pad(Vec3(0.0f), Vec3(0, 0, 10));
        pad.setSpeed = c.setSpeed;
        TestRider r = Rider(Vec3(0, 10, 0));
        r.MakeInert();
        r.body->SetMass(c.mass);
        r.body->SetVelocity(Vec3(3, 0, 0));

        pad.OnTriggerEnter(*r.collider);
        ExpectNear(r.body->velocity(), Vec3(3, 0, 0) + pad.transform().right() * c.expectedGain, 1e-3f, c.what);
        ExpectNear(r.avatar->UpTargetOverride(), pad.transform().up(), 1e-6f, c.what);
        engine.DestroyNow(pad.sceneObject());
        engine.DestroyNow(r.avatar->sceneObject());
        engine.DestroyNow(r.body->sceneObject());
    }
}

TEST_F(BoosterTest, PadPushesARiderOncePerEntryAndIgnoresEverythingElse) {
    Pad(Vec3(0.0f));
    TestRider r = Rider(Vec3(-3, 0.5f, 0));
    r.MakeInert();
    r.body->SetVelocity(Vec3(5, 0, 0));
    SceneObject& ball = Ball(Vec3(-3, 0.5f, 0.7f), Vec3(5, 0, 0), 1.0f, "ball");
    SceneObject& relayWithoutRider = Ball(Vec3(-3, 0.5f, -0.7f), Vec3(5, 0, 0), 1.0f, "loose relay");
    relayWithoutRider.AddComponent<AvatarCollider>();

    Step(60);  // the rider crosses the whole pad, far faster after the push
    ExpectNear(r.body->velocity(), Vec3(55, 0, 0), 1e-3f, "one push of 50");
    ExpectNear(Body(ball).velocity(), Vec3(5, 0, 0), 1e-5f, "a ball is no rider");
    ExpectNear(Body(relayWithoutRider).velocity(), Vec3(5, 0, 0), 1e-5f, "a relay without its rider");
}

TEST_F(BoosterTest, RideGoesAtTheFasterOfBoostAndEntrySpeedAndLeavesAtBoost) {
    const struct {
        float entrySpeed;
        float travelSpeed;
    } cases[] = {{10.0f, 30.0f}, {40.0f, 40.0f}};
    for (const auto& c : cases) {
        Turbo& pad = Pad(Vec3(0.0f), Vec3(0.0f), 30.0f);
        // Straight along +x, 20 long, beyond the pad's own trigger; riders ride one unit to +z.
        TrackObjectTemplates::AddRide(pad, {{Vec3(5, 0.5f, -1)}, {Vec3(15, 0.5f, -1)}, {Vec3(25, 0.5f, -1)}});
        TestRider r = Rider(Vec3(0, 10, 10));
        r.MakeInert();
        r.body->SetVelocity(Vec3(c.entrySpeed, 0, 0));

        pad.OnTriggerEnter(*r.collider);
        const std::string what = "entry speed " + std::to_string(c.entrySpeed);
        ExpectNear(r.body->position(), Vec3(5, 0.5f, 0), 1e-4f, what + ": placed at the start at once");
        Step(10);
        ExpectNear(r.body->position(), Vec3(5 + 10 * c.travelSpeed * kStep, 0.5f, 0), 1e-3f, what);
        ExpectNear(r.body->velocity(), Vec3(30, 0, 0), 1e-4f, what + ": the pad's boost, not the travel speed");
        Step(40);
        ExpectNear(r.body->velocity(), Vec3(30, 0, 0), 1e-4f, what + ": after the ride");
        EXPECT_GT(r.body->position().x, 25.0f) << what;
        engine.DestroyNow(pad.sceneObject());
        engine.DestroyNow(r.avatar->sceneObject());
        engine.DestroyNow(r.body->sceneObject());
    }
}

TEST_F(BoosterTest, RideOfLengthZeroEndsAtOnce) {
    Turbo& pad = Pad(Vec3(0.0f), Vec3(0.0f), 30.0f);
    TrackObjectTemplates::AddRide(pad, {{Vec3(5, 0.5f, -1)}, {Vec3(5, 0.5f, -1)}});
    ASSERT_EQ(pad.spline->Length(), 0.0f);
    TestRider r = Rider(Vec3(0, 10, 10));
    r.MakeInert();
    r.body->SetVelocity(Vec3(10, 0, 0));

    pad.OnTriggerEnter(*r.collider);
    ExpectNear(r.body->position(), Vec3(0, 10, 10), 1e-5f, "not moved");
    Step(1);
    ExpectNear(r.body->velocity(), Vec3(40, 0, 0), 1e-4f, "only the push");
}

TEST_F(BoosterTest, PadLocksTheRiderTowardItsUpForTheLockTime) {
    Turbo& pad = Pad(Vec3(0, 0, 50), Vec3(40, 0, 0));  // up tilted 40° about x
    pad.boost = 0.0f;                                   // no push: only the steering shows
    TestRider r = TiltedRiderInTheAir(0.0f);

    pad.OnTriggerEnter(*r.collider);
    Step(9);  // 0.18 s of the 0.2 s lock: turning toward the pad's up
    EXPECT_LT(AngleBetween(r.avatar->transform().up(), pad.transform().up()), 20.0f);
    Step(15);  // lock over: back toward world up
    EXPECT_LT(Tilt(r), 5.0f);
}

TEST_F(BoosterTest, LockZoneHoldsTheRidersAttitudeAndALaterZoneRestartsTheLock) {
    // No pad has set an up override, so a locked rider holds its tilt; unlocked it rights itself.
    TestRider single = TiltedRiderInTheAir(30.0f);
    LockAvatarRotation& zone = Zone(0.2f);
    zone.OnTriggerEnter(*single.collider);
    Step(8);
    EXPECT_NEAR(Tilt(single), 30.0f, 0.01f) << "held for 0.2 s";
    Step(5);
    EXPECT_LT(Tilt(single), 25.0f) << "righting itself after the lock";

    // A second zone after 0.08 s sets the lock to 0.2 s again: held until 0.28 s, not 0.2 s and
    // not 0.4 s.
    TestRider twice = TiltedRiderInTheAir(30.0f, 5.0f);
    LockAvatarRotation& next = Zone(0.2f);
    zone.OnTriggerEnter(*twice.collider);
    Step(4);
    next.OnTriggerEnter(*twice.collider);
    Step(8);  // 0.24 s
    EXPECT_NEAR(Tilt(twice), 30.0f, 0.01f) << "extended by the second zone";
    Step(5);  // 0.34 s
    EXPECT_LT(Tilt(twice), 25.0f) << "the lock is set, not added";
}

}  // namespace
