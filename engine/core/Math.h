#pragma once
// The engine's maths types and the few helpers game rules lean on. Left-handed, y up, +z forward:
// the conventions are in how the game reads the numbers; glm's component maths is unchanged.
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <glm/gtx/quaternion.hpp>

#include <algorithm>
#include <cmath>

using Vec2 = glm::vec2;
using Vec3 = glm::vec3;
using Vec4 = glm::vec4;
using Quat = glm::quat;
using Mat4 = glm::mat4;

namespace Math {

inline constexpr float Pi = 3.14159265358979323846f;
inline constexpr float Deg2Rad = Pi / 180.0f;
inline constexpr float Rad2Deg = 180.0f / Pi;

inline float Clamp(float v, float lo, float hi) { return std::min(std::max(v, lo), hi); }
inline float Clamp01(float v) { return Clamp(v, 0.0f, 1.0f); }
inline float Lerp(float a, float b, float t) { return a + (b - a) * Clamp01(t); }
inline float LerpUnclamped(float a, float b, float t) { return a + (b - a) * t; }
inline Vec3 Lerp(Vec3 a, Vec3 b, float t) { return a + (b - a) * Clamp01(t); }
inline Vec3 LerpUnclamped(Vec3 a, Vec3 b, float t) { return a + (b - a) * t; }

inline float InverseLerp(float a, float b, float v) {
    return a == b ? 0.0f : Clamp01((v - a) / (b - a));
}

// Moves `current` toward `target` by at most `maxDelta`, never overshooting.
inline float MoveTowards(float current, float target, float maxDelta) {
    if (std::abs(target - current) <= maxDelta) return target;
    return current + (target > current ? maxDelta : -maxDelta);
}

inline Vec3 MoveTowards(Vec3 current, Vec3 target, float maxDelta) {
    const Vec3 d = target - current;
    const float len = glm::length(d);
    if (len <= maxDelta || len == 0.0f) return target;
    return current + d / len * maxDelta;
}

// Normalised copy, or zero for a (near) zero vector, instead of NaNs.
inline Vec3 SafeNormalize(Vec3 v) {
    const float len = glm::length(v);
    return len > 1e-6f ? v / len : Vec3(0.0f);
}

// Euler angles in degrees, applied z first, then x, then y.
Quat EulerToQuat(Vec3 degrees);
// glm::angleAxis, without the sine and cosine for an angle of zero: the sine of a zero half
// angle is that zero itself and its cosine 1, so the result is the same to the bit.
Quat AngleAxis(float radians, Vec3 axis);
// Inverse of EulerToQuat, each angle in [0, 360).
Vec3 QuatToEuler(Quat q);
// Rotation whose +z is `forward` and whose +y is as close to `up` as the forward allows.
Quat LookRotation(Vec3 forward, Vec3 up = Vec3(0, 1, 0));
// Shortest-arc rotation that turns direction `from` onto direction `to`.
Quat FromToRotation(Vec3 from, Vec3 to);
// Angle in degrees between two rotations.
float Angle(Quat a, Quat b);

}  // namespace Math
