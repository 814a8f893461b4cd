/*
 * Compares StepBisection::SkipOutside with a plain loop that halves one step at a time, and
 * demands identical results, not close ones. ExpectSame runs both on the same step start and
 * target range, then compares the number of halvings and the final bounds. Ranges placed on and
 * around midpoints and step edges come first, followed by 200000 random ones.
 */
#include "engine/spline/StepBisection.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>

namespace {

struct State {
    double lo, hi;
    int halvings;
};

// The bisection as it is written out: one midpoint at a time.
State HalveOneByOne(double u0, double from, double to) {
    State s{u0, u0 + StepBisection::kWidth, 0};
    for (; StepBisection::Continues(s.halvings, s.lo, s.hi); ++s.halvings) {
        // A midpoint equal to from or to counts as inside. The break skips ++halvings, so the
        // halving that hits the range is not counted: if the very first midpoint is inside, the
        // state is the whole step with 0 halvings.
        const double mid = 0.5 * (s.lo + s.hi);
        if (mid > to)
            s.hi = mid;
        else if (mid < from)
            s.lo = mid;
        else
            break;
    }
    return s;
}

void ExpectSame(double u0, double from, double to) {
    State skipped{};
    skipped.halvings = StepBisection::SkipOutside(u0, from, to, skipped.lo, skipped.hi);
    const State expected = HalveOneByOne(u0, from, to);
    // Hexfloat prints the exact value of each double, so a failing range can be copied back into
    // the cases without rounding.
    ASSERT_EQ(skipped.halvings, expected.halvings) << std::hexfloat << u0 << " [" << from << ", " << to << "]";
    ASSERT_EQ(skipped.lo, expected.lo) << std::hexfloat << u0 << " [" << from << ", " << to << "]";
    ASSERT_EQ(skipped.hi, expected.hi) << std::hexfloat << u0 << " [" << from << ", " << to << "]";
}

TEST(StepBisection, SkippingGivesTheStateOfHalvingOneByOne) {
    // The width halved kHalvings times. ldexp only changes the exponent, so the offsets built from
    // it below stay exact multiples.
    const double unit = std::ldexp(StepBisection::kWidth, -StepBisection::kHalvings);
    const double u0 = 5 * StepBisection::kWidth;
    const double middle = u0 + 0.5 * StepBisection::kWidth;
    const struct { const char* name; double from, to; } cases[] = {
        {"the first midpoint inside", middle - unit, middle + unit},
        {"exactly the first midpoint", middle, middle},
        {"between two last midpoints", middle + 0.25 * unit, middle + 0.75 * unit},
        {"from on a last midpoint", middle + unit, middle + 1.5 * unit},
        {"to on a last midpoint", middle + 0.5 * unit, middle + unit},
        // Two neighbouring midpoints, the earlier with more trailing zeros, or the later.
        {"the earlier of two", middle - 2 * unit, middle - unit},
        {"the later of two", middle - 3 * unit, middle - 2 * unit},
        {"all of the step", u0 - 1.0, u0 + 1.0},
        {"before the step", u0 - 0.01, u0 - 0.001},
        {"after the step", u0 + 0.04, u0 + 0.05},
        {"at the start", u0, u0},
        {"at the end", u0 + StepBisection::kWidth, u0 + StepBisection::kWidth},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ExpectSame(u0, c.from, c.to);
    }

    std::mt19937_64 random(11);
    std::uniform_int_distribution<int> step(0, 31), scale(0, 48);
    std::uniform_real_distribution<double> unitInterval(-0.1, 1.1);
    for (int i = 0; i < 200000; ++i) {
        const double start = step(random) * StepBisection::kWidth;
        const double centre = start + StepBisection::kWidth * unitInterval(random);
        // The scale spreads ranges from about the size of 1 down to 2^-48. The draw can be
        // negative, so abs below keeps from <= to.
        const double half = std::ldexp(unitInterval(random), -scale(random));
        ExpectSame(start, centre - std::abs(half), centre + std::abs(half));
    }
}

}  // namespace
