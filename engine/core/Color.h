/*
 * A plain colour value with componentwise arithmetic, conversions to and from Vec4 and hex codes,
 * and a blend built on those operators. Nothing clamps, so sums and scaled colours can leave the
 * 0–1 range.
 */
#pragma once
#include "engine/core/Math.h"

// Four floats 0–1: red, green, blue, alpha.
struct Color {
    float r = 0.0f, g = 0.0f, b = 0.0f, a = 1.0f;

    constexpr Color() = default;
    constexpr Color(float red, float green, float blue, float alpha = 1.0f) : r(red), g(green), b(blue), a(alpha) {}

    static constexpr Color White() { return {1, 1, 1, 1}; }
    static constexpr Color Black() { return {0, 0, 0, 1}; }
    static constexpr Color Clear() { return {0, 0, 0, 0}; }

    // From 0xRRGGBB (alpha 1).
    static constexpr Color FromHex(unsigned rgb) {
        // 0xFF8000 gives red 255/255 = 1, green 128/255 = about 0.502 and blue 0.
        return {((rgb >> 16) & 0xff) / 255.0f, ((rgb >> 8) & 0xff) / 255.0f, (rgb & 0xff) / 255.0f, 1.0f};
    }
    // Hue, saturation, value each 0–1.
    static Color FromHSV(float h, float s, float v, float alpha = 1.0f);

    Vec4 ToVec4() const { return {r, g, b, a}; }
    static Color FromVec4(Vec4 v) { return {v.x, v.y, v.z, v.w}; }

    friend bool operator==(const Color&, const Color&) = default;
    friend Color operator+(Color x, Color y) { return {x.r + y.r, x.g + y.g, x.b + y.b, x.a + y.a}; }
    friend Color operator-(Color x, Color y) { return {x.r - y.r, x.g - y.g, x.b - y.b, x.a - y.a}; }
    // Alpha is scaled along with the rest: half of opaque white is {0.5, 0.5, 0.5, 0.5}.
    friend Color operator*(Color x, float s) { return {x.r * s, x.g * s, x.b * s, x.a * s}; }
};

inline Color LerpUnclamped(Color a, Color b, float t) { return a + (b - a) * t; }
