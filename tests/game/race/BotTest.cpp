#include "game/race/Bot.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/core/Random.h"
#include "engine/routine/RoutineScheduler.h"
#include "game/race/RaceTestSupport.h"
#include "game/rider/RiderTestSupport.h"

namespace {

using RaceTest::Pressed;

// A stretch of frames in which the rider was pressed, or released, throughout.
struct PressRun {
    bool pressed;
    float seconds;
};

class BotTest : public RiderTest {
protected:
    static constexpr float kFrame = 1.0f / 60.0f;

    // A bot rider in the air, its speed held at `speed` every frame (0: stuck).
    Bot& AirborneBot(float speed) {
        VelocitySetter& setter = SceneObject::Create("Speed").AddComponent<VelocitySetter>();
        Avatar& rider = Rider(Vec3(0, 50, 0), false);
        setter.body = &BodyOf(rider);
        setter.velocity = Vec3(speed, 0.0f, 0.0f);
        setter.everyFrame = true;
        return Attach(rider);
    }

    static Bot& Attach(Avatar& rider) {
        Bot& bot = rider.sceneObject().AddComponent<Bot>();
        bot.avatar = &rider;
        return bot;
    }

    // Starts the bot and records its presses frame by frame; checks it never runs two routines.
    std::vector<PressRun> Drive(Bot& bot, float seconds) {
        bot.avatar->InputUp();
        const int before = engine.routines().ActiveCount();
        bot.StartToRace();
        std::vector<PressRun> runs{{false, 0.0f}};  // released before the start
        for (int i = 0; i < static_cast<int>(seconds / kFrame); ++i) {
            Frames(1);
            EXPECT_EQ(engine.routines().ActiveCount(), before + 1) << "one input routine at a time, frame " << i;
            const bool pressed = Pressed(*bot.avatar);
            if (!runs.empty() && runs.back().pressed == pressed) runs.back().seconds += kFrame;
            else runs.push_back({pressed, kFrame});
        }
        return runs;
    }
};

// The draws of one seed, in the order the bot makes them.
std::vector<float> Draws(std::uint64_t seed, int n) {
    Random::InitState(seed);
    std::vector<float> v;
    for (int i = 0; i < n; ++i) v.push_back(Random::Value());
    Random::InitState(seed);
    return v;
}

TEST_F(BotTest, AMovingRiderIsHeldHalfASecondPlusEachHoldThenReleasedForEachPause) {
    // A rider that only creeps is moving all the same: stuck is below a thousandth of a unit
    // a second.
    for (const float speed : {5.0f, 0.005f}) {
        SCOPED_TRACE(speed);
        Bot& bot = AirborneBot(speed);
        Frames(1);
        const std::vector<float> r = Draws(7, 5);  // start delay, hold, pause, hold, pause
        const std::vector<PressRun> runs = Drive(bot, 0.5f + 5.0f * r[1] + r[2] + 5.0f * r[3] + 0.2f);
        ASSERT_GE(runs.size(), 4u);
        const float tolerance = 2.5f * kFrame;
        EXPECT_FALSE(runs[0].pressed);
        EXPECT_NEAR(runs[0].seconds, 0.1f * r[0], tolerance);
        EXPECT_TRUE(runs[1].pressed);
        EXPECT_NEAR(runs[1].seconds, 0.5f + 5.0f * r[1], tolerance);
        EXPECT_NEAR(runs[2].seconds, r[2], tolerance);
        EXPECT_NEAR(runs[3].seconds, 5.0f * r[3], tolerance);
        bot.Stop();
        engine.DestroyNow(PhysicsObject(*bot.avatar));
        engine.DestroyNow(bot.sceneObject());
    }
}

TEST_F(BotTest, AStuckRiderIsReleasedAtOnceAndStartsOverWithAFreshHalfSecondHold) {
    Bot& bot = AirborneBot(0.0f);
    Frames(1);
    ASSERT_GT(5.0f * Draws(7, 2)[1], 1.0f) << "a long first hold, cut short by the stuck test";
    const std::vector<PressRun> runs = Drive(bot, 4.0f);
    ASSERT_GE(runs.size(), 7u);
    // The first 0.5 s has no stuck test; then every hold ends on its first pass.
    for (std::size_t i = 1; i + 1 < runs.size(); ++i) {
        if (runs[i].pressed) EXPECT_NEAR(runs[i].seconds, 0.5f, 1.5f * kFrame) << "run " << i;
        else EXPECT_LE(runs[i].seconds, 0.1f + 1.5f * kFrame) << "run " << i;
    }
}

TEST_F(BotTest, AHoldOfZeroReleasesInTheSameStepWithoutAStuckTest) {
    // The second draw of this seed is exactly 0: the first hold after the half second is empty.
    constexpr std::uint64_t kZeroHoldSeed = 13360077;
    const std::vector<float> r = Draws(kZeroHoldSeed, 5);
    ASSERT_EQ(r[1], 0.0f);
    ASSERT_GT(r[2], 0.5f) << "a pause longer than any restart delay";
    Bot& bot = AirborneBot(0.0f);
    Frames(1);
    Random::InitState(kZeroHoldSeed);
    const std::vector<PressRun> runs = Drive(bot, 2.0f);
    ASSERT_GE(runs.size(), 4u);
    EXPECT_TRUE(runs[1].pressed);
    EXPECT_NEAR(runs[1].seconds, 0.5f, 1.5f * kFrame) << "released in the step the half second ends";
    // A stuck test there would restart within 0.1 s; instead the pause runs, then the next hold
    // (stuck) restarts, which waits its own short delay before pressing.
    EXPECT_FALSE(runs[2].pressed);
    EXPECT_NEAR(runs[2].seconds, r[2] + 0.1f * r[4], 2.5f * kFrame);
    EXPECT_NEAR(runs[3].seconds, 0.5f, 1.5f * kFrame);
}

TEST_F(BotTest, StopReleasesOnceSoTheRiderJumpsOnceAndNothingPressesAgain) {
    FlatFloor();
    Avatar& rider = Rider(Vec3(0.0f, 0.3f, 0.0f), false);
    Bot& bot = Attach(rider);
    Settle();
    ASSERT_TRUE(AvatarProbe::CanJump(rider));
    const int idle = engine.routines().ActiveCount();
    Random::InitState(7);
    bot.StartToRace();
    Seconds(0.3f);  // within the first half-second hold
    ASSERT_TRUE(Pressed(rider));
    const float vy = BodyOf(rider).velocity().y;
    bot.Stop();
    EXPECT_FALSE(Pressed(rider));
    EXPECT_NEAR(BodyOf(rider).velocity().y, vy + rider.jumpSpeed, 1e-3f) << "one jump";
    EXPECT_EQ(engine.routines().ActiveCount(), idle);

    int kicks = 0;
    bool landedAgain = false;
    float previous = BodyOf(rider).velocity().y;
    for (int i = 0; i < 240; ++i) {
        Frames(1);
        const float now = BodyOf(rider).velocity().y;
        if (now > 5.0f && previous <= 5.0f) ++kicks;  // a landing only brings it back to 0
        previous = now;
        landedAgain = landedAgain || AvatarProbe::CanJump(rider);
        EXPECT_FALSE(Pressed(rider)) << "frame " << i;
    }
    EXPECT_TRUE(landedAgain) << "it could jump again, but nothing releases it";
    EXPECT_EQ(kicks, 0);
}

TEST_F(BotTest, AnInactiveBotNeverStarts) {
    Bot& bot = AirborneBot(5.0f);
    Frames(1);
    bot.sceneObject().SetActive(false);
    const int idle = engine.routines().ActiveCount();
    bot.StartToRace();
    Frames(30);
    EXPECT_EQ(engine.routines().ActiveCount(), idle);
}

}  // namespace
