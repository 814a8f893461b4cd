/*
 * Rides a template rider down a long half-pipe and checks speed, painting, jumping and staying
 * inside the trough. Each test starts from Ride(), which builds the tube and lets the rider settle
 * without input, then holds, releases or leaves it alone. Positions are judged against the rail's
 * height at the rider's own x, because the track keeps falling away under it.
 */
#include <gtest/gtest.h>

#include "game/rider/RiderTestSupport.h"

namespace {

// A rider on a long straight downhill half-pipe, holding.
class RidingTest : public RiderTest {
protected:
    static constexpr float kRadius = 0.85f;
    // The rail falls 0.1 per unit along +x from the origin.
    static float RailY(float x) { return -0.1f * x; }

    // Starts the rider 0.35 above the rail, at y = 0.15 for x = 2, and returns it not yet holding.
    Avatar& Ride() {
        Tube(Vec3(0, 0, 0), Vec3(400, RailY(400), 0), TubeShape{kRadius, 180.0f});
        Avatar& a = Rider(Vec3(2, RailY(2) + 0.35f, 0));
        a.SetColor(Color(1, 0.2f, 0.2f, 1));
        Seconds(0.3f);
        return a;
    }

    // Inside the trough: across the tube within its half-width, above its bottom and below its rim.
    static void ExpectInside(Avatar& a, const char* when) {
        const Vec3 p = a.physicsTransform->position();
        EXPECT_LT(std::abs(p.z), kRadius) << when;
        EXPECT_GT(p.y, RailY(p.x) - 0.05f) << when;
        EXPECT_LT(p.y, RailY(p.x) + kRadius + 0.5f) << when << " (rim)";
    }
};

TEST_F(RidingTest, HoldingReachesRidingSpeedStaysInsideAndPaints) {
    Avatar& a = Ride();
    a.InputDown();
    float lowestSpeed = 1e9f;
    for (int second = 0; second < 4; ++second) {
        Seconds(1.0f);
        ExpectInside(a, "riding");
        // The first two seconds are left for speeding up, so only the samples after seconds 3 and
        // 4 count.
        if (second >= 2) lowestSpeed = std::min(lowestSpeed, a.Speed());
    }
    EXPECT_GE(lowestSpeed, 15.0f);
    EXPECT_LE(a.Speed(), 30.0f);
    EXPECT_TRUE(AvatarProbe::TouchingFloor(a));
    EXPECT_GT(a.PaintScore(), 0);
    // A slope of 0.1 gives a right vector with y of about -0.0995, the middle of the allowed
    // range.
    EXPECT_GT(a.transform().right().y, -0.2f) << "tilted to the slope, not beyond";
    EXPECT_LT(a.transform().right().y, 0.0f) << "the right points down the slope";
}

TEST_F(RidingTest, AJumpLeavesTheTubeAndLandsBackInIt) {
    Avatar& a = Ride();
    a.InputDown();
    Seconds(2.0f);
    // Letting go is what jumps, so without this the checks below would test nothing.
    ASSERT_TRUE(AvatarProbe::CanJump(a));
    a.InputUp();
    Seconds(0.5f);
    EXPECT_FALSE(AvatarProbe::TouchingFloor(a)) << "in the air";
    // Height over the rail, not the world: 20 units further on, the rail itself is 2 lower.
    const float top = a.physicsTransform->position().y - RailY(a.physicsTransform->position().x);
    EXPECT_GT(top, 2.0f);
    Seconds(2.5f);
    EXPECT_TRUE(AvatarProbe::TouchingFloor(a)) << "landed";
    EXPECT_TRUE(AvatarProbe::CanJump(a)) << "and re-armed";
    ExpectInside(a, "after the landing");
}

TEST_F(RidingTest, ReleasedTheRiderCoastsAndStillPaints) {
    Avatar& a = Ride();
    // InputDown is never called here, so the speed comes from the slope alone.
    Seconds(3.0f);
    ExpectInside(a, "coasting");
    EXPECT_GT(a.Speed(), 1.0f) << "gravity carries it down the slope";
    EXPECT_GT(a.PaintScore(), 0);
}

}  // namespace
