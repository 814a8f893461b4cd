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

void BoxCollider::BuildShape(PhysicsDetail::ShapeBuild& out, Vec3 scale) const {
    const Vec3 half = glm::max(glm::abs(size_ * scale) * 0.5f, Vec3(kMinHalfExtent));
    auto box = std::make_unique<btBoxShape>(PhysicsDetail::ToBt(half));
    // Bullet keeps a box's margin inside it; keep the margin below the thinnest side.
    box->setMargin(std::min(btScalar(0.04), btScalar(std::min({half.x, half.y, half.z}) * 0.5f)));
    out.shape = std::move(box);
    out.center = center_;
    out.innerRadius = std::min({half.x, half.y, half.z});
}
