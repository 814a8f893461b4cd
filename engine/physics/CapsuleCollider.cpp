/*
 * Builds a Bullet capsule from a local centre, radius, height and axis. Each accepted setter
 * stores its value and calls ShapeChanged, while the scale is applied only in BuildShape, so the
 * fields stay unscaled.
 */
#include "engine/physics/CapsuleCollider.h"

#include <algorithm>
#include <cmath>

#include <btBulletCollisionCommon.h>

#include "engine/core/Log.h"
#include "engine/physics/detail/ShapeBuild.h"
#include "engine/scene/SceneObject.h"

void CapsuleCollider::SetCenter(Vec3 center) {
    center_ = center;
    ShapeChanged();
}

void CapsuleCollider::SetRadius(float radius) {
    radius_ = std::max(0.0f, radius);
    ShapeChanged();
}

void CapsuleCollider::SetHeight(float height) {
    height_ = std::max(0.0f, height);
    ShapeChanged();
}

// A bad axis is logged and the old one kept, as BuildShape indexes the scale with it.
void CapsuleCollider::SetDirection(int axis) {
    if (axis < 0 || axis > 2) {
        Log::Error("CapsuleCollider.SetDirection on " + name() + ": axis must be 0, 1 or 2");
        return;
    }
    direction_ = axis;
    ShapeChanged();
}

// The larger of the two cross-axis scales widens the radius, keeping the caps round. With axis 1,
// radius 0.5, height 2 and scale (2, 3, 1), r is 1, length 6 and straight 4.
void CapsuleCollider::BuildShape(PhysicsDetail::ShapeBuild& out, Vec3 scale) const {
    const Vec3 s = glm::abs(scale);
    const int a = direction_;
    const float across = std::max(s[(a + 1) % 3], s[(a + 2) % 3]);
    const float r = std::max(radius_ * across, 1e-3f);
    const float length = std::max(height_ * s[a], 2.0f * r);
    const float straight = length - 2.0f * r;  // Bullet takes the length between the cap centres
    switch (a) {
        case 0: out.shape = std::make_unique<btCapsuleShapeX>(r, straight); break;
        case 1: out.shape = std::make_unique<btCapsuleShape>(r, straight); break;
        default: out.shape = std::make_unique<btCapsuleShapeZ>(r, straight); break;
    }
    out.center = center_;
    out.innerRadius = r;
}
