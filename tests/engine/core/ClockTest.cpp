/*
 * Checks the clock in both modes: simulated time moves only as frames are stepped, even at time
 * scale 0, and system time falls in a plausible range.
 */
#include <gtest/gtest.h>

#include "engine/core/Clock.h"
#include "support/EngineFixture.h"

namespace {

TEST(Clock, SimulatedClockAdvancesWithUnscaledFrameTime) {
    Clock::SetMode(Clock::Mode::Simulated);
    Engine engine;
    const auto start = Clock::UtcNowTicks();
    Time::SetTimeScale(0.0f);  // race timers run on the wall clock, not on game time
    // 90 steps of 1/60 s make 1.5 s.
    for (int i = 0; i < 90; ++i) engine.StepFrame(1.0f / 60.0f);
    EXPECT_NEAR(Clock::SecondsBetween(start, Clock::UtcNowTicks()), 1.5, 1e-6);
}

TEST(Clock, SystemClockReadsTodayInTicks) {
    Clock::SetMode(Clock::Mode::System);
    const auto now = Clock::UtcNowTicks();
    // The mode is static and would otherwise carry over into later tests.
    Clock::SetMode(Clock::Mode::Simulated);
    // After 2020-01-01 and before 2100-01-01.
    EXPECT_GT(now, Clock::UnixEpochTicks + 1'577'836'800LL * Clock::TicksPerSecond);
    EXPECT_LT(now, Clock::UnixEpochTicks + 4'102'444'800LL * Clock::TicksPerSecond);
}

}  // namespace
