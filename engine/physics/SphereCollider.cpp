/*
 * Turns a radius and centre into a Bullet sphere, announcing each change through ShapeChanged.
 */
#include "engine/physics/SphereCollider.h"

#include <algorithm>
#include <cmath>

#include <btBulletCollisionCommon.h>

#include "engine/physics/detail/ShapeBuild.h"

void SphereCollider::SetCenter(Vec3 center) {
    center_ = center;
    ShapeChanged();
}

void SphereCollider::SetRadius(float radius) {
    radius_ = std::max(0.0f, radius);
    ShapeChanged();
}

void SphereCollider::BuildShape(PhysicsDetail::ShapeBuild& out, Vec3 scale) const {
    const Vec3 s = glm::abs(scale);
    // Radius 0.5 at scale (1, -3, 2) gives 1.5; the floor keeps a zero radius or scale from making
    // an empty sphere.
    const float r = std::max(radius_ * std::max({s.x, s.y, s.z}), 1e-3f);
    out.shape = std::make_unique<btSphereShape>(r);
    out.center = center_;
    out.innerRadius = r;
}
