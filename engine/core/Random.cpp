/*
 * Turns one 64-bit seed into four 32-bit words of state and draws every number from them. Next is
 * the only step that advances the state; floats, ints and colours are all built on it, so the same
 * seed and the same order of calls repeat a sequence.
 */
#include "engine/core/Random.h"

namespace Random {
namespace {
struct State {
    std::uint32_t s[4];
};

std::uint64_t SplitMix(std::uint64_t& x) {
    std::uint64_t z = (x += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

// SplitMix advances seed through its reference, so the two calls give different words.
State Seeded(std::uint64_t seed) {
    State st{};
    const std::uint64_t a = SplitMix(seed);
    const std::uint64_t b = SplitMix(seed);
    st.s[0] = static_cast<std::uint32_t>(a);
    st.s[1] = static_cast<std::uint32_t>(a >> 32);
    st.s[2] = static_cast<std::uint32_t>(b);
    st.s[3] = static_cast<std::uint32_t>(b >> 32);
    return st;
}

State& Current() {
    static State state = Seeded(0x5EED);
    return state;
}

// k must stay within 1 to 31: a shift by 32 is undefined.
std::uint32_t Rotl(std::uint32_t x, int k) { return (x << k) | (x >> (32 - k)); }
}  // namespace

void InitState(std::uint64_t seed) { Current() = Seeded(seed); }

std::uint32_t Next() {
    std::uint32_t* s = Current().s;
    const std::uint32_t result = Rotl(s[1] * 5, 7) * 9;
    const std::uint32_t t = s[1] << 9;
    s[2] ^= s[0];
    s[3] ^= s[1];
    s[1] ^= s[2];
    s[0] ^= s[3];
    s[2] ^= t;
    s[3] = Rotl(s[3], 11);
    return result;
}

float Value() {
    // 24 bits over 2^24 - 1 steps, so 0 and 1 are both reachable.
    return static_cast<float>(Next() >> 8) / 16777215.0f;
}

float Range(float a, float b) { return a + (b - a) * Value(); }

// The 64-bit span holds even the full int range without overflow. The draw is scaled instead of
// reduced modulo: for Range(0, 10), a draw of 0x80000000 gives 5.
int Range(int a, int b) {
    if (b <= a) return a;
    const std::uint64_t span = static_cast<std::uint64_t>(static_cast<std::int64_t>(b) - a);
    return static_cast<int>(a + static_cast<std::int64_t>((static_cast<std::uint64_t>(Next()) * span) >> 32));
}

Color ColorHSV(float hueMin, float hueMax, float saturationMin, float saturationMax, float valueMin,
               float valueMax) {
    // Separate statements fix the draw order; as call arguments it would be unspecified.
    const float h = Range(hueMin, hueMax);
    const float s = Range(saturationMin, saturationMax);
    const float v = Range(valueMin, valueMax);
    return Color::FromHSV(h, s, v);
}

}  // namespace Random
