#include "engine/physics/detail/MotionClamp.h"

#include <algorithm>

#include "engine/physics/detail/BroadphaseWalk.h"
#include "engine/physics/detail/ObjectTag.h"
#include "engine/physics/detail/SphereSweep.h"

namespace PhysicsDetail {
namespace {

// A touch counts only if the step would carry the sphere this much further into it than its
// surface (Bullet's own allowance): a body skimming a seam or a surface it slides along is left
// to the solver, which turns it without stopping it.
constexpr btScalar kAllowedPenetration = btScalar(0.04);

// A box or other convex static collider: Bullet's convex cast, keeping only touches ahead of a
// sphere that does not start in it.
struct ConvexAhead final : btCollisionWorld::ConvexResultCallback {
    btVector3 direction;
    btScalar grazing = 0;  // the largest normal-direction dot product that still counts
    btScalar nearest = 1;  // fraction of the sweep
    btVector3 normal{0, 0, 0};

    btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool normalInWorldSpace) override {
        const btVector3 normal = normalInWorldSpace
                                     ? r.m_hitNormalLocal
                                     : r.m_hitCollisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
        if (r.m_hitFraction <= btScalar(0) || normal.dot(direction) >= grazing) return m_closestHitFraction;
        if (r.m_hitFraction < nearest) {
            nearest = r.m_hitFraction;
            this->normal = normal;
        }
        m_closestHitFraction = nearest;
        return nearest;
    }
};

// The static colliders whose boxes the swept sphere crosses, nearest touch kept in `free`.
struct Obstacles final : btBroadphaseAabbCallback {
    Obstacles(const btVector3& from, const btVector3& direction, btScalar length, btScalar radius,
              std::uint32_t layerBits, std::uint32_t mask)
        : from(from), direction(direction), radius(radius), layerBits(layerBits), mask(mask), free(length),
          grazing(-kAllowedPenetration / length), sphere(radius) {}

    bool process(const btBroadphaseProxy* proxy) override {
        if (free <= btScalar(0)) return false;
        const auto* object = static_cast<const btCollisionObject*>(proxy->m_clientObject);
        const ObjectTag* tag = ObjectTag::Of(object);
        if (!tag || tag->body || tag->trigger) return true;
        if ((tag->layerBits & mask) == 0 || (tag->collidesWith & layerBits) == 0) return true;
        const btCollisionShape* shape = object->getCollisionShape();
        const btTransform& pose = object->getWorldTransform();
        if (shape->getShapeType() == TRIANGLE_MESH_SHAPE_PROXYTYPE) {
            const btTransform toLocal = pose.inverse();
            SphereSweepHit hit;
            if (SweepSphereMesh(*static_cast<const btBvhTriangleMeshShape*>(shape), toLocal * from,
                                toLocal.getBasis() * direction, radius, free, hit, /*skipTouching=*/true, grazing) &&
                hit.t < free) {
                free = hit.t;
                normal = pose.getBasis() * hit.normal;
            }
            return true;
        }
        if (!shape->isConvex()) return true;
        ConvexAhead ahead;
        ahead.direction = direction;
        ahead.grazing = grazing;
        const btTransform start(btQuaternion::getIdentity(), from);
        const btTransform end(btQuaternion::getIdentity(), from + direction * free);
        btCollisionWorld::objectQuerySingle(&sphere, start, end, const_cast<btCollisionObject*>(object), shape, pose,
                                            ahead, 0);
        if (ahead.nearest < 1) {
            free *= ahead.nearest;
            normal = ahead.normal;
        }
        return true;
    }

    btVector3 from, direction;
    btScalar radius;
    std::uint32_t layerBits, mask;
    btScalar free;
    btScalar grazing;
    btVector3 normal{0, 0, 0};
    btSphereShape sphere;
};

}  // namespace

MotionClamp::MotionClamp(btCollisionWorld& world) : world_(world) { ReserveWalk(stack_); }

btScalar MotionClamp::FreeDistance(const btVector3& from, const btVector3& direction, btScalar length,
                                   btScalar radius, std::uint32_t layerBits, std::uint32_t mask,
                                   btVector3& normal) const {
    Obstacles obstacles(from, direction, length, radius, layerBits, mask);
    // A step's motion is short: one box around the whole sweep culls the broadphase well enough.
    const btVector3 pad(radius, radius, radius);
    const btVector3 to = from + direction * length;
    btVector3 lo = from, hi = from;
    lo.setMin(to);
    hi.setMax(to);
    VisitOverlapping(*world_.getBroadphase(), lo - pad, hi + pad, obstacles, stack_);
    if (obstacles.free < length) normal = obstacles.normal;
    return obstacles.free;
}

}  // namespace PhysicsDetail
