/*
 * Turns a fraction of time into an eased fraction, and a curve's text name into its enumerator.
 * Evaluate settles the ends and everything outside them itself, so the formulas in EvaluateInside
 * see only values strictly between 0 and 1 and need not hit the ends exactly. The InOut curves run
 * the in shape over the first half and the out shape over the second, meeting at 0.5. Nothing here
 * keeps state. A new curve needs an enumerator, a case in the switch and a row in kNames.
 */
#include "engine/tween/Ease.h"

#include <array>
#include <cmath>
#include <utility>

namespace {

constexpr float kPi = 3.14159265358979323846f;
constexpr float kHalfPi = kPi * 0.5f;
constexpr float kTwoPi = kPi * 2.0f;

// Makes InBack dip to about -0.1 near t = 0.42, and OutBack rise to about 1.1 at the mirrored
// time.
constexpr float kBackOvershoot = 1.70158f;
// InOutBack halves its output, which would halve the overshoot too; the larger constant brings it
// back to about a tenth.
constexpr float kBackInOutOvershoot = kBackOvershoot * 1.525f;
// Amplitude 1 makes the phase shift a quarter period.
constexpr float kElasticPeriod = 0.3f;
// InOutElastic measures its wave in v, which spans 2 rather than 1, so this period covers 0.225 of
// t.
constexpr float kElasticInOutPeriod = kElasticPeriod * 1.5f;

float OutBounce(float t) {
    constexpr float k = 7.5625f;
    constexpr float d = 2.75f;
    if (t < 1.0f / d) return k * t * t;
    if (t < 2.0f / d) {
        t -= 1.5f / d;
        return k * t * t + 0.75f;
    }
    if (t < 2.5f / d) {
        t -= 2.25f / d;
        return k * t * t + 0.9375f;
    }
    t -= 2.625f / d;
    return k * t * t + 0.984375f;
}

// OutBounce turned about (0.5, 0.5): InBounce(0.5) = 1 - 0.765625 = 0.234375.
float InBounce(float t) { return 1.0f - OutBounce(1.0f - t); }

float Pow2(float x) { return std::exp2(x); }

// t is strictly inside (0, 1) here.
float EvaluateInside(Ease ease, float t) {
    switch (ease) {
        case Ease::Linear: return t;

        case Ease::InSine: return 1.0f - std::cos(t * kHalfPi);
        case Ease::OutSine: return std::sin(t * kHalfPi);
        case Ease::InOutSine: return -0.5f * (std::cos(kPi * t) - 1.0f);

        case Ease::InQuad: return t * t;
        case Ease::OutQuad: return -t * (t - 2.0f);
        case Ease::InOutQuad: {
            const float u = t * 2.0f;
            if (u < 1.0f) return 0.5f * u * u;
            const float v = u - 1.0f;
            // v starts at 0 here, not at -1 as in the higher powers: t = 0.75 gives v = 0.5 and a
            // result of 0.875.
            return -0.5f * (v * (v - 2.0f) - 1.0f);
        }

        case Ease::InCubic: return t * t * t;
        case Ease::OutCubic: {
            const float v = t - 1.0f;
            return v * v * v + 1.0f;
        }
        case Ease::InOutCubic: {
            const float u = t * 2.0f;
            if (u < 1.0f) return 0.5f * u * u * u;
            const float v = u - 2.0f;
            return 0.5f * (v * v * v + 2.0f);
        }

        case Ease::InQuart: return t * t * t * t;
        case Ease::OutQuart: {
            const float v = t - 1.0f;
            // An even power loses the sign of v, so the curve is negated; the odd powers can add 1
            // directly.
            return -(v * v * v * v - 1.0f);
        }
        case Ease::InOutQuart: {
            const float u = t * 2.0f;
            if (u < 1.0f) return 0.5f * u * u * u * u;
            const float v = u - 2.0f;
            return -0.5f * (v * v * v * v - 2.0f);
        }

        case Ease::InQuint: return t * t * t * t * t;
        case Ease::OutQuint: {
            const float v = t - 1.0f;
            return v * v * v * v * v + 1.0f;
        }
        case Ease::InOutQuint: {
            const float u = t * 2.0f;
            if (u < 1.0f) return 0.5f * u * u * u * u * u;
            const float v = u - 2.0f;
            return 0.5f * (v * v * v * v * v + 2.0f);
        }

        // Just above t = 0 this is already about 2^-10, a step of a thousandth from the exact 0
        // that Evaluate returns there.
        case Ease::InExpo: return Pow2(10.0f * (t - 1.0f));
        case Ease::OutExpo: return 1.0f - Pow2(-10.0f * t);
        case Ease::InOutExpo: {
            const float u = t * 2.0f;
            if (u < 1.0f) return 0.5f * Pow2(10.0f * (u - 1.0f));
            return 0.5f * (2.0f - Pow2(-10.0f * (u - 1.0f)));
        }

        // Relies on t staying below 1: past it the root's argument turns negative and the result
        // is NaN.
        case Ease::InCirc: return -(std::sqrt(1.0f - t * t) - 1.0f);
        case Ease::OutCirc: {
            const float v = t - 1.0f;
            return std::sqrt(1.0f - v * v);
        }
        case Ease::InOutCirc: {
            const float u = t * 2.0f;
            if (u < 1.0f) return -0.5f * (std::sqrt(1.0f - u * u) - 1.0f);
            const float v = u - 2.0f;
            return 0.5f * (std::sqrt(1.0f - v * v) + 1.0f);
        }

        case Ease::InElastic: {
            const float s = kElasticPeriod / 4.0f;
            const float v = t - 1.0f;
            // With s a quarter period, the sine is -1 at v = 0, so the curve arrives at 1 on a
            // crest.
            return -(Pow2(10.0f * v) * std::sin((v - s) * kTwoPi / kElasticPeriod));
        }
        case Ease::OutElastic: {
            const float s = kElasticPeriod / 4.0f;
            return Pow2(-10.0f * t) * std::sin((t - s) * kTwoPi / kElasticPeriod) + 1.0f;
        }
        case Ease::InOutElastic: {
            const float s = kElasticInOutPeriod / 4.0f;
            const float v = t * 2.0f - 1.0f;
            // At v = 0 the wave is -1, so both branches below give 0.5 and join without a jump.
            const float wave = std::sin((v - s) * kTwoPi / kElasticInOutPeriod);
            if (v < 0.0f) return -0.5f * Pow2(10.0f * v) * wave;
            return 0.5f * Pow2(-10.0f * v) * wave + 1.0f;
        }

        case Ease::InBack: {
            const float s = kBackOvershoot;
            return t * t * ((s + 1.0f) * t - s);
        }
        case Ease::OutBack: {
            const float s = kBackOvershoot;
            const float v = t - 1.0f;
            return v * v * ((s + 1.0f) * v + s) + 1.0f;
        }
        case Ease::InOutBack: {
            const float s = kBackInOutOvershoot;
            const float u = t * 2.0f;
            if (u < 1.0f) return 0.5f * (u * u * ((s + 1.0f) * u - s));
            const float v = u - 2.0f;
            return 0.5f * (v * v * ((s + 1.0f) * v + s) + 2.0f);
        }

        case Ease::InBounce: return InBounce(t);
        case Ease::OutBounce: return OutBounce(t);
        case Ease::InOutBounce:
            if (t < 0.5f) return 0.5f * InBounce(t * 2.0f);
            return 0.5f * OutBounce(t * 2.0f - 1.0f) + 0.5f;
    }
    return t;  // an out-of-range enum value from a bad cast: behave as linear
}

// The size is written out: an extra row fails to compile, while a missing one leaves a default
// pair at the end.
constexpr std::array<std::pair<std::string_view, Ease>, 31> kNames{{
    {"Linear", Ease::Linear},
    {"InSine", Ease::InSine}, {"OutSine", Ease::OutSine}, {"InOutSine", Ease::InOutSine},
    {"InQuad", Ease::InQuad}, {"OutQuad", Ease::OutQuad}, {"InOutQuad", Ease::InOutQuad},
    {"InCubic", Ease::InCubic}, {"OutCubic", Ease::OutCubic}, {"InOutCubic", Ease::InOutCubic},
    {"InQuart", Ease::InQuart}, {"OutQuart", Ease::OutQuart}, {"InOutQuart", Ease::InOutQuart},
    {"InQuint", Ease::InQuint}, {"OutQuint", Ease::OutQuint}, {"InOutQuint", Ease::InOutQuint},
    {"InExpo", Ease::InExpo}, {"OutExpo", Ease::OutExpo}, {"InOutExpo", Ease::InOutExpo},
    {"InCirc", Ease::InCirc}, {"OutCirc", Ease::OutCirc}, {"InOutCirc", Ease::InOutCirc},
    {"InElastic", Ease::InElastic}, {"OutElastic", Ease::OutElastic},
    {"InOutElastic", Ease::InOutElastic},
    {"InBack", Ease::InBack}, {"OutBack", Ease::OutBack}, {"InOutBack", Ease::InOutBack},
    {"InBounce", Ease::InBounce}, {"OutBounce", Ease::OutBounce},
    {"InOutBounce", Ease::InOutBounce},
}};

}  // namespace

float Evaluate(Ease ease, float t) {
    // Written so NaN falls to 0, and so the ends are exact whatever rounding the formulas do.
    if (!(t > 0.0f)) return 0.0f;
    if (!(t < 1.0f)) return 1.0f;
    return EvaluateInside(ease, t);
}

std::optional<Ease> EaseFromName(std::string_view name) {
    for (const auto& [text, ease] : kNames)
        if (text == name) return ease;
    return std::nullopt;
}
