/*
 * Declares the query object, which refers to the world and must not outlive it. Its methods are
 * const yet write to shared scratch members, so only one query may run on an object at a time.
 */
#pragma once
// Ray, sphere-sweep and overlap queries with layer masks and trigger filtering.
#include <cstdint>
#include <optional>
#include <vector>

#include <btBulletDynamicsCommon.h>

#include "engine/core/Math.h"
#include "engine/physics/QueryTriggers.h"
#include "engine/physics/RaycastHit.h"

class Collider;

namespace PhysicsDetail {

class Queries {
public:
    explicit Queries(btCollisionWorld& world);

    std::optional<RaycastHit> Raycast(Vec3 origin, Vec3 direction, float maxDistance, std::uint32_t mask,
                                      QueryTriggers triggers) const;
    std::optional<RaycastHit> SphereCast(Vec3 origin, float radius, Vec3 direction, float maxDistance,
                                         std::uint32_t mask, QueryTriggers triggers) const;
    // Replaces what `results` held and returns the new count, which is 0 for a refused centre or
    // radius as well as for no overlap.
    int OverlapSphere(Vec3 center, float radius, std::vector<Collider*>& results, std::uint32_t mask,
                      QueryTriggers triggers) const;

private:
    btCollisionWorld& world_;
    mutable btSphereShape sweepSphere_{0.5f};
    mutable btSphereShape overlapSphere_{0.5f};
    mutable btCollisionObject overlapObject_;
    mutable btAlignedObjectArray<const btDbvtNode*> stack_;  // the broadphase walk's, kept between casts
};

}  // namespace PhysicsDetail
