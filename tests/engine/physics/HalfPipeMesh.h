#pragma once
// A half-pipe (the lower half of a tube) along a centre line, as plain vertices and triangle
// indices, every triangle's front facing the inside where bodies slide.
#include <cmath>
#include <cstdint>
#include <functional>
#include <vector>

#include "engine/core/Math.h"

struct HalfPipeMesh {
    std::vector<Vec3> vertices;
    std::vector<std::uint32_t> indices;

    // `centre(s)` for s in [0, length]; `rings` sections `step` apart, `sides` quads around.
    static HalfPipeMesh Build(const std::function<Vec3(float)>& centre, float length, float step, float radius,
                              int sides) {
        HalfPipeMesh m;
        const int rings = static_cast<int>(std::ceil(length / step)) + 1;
        for (int r = 0; r < rings; ++r) {
            const float s = std::min(length, static_cast<float>(r) * step);
            const Vec3 c = centre(s);
            const Vec3 ahead = centre(s + 0.01f) - centre(s - 0.01f);
            const Vec3 tangent = glm::normalize(ahead);
            const Vec3 side = glm::normalize(glm::cross(Vec3(0, 1, 0), tangent));
            const Vec3 down = glm::normalize(glm::cross(side, tangent));
            const Vec3 below = down.y < 0 ? down : -down;
            for (int k = 0; k <= sides; ++k) {
                const float a = Math::Pi * (static_cast<float>(k) / static_cast<float>(sides) - 0.5f);
                m.vertices.push_back(c + radius * (std::cos(a) * below + std::sin(a) * side));
            }
        }
        const auto at = [sides](int r, int k) { return static_cast<std::uint32_t>(r * (sides + 1) + k); };
        for (int r = 0; r + 1 < rings; ++r) {
            const Vec3 mid = 0.5f * (centre(static_cast<float>(r) * step) + centre(static_cast<float>(r + 1) * step));
            for (int k = 0; k < sides; ++k) {
                m.Add(at(r, k), at(r + 1, k), at(r + 1, k + 1), mid);
                m.Add(at(r, k), at(r + 1, k + 1), at(r, k + 1), mid);
            }
        }
        return m;
    }

    // A straight pipe from the origin along +x, falling `drop` per unit.
    static HalfPipeMesh Straight(float length, float drop, float radius, int sides, float step = 0.5f) {
        return Build([drop](float s) { return Vec3(s, -drop * s, 0.0f); }, length, step, radius, sides);
    }

private:
    // Adds a triangle wound so its front faces `inside`.
    void Add(std::uint32_t a, std::uint32_t b, std::uint32_t c, Vec3 inside) {
        const Vec3 n = glm::cross(vertices[b] - vertices[a], vertices[c] - vertices[a]);
        if (glm::dot(n, inside - vertices[a]) < 0) std::swap(b, c);
        indices.insert(indices.end(), {a, b, c});
    }
};
