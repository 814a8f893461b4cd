/*
 * Checks the seeded random generator: the same seed replays the same draws, a range keeps its
 * ends, and fully saturated colours stay pure. The tests seed the shared state first, so none
 * depends on what ran before.
 */
#include <gtest/gtest.h>

#include "engine/core/Random.h"

namespace {

TEST(Random, SameSeedGivesTheSameSequence) {
    Random::InitState(42);
    const float a = Random::Value();
    const int b = Random::Range(0, 1000);
    Random::InitState(42);
    EXPECT_EQ(Random::Value(), a);
    // The draws repeat in the same order, since a float and an integer draw both advance one
    // sequence.
    EXPECT_EQ(Random::Range(0, 1000), b);
}

TEST(Random, RangesKeepTheirEnds) {
    Random::InitState(7);
    bool sawLow = false, sawHighMinusOne = false;
    for (int i = 0; i < 20000; ++i) {
        const int v = Random::Range(3, 6);
        ASSERT_GE(v, 3);
        ASSERT_LT(v, 6);  // the upper end is excluded
        sawLow |= v == 3;
        sawHighMinusOne |= v == 5;
        const float f = Random::Range(-1.0f, 2.0f);
        ASSERT_GE(f, -1.0f);
        ASSERT_LE(f, 2.0f);
    }
    EXPECT_TRUE(sawLow && sawHighMinusOne);
    // Equal ends give that value back, even though the excluded upper end leaves the integer range
    // empty.
    EXPECT_EQ(Random::Range(5, 5), 5);
    EXPECT_EQ(Random::Range(1.5f, 1.5f), 1.5f);
}

TEST(Random, ColorHSVStaysInsideItsRanges) {
    Random::InitState(1);
    for (int i = 0; i < 200; ++i) {
        const Color c = Random::ColorHSV(0, 1, 1, 1, 1, 1);  // full saturation and value
        const float hi = std::max({c.r, c.g, c.b});
        const float lo = std::min({c.r, c.g, c.b});
        ASSERT_NEAR(hi, 1.0f, 1e-5f);
        ASSERT_NEAR(lo, 0.0f, 1e-5f);
        ASSERT_EQ(c.a, 1.0f);
    }
}

}  // namespace
