/*
 * Turns hue, saturation and value into red, green and blue by the sixth of the colour wheel the
 * hue falls in.
 */
#include "engine/core/Color.h"

Color Color::FromHSV(float h, float s, float v, float alpha) {
    // Hue wraps: 1.25 and -0.75 both become 0.25.
    h = h - std::floor(h);
    const float c = v * s;
    const float hp = h * 6.0f;
    const float x = c * (1.0f - std::abs(std::fmod(hp, 2.0f) - 1.0f));
    float r = 0, g = 0, b = 0;
    // A tiny negative hue can round up to exactly 1; the remainder brings that sixth step back to
    // red.
    switch (static_cast<int>(hp) % 6) {
        case 0: r = c; g = x; break;
        case 1: r = x; g = c; break;
        case 2: g = c; b = x; break;
        case 3: g = x; b = c; break;
        case 4: r = x; b = c; break;
        default: r = c; b = x; break;
    }
    const float m = v - c;
    return {r + m, g + m, b + m, alpha};
}
