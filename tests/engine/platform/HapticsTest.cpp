/*
 * Records what reaches the player callback to show that pulses are dropped while haptics are off,
 * and compares the lengths of the kinds.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/platform/Haptics.h"

namespace {

TEST(Haptics, PulsesWhileOffAreDropped) {
    Haptics haptics;
    std::vector<float> played;
    haptics.SetPlayer([&](float seconds) { played.push_back(seconds); });

    haptics.SetEnabled(false);
    haptics.Pulse(HapticPulse::Soft);
    haptics.PulseFor(0.5f);
    EXPECT_EQ(haptics.PulseCount(), 0);
    EXPECT_TRUE(played.empty());

    haptics.SetEnabled(true);
    haptics.Pulse(HapticPulse::Heavy);
    // A negative length is still counted and played, but reaches the player as 0.0, which is why
    // two pulses are expected here.
    haptics.PulseFor(-1.0f);
    EXPECT_EQ(haptics.PulseCount(), 2);
    EXPECT_EQ(played, (std::vector<float>{Haptics::DurationOf(HapticPulse::Heavy), 0.0f}));
}

TEST(Haptics, StrongerKindsPulseLonger) {
    EXPECT_LT(Haptics::DurationOf(HapticPulse::Light), Haptics::DurationOf(HapticPulse::Medium));
    EXPECT_LT(Haptics::DurationOf(HapticPulse::Medium), Haptics::DurationOf(HapticPulse::Heavy));
    EXPECT_GT(Haptics::DurationOf(HapticPulse::Light), 0.0f);
}

}  // namespace
