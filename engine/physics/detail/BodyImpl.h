#pragma once
// Bullet side of one RigidBody: the btRigidBody, the shape made of its colliders, and what the
// world needs between steps (accumulated forces, the pose it last wrote).
#include <cstdint>
#include <memory>
#include <vector>

#include <btBulletDynamicsCommon.h>

#include "engine/core/Math.h"
#include "engine/physics/detail/ObjectTag.h"

class RigidBody;

namespace PhysicsDetail {

class ColliderImpl;
class WorldImpl;

class BodyImpl {
public:
    explicit BodyImpl(RigidBody& owner);
    ~BodyImpl();
    BodyImpl(const BodyImpl&) = delete;
    BodyImpl& operator=(const BodyImpl&) = delete;

    // Shape, mass, inertia, flags and continuous detection from the component's settings and
    // the attached colliders. The caller takes the body out of the Bullet world first.
    void Rebuild();
    // Mass and inertia only (no change to the shape).
    void ApplyMass();
    void ApplyGravity(const btVector3& worldGravity);
    void ApplyConstraints();
    void ApplyGyroscopic();
    void ApplyContinuous();
    // Sleeping allowed or not, from the component's setting (kinematic bodies stay awake).
    void ApplySleep();
    void Wake();
    bool Sleeping();
    // The collider of a compound child, or the single collider.
    ColliderImpl* ColliderAt(int childIndex) const;
    btTransform pose() const { return body->getWorldTransform(); }

    RigidBody& owner;
    std::unique_ptr<btRigidBody> body;
    std::unique_ptr<btCompoundShape> compound;
    btEmptyShape empty;
    std::vector<ColliderImpl*> solids;    // colliders making up the shape, by key
    std::vector<ColliderImpl*> children;  // the solids that have a shape, in compound child order
    std::vector<ColliderImpl*> triggers;  // trigger colliders following the body
    ObjectTag tag;
    WorldImpl* world = nullptr;
    bool active = false;   // registered: colliders below may join it
    bool inWorld = false;  // the btRigidBody is in the Bullet world
    Vec3 force{0.0f};
    Vec3 acceleration{0.0f};
    Vec3 torque{0.0f};
    Vec3 angularAcceleration{0.0f};
    btVector3 stepStartVelocity{0, 0, 0};
    btTransform moveTarget = btTransform::getIdentity();  // where a kinematic move goes next step
    bool hasMove = false;
    bool handMoved = false;  // its transform was moved by hand since the last step
    float innerRadius = 0.5f;  // smallest collider's inner radius, for continuous detection
    // Continuous detection (MotionClamp): a step that moves the body further than
    // `sweepThreshold` is swept with a sphere of `sweepRadius`; 0 when off.
    btScalar sweepRadius = 0;
    btScalar sweepThreshold = 0;
    btVector3 stepStartOrigin{0, 0, 0};
    std::uint64_t seenRevision = 0;
    // How many of the world's pending wake boxes this body was settled against, in which round.
    std::uint32_t wakeRound = 0;
    std::size_t wakeChecked = 0;
};

}  // namespace PhysicsDetail
