// The single-precision functions the physics (Bullet) and the game call, defined here for every
// build in place of the C library's: glibc's and the browser build's (musl's) sinf, cosf and the
// rest round differently on a share of inputs, and one last bit in a rigid body's rotation grows
// into a different race. Each is the double function's result rounded to float; the double
// functions of the two libraries agree far more closely, and rounding to float hides what they
// differ by. The names are the C library's so that Bullet, prebuilt on the desktop and compiled
// from source for the browser, binds to these: the executable's definition comes first for the
// shared libraries it loads, and in the static wasm link it stands in for the library's member.
//
// fmodf and sqrtf are exact by the IEEE standard in both libraries and stay theirs.
#include <cmath>

namespace {

// The double function's value of x, rounded once to float. Through volatile so that no compiler
// folds the pair back into the float function being defined.
template <typename F>
float ViaDouble(F f, float x) {
    volatile double wide = f(static_cast<double>(x));
    return static_cast<float>(wide);
}

}  // namespace

extern "C" {

float sinf(float x) { return ViaDouble([](double d) { return std::sin(d); }, x); }
float cosf(float x) { return ViaDouble([](double d) { return std::cos(d); }, x); }
float tanf(float x) { return ViaDouble([](double d) { return std::tan(d); }, x); }
float asinf(float x) { return ViaDouble([](double d) { return std::asin(d); }, x); }
float acosf(float x) { return ViaDouble([](double d) { return std::acos(d); }, x); }
float atanf(float x) { return ViaDouble([](double d) { return std::atan(d); }, x); }
float expf(float x) { return ViaDouble([](double d) { return std::exp(d); }, x); }
float exp2f(float x) { return ViaDouble([](double d) { return std::exp2(d); }, x); }
float logf(float x) { return ViaDouble([](double d) { return std::log(d); }, x); }

float atan2f(float y, float x) {
    volatile double wide = std::atan2(static_cast<double>(y), static_cast<double>(x));
    return static_cast<float>(wide);
}

float powf(float x, float y) {
    volatile double wide = std::pow(static_cast<double>(x), static_cast<double>(y));
    return static_cast<float>(wide);
}

void sincosf(float x, float* sine, float* cosine) {
    *sine = sinf(x);
    *cosine = cosf(x);
}

}  // extern "C"
