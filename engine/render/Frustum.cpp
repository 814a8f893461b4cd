#include "engine/render/Frustum.h"

#include <cmath>

Frustum::Frustum(const Mat4& m) {
    // Rows of the matrix (glm stores columns).
    const Vec4 row0(m[0][0], m[1][0], m[2][0], m[3][0]);
    const Vec4 row1(m[0][1], m[1][1], m[2][1], m[3][1]);
    const Vec4 row2(m[0][2], m[1][2], m[2][2], m[3][2]);
    const Vec4 row3(m[0][3], m[1][3], m[2][3], m[3][3]);
    planes_ = {row3 + row0, row3 - row0, row3 + row1, row3 - row1, row3 + row2, row3 - row2};
}

bool Frustum::Intersects(const Bounds& box) const {
    for (const Vec4& p : planes_) {
        // The corner furthest along the plane's normal: if even it is outside, all are.
        const Vec3 corner(p.x >= 0.0f ? box.max.x : box.min.x, p.y >= 0.0f ? box.max.y : box.min.y,
                          p.z >= 0.0f ? box.max.z : box.min.z);
        if (p.x * corner.x + p.y * corner.y + p.z * corner.z + p.w < 0.0f) return false;
    }
    return true;
}

Bounds TransformBounds(const Bounds& local, const Mat4& model) {
    // Centre carried whole, half-extents through the absolute linear part (Arvo).
    const Vec3 centre = Vec3(model * Vec4(local.center(), 1.0f));
    const Vec3 half = local.extents();
    Vec3 extent(0.0f);
    for (int axis = 0; axis < 3; ++axis)
        for (int row = 0; row < 3; ++row) extent[row] += std::abs(model[axis][row]) * half[axis];
    return {centre - extent, centre + extent};
}

float DistanceToBounds(Vec3 point, const Bounds& box) {
    const Vec3 nearest = glm::clamp(point, box.min, box.max);
    return glm::length(point - nearest);
}
