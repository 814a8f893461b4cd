#include "engine/physics/detail/MotionClamp.h"

#include <algorithm>

#include "engine/physics/detail/ObjectTag.h"
#include "engine/physics/detail/SphereSweep.h"

namespace PhysicsDetail {
namespace {

// A box or other convex static collider: Bullet's convex cast, keeping only touches ahead of a
// sphere that does not start in it.
struct ConvexAhead final : btCollisionWorld::ConvexResultCallback {
    btVector3 direction;
    btScalar nearest = 1;  // fraction of the sweep

    btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool normalInWorldSpace) override {
        const btVector3 normal = normalInWorldSpace
                                     ? r.m_hitNormalLocal
                                     : r.m_hitCollisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
        if (r.m_hitFraction <= btScalar(0) || normal.dot(direction) >= btScalar(0)) return m_closestHitFraction;
        nearest = std::min(nearest, r.m_hitFraction);
        m_closestHitFraction = nearest;
        return nearest;
    }
};

// The static colliders whose boxes the swept sphere crosses, nearest touch kept in `free`.
struct Obstacles final : btBroadphaseRayCallback {
    Obstacles(const btVector3& from, const btVector3& direction, btScalar length, btScalar radius,
              std::uint32_t layerBits, std::uint32_t mask)
        : from(from), direction(direction), radius(radius), layerBits(layerBits), mask(mask), free(length),
          sphere(radius) {
        for (int i = 0; i < 3; ++i) {
            m_rayDirectionInverse[i] = direction[i] == btScalar(0) ? btScalar(BT_LARGE_FLOAT) : btScalar(1) / direction[i];
            m_signs[i] = m_rayDirectionInverse[i] < btScalar(0);
        }
        m_lambda_max = length;
    }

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
                                toLocal.getBasis() * direction, radius, free, hit, /*skipTouching=*/true))
                free = std::min(free, hit.t);
            return true;
        }
        if (!shape->isConvex()) return true;
        ConvexAhead ahead;
        ahead.direction = direction;
        const btTransform start(btQuaternion::getIdentity(), from);
        const btTransform end(btQuaternion::getIdentity(), from + direction * free);
        btCollisionWorld::objectQuerySingle(&sphere, start, end, const_cast<btCollisionObject*>(object), shape, pose,
                                            ahead, 0);
        free = std::min(free, free * ahead.nearest);
        return true;
    }

    btVector3 from, direction;
    btScalar radius;
    std::uint32_t layerBits, mask;
    btScalar free;
    btSphereShape sphere;
};

}  // namespace

btScalar MotionClamp::FreeDistance(const btVector3& from, const btVector3& direction, btScalar length,
                                   btScalar radius, std::uint32_t layerBits, std::uint32_t mask) const {
    Obstacles obstacles(from, direction, length, radius, layerBits, mask);
    const btVector3 pad(radius, radius, radius);
    world_.getBroadphase()->rayTest(from, from + direction * length, obstacles, -pad, pad);
    return obstacles.free;
}

}  // namespace PhysicsDetail
