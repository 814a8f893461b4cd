#pragma once
// The bisection SplineCurve runs over one sample step of a segment's parameter u, [u0, u0 +
// kWidth]: halve while the interval is wider than a tenth of a picounit, at most 60 times. Every
// midpoint it can meet is exact in double, which lets the steps whose outcome is known in advance
// be taken all at once.

namespace StepBisection {

inline constexpr double kWidth = 1.0 / 32.0;

// Whether halving number `i` of [lo, hi] is still to be done.
constexpr bool Continues(int i, double lo, double hi) { return i < 60 && hi - lo > 1e-13; }

constexpr int HalvingsOf(double width) {
    int n = 0;
    for (; Continues(n, 0.0, width); ++n) width *= 0.5;
    return n;
}
inline constexpr int kHalvings = HalvingsOf(kWidth);

// Runs the bisection of [u0, u0 + kWidth], u0 a multiple of kWidth in [0, 1), that keeps the left half when the midpoint is past `to`
// and the right half when it is short of `from`, up to the first midpoint in [from, to]: leaves
// the interval reached in lo and hi and returns the halvings done (kHalvings when it never met
// one). The same as halving one by one, without looking at each midpoint.
int SkipOutside(double u0, double from, double to, double& lo, double& hi);

}  // namespace StepBisection
