#include "engine/core/Math.h"

namespace Math {

Quat AngleAxis(float radians, Vec3 axis) {
    if (radians != 0.0f) return glm::angleAxis(radians, axis);
    return Quat(1.0f, axis * (radians * 0.5f));
}

// Most turns are about one axis (spinning decorations): the other two cost no trigonometry.
Quat EulerToQuat(Vec3 degrees) {
    const Quat qx = AngleAxis(degrees.x * Deg2Rad, Vec3(1, 0, 0));
    const Quat qy = AngleAxis(degrees.y * Deg2Rad, Vec3(0, 1, 0));
    const Quat qz = AngleAxis(degrees.z * Deg2Rad, Vec3(0, 0, 1));
    return qy * qx * qz;
}

namespace {
float Wrap360(float degrees) {
    float d = std::fmod(degrees, 360.0f);
    if (d < 0.0f) d += 360.0f;
    if (d >= 360.0f) d -= 360.0f;
    return d;
}
}  // namespace

Vec3 QuatToEuler(Quat q) {
    // R = Ry * Rx * Rz; read the angles off the rotation matrix.
    const glm::mat3 m = glm::mat3_cast(glm::normalize(q));
    // glm is column-major: m[col][row].
    const float sinX = Clamp(-m[2][1], -1.0f, 1.0f);
    float x = std::asin(sinX);
    float y, z;
    if (std::abs(sinX) < 0.9999f) {
        y = std::atan2(m[2][0], m[2][2]);
        z = std::atan2(m[0][1], m[1][1]);
    } else {
        // Gimbal lock: fold z into y.
        y = std::atan2(-m[0][2], m[0][0]);
        z = 0.0f;
    }
    return Vec3(Wrap360(x * Rad2Deg), Wrap360(y * Rad2Deg), Wrap360(z * Rad2Deg));
}

Quat LookRotation(Vec3 forward, Vec3 up) {
    const Vec3 f = SafeNormalize(forward);
    if (f == Vec3(0.0f)) return Quat(1, 0, 0, 0);
    Vec3 r = glm::cross(up, f);
    if (glm::length(r) < 1e-6f) {
        // Forward parallel to up: any right works; pick one stable choice.
        r = glm::cross(std::abs(f.y) < 0.9f ? Vec3(0, 1, 0) : Vec3(1, 0, 0), f);
    }
    r = glm::normalize(r);
    const Vec3 u = glm::cross(f, r);
    const glm::mat3 basis(r, u, f);
    return glm::normalize(glm::quat_cast(basis));
}

Quat FromToRotation(Vec3 from, Vec3 to) {
    const Vec3 a = SafeNormalize(from);
    const Vec3 b = SafeNormalize(to);
    if (a == Vec3(0.0f) || b == Vec3(0.0f)) return Quat(1, 0, 0, 0);
    const float d = glm::dot(a, b);
    if (d > 0.999999f) return Quat(1, 0, 0, 0);
    if (d < -0.999999f) {
        Vec3 axis = glm::cross(Vec3(1, 0, 0), a);
        if (glm::length(axis) < 1e-6f) axis = glm::cross(Vec3(0, 1, 0), a);
        return glm::angleAxis(Pi, glm::normalize(axis));
    }
    const Vec3 c = glm::cross(a, b);
    return glm::normalize(Quat(1.0f + d, c.x, c.y, c.z));
}

float Angle(Quat a, Quat b) {
    const float d = std::min(std::abs(glm::dot(glm::normalize(a), glm::normalize(b))), 1.0f);
    return 2.0f * std::acos(d) * Rad2Deg;
}

}  // namespace Math
