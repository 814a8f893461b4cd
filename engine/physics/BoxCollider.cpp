#include "engine/physics/BoxCollider.h"

#include <algorithm>
#include <cmath>

#include <btBulletCollisionCommon.h>

#include "engine/physics/detail/Convert.h"
#include "engine/physics/detail/ShapeBuild.h"

namespace {
// A box thinner than this would make Bullet's margins meaningless.
constexpr float kMinHalfExtent = 1e-3f;
}  // namespace

void BoxCollider::SetCenter(Vec3 center) {
    center_ = center;
    ShapeChanged();
}

void BoxCollider::SetSize(Vec3 size) {
    size_ = size;
    ShapeChanged();
}

namespace {
Vec3 HalfExtents(Vec3 size, Vec3 scale) { return glm::max(glm::abs(size * scale) * 0.5f, Vec3(kMinHalfExtent)); }

// Bullet keeps a box's margin inside it; keep the margin below the thinnest side.
btScalar MarginFor(Vec3 half) { return std::min(btScalar(0.04), btScalar(std::min({half.x, half.y, half.z}) * 0.5f)); }
}  // namespace

void BoxCollider::BuildShape(PhysicsDetail::ShapeBuild& out, Vec3 scale) const {
    const Vec3 half = HalfExtents(size_, scale);
    auto box = std::make_unique<btBoxShape>(PhysicsDetail::ToBt(half));
    box->setMargin(MarginFor(half));
    out.shape = std::move(box);
    out.center = center_;
    out.innerRadius = std::min({half.x, half.y, half.z});
}

bool BoxCollider::RescaleShape(PhysicsDetail::ShapeBuild& build, Vec3 scale) const {
    if (!build.shape || build.shape->getShapeType() != BOX_SHAPE_PROXYTYPE) return false;
    auto& box = static_cast<btBoxShape&>(*build.shape);
    void* const user = box.getUserPointer();
    const Vec3 half = HalfExtents(size_, scale);
    // Made afresh where it stands, as BuildShape would make it.
    btBoxShape fresh(PhysicsDetail::ToBt(half));
    fresh.setMargin(MarginFor(half));
    box = fresh;
    box.setUserPointer(user);
    build.innerRadius = std::min({half.x, half.y, half.z});
    return true;
}
