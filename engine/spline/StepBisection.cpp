#include "engine/spline/StepBisection.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>

namespace StepBisection {

int SkipOutside(double u0, double from, double to, double& lo, double& hi) {
    // Every midpoint the bisection of [u0, u0 + 1/32] can meet is u0 + M * unit for an integer M
    // in (0, 2^n), exactly, and the one at depth i has n - 1 - i trailing zero bits. The
    // bisection goes left of a midpoint past `to` and right of one short of `from`, so it
    // reaches the midpoint in [from, to] with the most trailing zeros; with none in there, it
    // ends in the last interval short of `from`.
    constexpr int n = kHalvings;
    constexpr std::int64_t count = std::int64_t{1} << n;
    const double unit = std::ldexp(kWidth, -n);
    auto at = [u0, unit](std::int64_t m) { return u0 + static_cast<double>(m) * unit; };
    // The first midpoint at or past `from`, count for none; the last one at or short of `to`,
    // 0 for none. A first guess in floating point, then exact comparisons settle it.
    auto guess = [u0, unit](double x) {
        const double m = (x - u0) / unit;
        return !(m > 0.0) ? std::int64_t{0} : (m >= static_cast<double>(count) ? count : static_cast<std::int64_t>(m));
    };
    std::int64_t first = std::max<std::int64_t>(guess(from), 1);
    while (first > 1 && at(first - 1) >= from) --first;
    while (first < count && at(first) < from) ++first;
    std::int64_t last = std::min(guess(to), count - 1);
    while (last < count - 1 && at(last + 1) <= to) ++last;
    while (last > 0 && at(last) > to) --last;
    if (first > last) {
        lo = at(first - 1);
        hi = at(first);
        return n;
    }
    // At the highest bit where they differ `first` has 0 and `last` 1: the common bits, a 1 there
    // and zeros below have the most trailing zeros, unless `first` is the common bits alone.
    std::int64_t mid = last;
    if (first != last) {
        const int high = 63 - std::countl_zero(static_cast<std::uint64_t>(first ^ last));
        const std::int64_t common = last & ~((std::int64_t{2} << high) - 1);
        mid = first == common ? first : common | (std::int64_t{1} << high);
    }
    const int zeros = std::countr_zero(static_cast<std::uint64_t>(mid));
    lo = at(mid - (std::int64_t{1} << zeros));
    hi = at(mid + (std::int64_t{1} << zeros));
    return n - 1 - zeros;
}

}  // namespace StepBisection
