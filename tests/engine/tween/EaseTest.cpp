/*
 * Tests the easing curves against closed formulas at chosen points, for exact end values and
 * clamping, and for jumps between neighbouring samples, then checks the lookup of curves by name.
 * The sweeps get their curves from AllEases, which casts consecutive integers to Ease, so the
 * enumerators have to run from 0 without gaps. The name table in the last test is matched by
 * position and must keep the enum's order.
 */
#include "engine/tween/Ease.h"

#include <gtest/gtest.h>

#include <cmath>
#include <iterator>
#include <limits>
#include <optional>
#include <string>
#include <vector>

namespace {

constexpr double kPi = 3.14159265358979323846;
// The last value AllEases reaches. An enumerator placed after it joins the sweeps only once this
// constant names it.
constexpr Ease kLastEase = Ease::InOutBounce;

// Every enumerator, in order, so a curve added to the enum is covered by the sweeps below.
std::vector<Ease> AllEases() {
    std::vector<Ease> all;
    for (int i = 0; i <= static_cast<int>(kLastEase); ++i) all.push_back(static_cast<Ease>(i));
    return all;
}

std::string Name(Ease ease) { return "ease #" + std::to_string(static_cast<int>(ease)); }

// Textbook bounce, written out here so the test does not lean on the engine's version.
double Bounce(double t) {
    // The factor 7.5625 is 2.75 squared, so the first arc reaches exactly 1 at t = 1 / 2.75. The
    // second arc starts there with 7.5625 * (0.5 / 2.75)^2 + 0.75 = 0.25 + 0.75 = 1, so the pieces
    // join without a jump.
    if (t < 1 / 2.75) return 7.5625 * t * t;
    if (t < 2 / 2.75) return 7.5625 * (t - 1.5 / 2.75) * (t - 1.5 / 2.75) + 0.75;
    if (t < 2.5 / 2.75) return 7.5625 * (t - 2.25 / 2.75) * (t - 2.25 / 2.75) + 0.9375;
    return 7.5625 * (t - 2.625 / 2.75) * (t - 2.625 / 2.75) + 0.984375;
}

}  // namespace

TEST(Ease, CurvesMatchPennerClosedForms) {
    const double s = 1.70158;
    // The in-out form of the back curve uses a larger overshoot constant, about 2.595, while the
    // one-sided forms use s itself.
    const double si = 1.70158 * 1.525;
    // The in-out rows show how the halves are built: InQuad at 0.5 is 0.25, so InOutQuad at 0.25
    // is half of that, 0.125, and its mirror at 0.75 is 1 - 0.125 = 0.875. Sampling both sides of
    // 0.5 covers both branches.
    const struct { Ease ease; float t; double expected; } cases[] = {
        {Ease::Linear, 0.3f, 0.3},
        {Ease::InSine, 0.5f, 1 - std::cos(kPi / 4)},
        {Ease::OutSine, 0.5f, std::sin(kPi / 4)},
        {Ease::InOutSine, 0.25f, 0.5 * (1 - std::cos(kPi / 4))},
        {Ease::InOutSine, 0.75f, 0.5 * (1 - std::cos(kPi * 0.75))},
        {Ease::InQuad, 0.5f, 0.25},
        {Ease::OutQuad, 0.5f, 0.75},
        {Ease::InOutQuad, 0.25f, 0.125},
        {Ease::InOutQuad, 0.75f, 0.875},
        {Ease::InCubic, 0.5f, 0.125},
        {Ease::OutCubic, 0.5f, 0.875},
        {Ease::InOutCubic, 0.25f, 0.0625},
        {Ease::InOutCubic, 0.75f, 0.9375},
        {Ease::InQuart, 0.5f, 0.0625},
        {Ease::OutQuart, 0.5f, 0.9375},
        {Ease::InOutQuart, 0.25f, 0.03125},
        {Ease::InOutQuart, 0.75f, 0.96875},
        {Ease::InQuint, 0.5f, 0.03125},
        {Ease::OutQuint, 0.5f, 0.96875},
        {Ease::InOutQuint, 0.25f, 0.015625},
        {Ease::InOutQuint, 0.75f, 0.984375},
        {Ease::InExpo, 0.5f, std::pow(2.0, -5.0)},
        {Ease::OutExpo, 0.5f, 1 - std::pow(2.0, -5.0)},
        {Ease::InOutExpo, 0.25f, 0.5 * std::pow(2.0, -5.0)},
        {Ease::InOutExpo, 0.75f, 1 - 0.5 * std::pow(2.0, -5.0)},
        {Ease::InCirc, 0.5f, 1 - std::sqrt(0.75)},
        {Ease::OutCirc, 0.5f, std::sqrt(0.75)},
        {Ease::InOutCirc, 0.25f, 0.5 * (1 - std::sqrt(0.75))},
        {Ease::InOutCirc, 0.75f, 0.5 * (1 + std::sqrt(0.75))},
        {Ease::InElastic, 0.75f, -std::pow(2.0, -2.5) * std::sin((-0.25 - 0.075) * 2 * kPi / 0.3)},
        {Ease::OutElastic, 0.25f, std::pow(2.0, -2.5) * std::sin((0.25 - 0.075) * 2 * kPi / 0.3) + 1},
        {Ease::InOutElastic, 0.25f,
         -0.5 * std::pow(2.0, -5.0) * std::sin((-0.5 - 0.1125) * 2 * kPi / 0.45)},
        {Ease::InOutElastic, 0.75f,
         0.5 * std::pow(2.0, -5.0) * std::sin((0.5 - 0.1125) * 2 * kPi / 0.45) + 1},
        {Ease::InBack, 0.5f, 0.25 * ((s + 1) * 0.5 - s)},
        // (t-1)^2 ((s+1)(t-1) + s) + 1 at t = 0.5: a small overshoot above 1.
        {Ease::OutBack, 0.5f, 1 + (s + 1) * -0.125 + s * 0.25},
        {Ease::OutBack, 0.8f, 1 + (s + 1) * std::pow(-0.2, 3) + s * 0.04},
        {Ease::InOutBack, 0.25f, 0.5 * (0.25 * ((si + 1) * 0.5 - si))},
        {Ease::InOutBack, 0.75f, 0.5 * (0.25 * ((si + 1) * -0.5 + si) + 2)},
        // One sample in each arc of the bounce.
        {Ease::OutBounce, 0.2f, 7.5625 * 0.04},
        {Ease::OutBounce, 0.5f, 0.765625},
        {Ease::OutBounce, 0.85f, Bounce(0.85)},
        {Ease::OutBounce, 0.95f, Bounce(0.95)},
        {Ease::InBounce, 0.3f, 1 - Bounce(0.7)},
        {Ease::InOutBounce, 0.25f, 0.5 * (1 - Bounce(0.5))},
        {Ease::InOutBounce, 0.75f, 0.5 * Bounce(0.5) + 0.5},
    };
    for (const auto& c : cases)
        EXPECT_NEAR(Evaluate(c.ease, c.t), c.expected, 1e-5) << Name(c.ease) << " at " << c.t;
}

TEST(Ease, EveryCurveIsExactlyZeroAndOneAtItsEndsAndClampsOutside) {
    for (Ease ease : AllEases()) {
        // Exact equality matters because some formulas miss their ends: the exponential 2^(10(t -
        // 1)) gives 2^-10, not 0, at t = 0. The ends therefore have to be handled apart from the
        // formula.
        EXPECT_EQ(Evaluate(ease, 0.0f), 0.0f) << Name(ease);
        EXPECT_EQ(Evaluate(ease, 1.0f), 1.0f) << Name(ease);
        EXPECT_EQ(Evaluate(ease, -0.5f), 0.0f) << Name(ease);
        EXPECT_EQ(Evaluate(ease, 3.0f), 1.0f) << Name(ease);
        // NaN is treated as the start of the curve, so it does not spread into the animated value.
        EXPECT_EQ(Evaluate(ease, std::numeric_limits<float>::quiet_NaN()), 0.0f) << Name(ease);
    }
}

// A wrong constant in one branch of a piecewise curve shows up as a jump at the branch point.
TEST(Ease, EveryCurveIsContinuous) {
    const int steps = 20000;
    for (Ease ease : AllEases()) {
        float previous = Evaluate(ease, 0.0f);
        for (int i = 1; i <= steps; ++i) {
            const float value = Evaluate(ease, static_cast<float>(i) / steps);
            // The limit has to leave room for curves that are vertical at one point: InCirc climbs
            // by about sqrt(2 / 20000) = 0.01 in its last step. With fewer steps that climb grows
            // and could reach 0.02.
            ASSERT_LT(std::abs(value - previous), 0.02f) << Name(ease) << " at step " << i;
            previous = value;
        }
    }
}

TEST(Ease, NamesFromDataFilesMapToCurves) {
    const char* names[] = {
        "Linear",     "InSine",     "OutSine",      "InOutSine", "InQuad",    "OutQuad",
        "InOutQuad",  "InCubic",    "OutCubic",     "InOutCubic", "InQuart",  "OutQuart",
        "InOutQuart", "InQuint",    "OutQuint",     "InOutQuint", "InExpo",   "OutExpo",
        "InOutExpo",  "InCirc",     "OutCirc",      "InOutCirc", "InElastic", "OutElastic",
        "InOutElastic", "InBack",   "OutBack",      "InOutBack", "InBounce",  "OutBounce",
        "InOutBounce",
    };
    const std::vector<Ease> all = AllEases();
    // Equal sizes are asserted first because the loop indexes names by the length of all.
    ASSERT_EQ(std::size(names), all.size());
    for (std::size_t i = 0; i < all.size(); ++i) {
        const std::optional<Ease> found = EaseFromName(names[i]);
        ASSERT_TRUE(found.has_value()) << names[i];
        EXPECT_EQ(*found, all[i]) << names[i];
    }
    // Matching is exact: a different case, a trailing space, a partial name or an extra letter
    // finds nothing.
    for (const char* bad : {"", "outquad", "OutQuad ", "Quad", "InOutBounces"})
        EXPECT_FALSE(EaseFromName(bad).has_value()) << '"' << bad << '"';
}
