#pragma once
// Continuous collision for fast bodies against the static world, at the cost of one sphere
// sweep per fast body per step. Bullet's own (a general convex sweep for its predictive
// contacts and another for its integration, against every object) cost most of a race's step;
// here a body that moved further in one step than a fraction of its size is swept from where
// the step began to where it ended, and stopped where it first touches a static collider, its
// velocity into the surface taken away as a contact would; the solver meets the contact in the
// next step, as it would any other.
#include <cstdint>

#include <btBulletDynamicsCommon.h>

namespace PhysicsDetail {

class MotionClamp {
public:
    explicit MotionClamp(btCollisionWorld& world);

    // How far along the unit `direction` (at most `length`) a sphere of `radius` leaving `from`
    // may go before it touches a static collider that the layers `layerBits` collide with (and
    // that is on the layers in `mask`); `length` when nothing is in the way. Colliders the sphere
    // already touches at `from` are passed over. `normal` gets the touch's normal (toward the
    // sphere) when there is one.
    btScalar FreeDistance(const btVector3& from, const btVector3& direction, btScalar length, btScalar radius,
                          std::uint32_t layerBits, std::uint32_t mask, btVector3& normal) const;

private:
    btCollisionWorld& world_;
    mutable btAlignedObjectArray<const btDbvtNode*> stack_;  // the broadphase walk's, kept between sweeps
};

}  // namespace PhysicsDetail
