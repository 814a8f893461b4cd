#pragma once
// The Bullet world behind PhysicsWorld, and where bodies and colliders are placed in it.
//
// A registered collider is in one of three places: part of a body's shape (a solid collider
// under an enabled RigidBody), its own kinematic object following a body (a trigger under one),
// or its own static object. The place follows the hierarchy: a collider belongs to the nearest
// active body at or above its object.
//
// One step: sleeping bodies' broadphase boxes are touched (Broadphase.h), hand-moved transforms
// are read back (WorldRevision), pending forces applied, balls' old contacts on meshes dropped,
// Bullet steps once, fast bodies are stopped where they first touch the static world, drag is
// applied, transforms are written from the bodies, then contacts are gathered and their
// callbacks delivered.
#include <array>
#include <cstdint>
#include <optional>
#include <vector>

#include <btBulletDynamicsCommon.h>

#include "engine/core/Math.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/detail/BoxTriangleAlgorithm.h"
#include "engine/physics/detail/BoxTriangleMeshAlgorithm.h"
#include "engine/physics/detail/Broadphase.h"
#include "engine/physics/detail/ContactTracker.h"
#include "engine/physics/detail/DebugDrawer.h"
#include "engine/physics/detail/DynamicsWorld.h"
#include "engine/physics/detail/LayerFilter.h"
#include "engine/physics/detail/MotionClamp.h"
#include "engine/physics/detail/Queries.h"
#include "engine/physics/detail/SphereMeshAlgorithm.h"

namespace PhysicsDetail {

class BodyImpl;
class ColliderImpl;

class WorldImpl {
public:
    WorldImpl();
    ~WorldImpl();
    WorldImpl(const WorldImpl&) = delete;
    WorldImpl& operator=(const WorldImpl&) = delete;

    void AddCollider(ColliderImpl& c);
    void RemoveCollider(ColliderImpl& c);
    // Size, centre or scale changed; `endContacts` when the collider's role changed too.
    void RebuildCollider(ColliderImpl& c, bool endContacts);
    void ColliderLayerChanged(ColliderImpl& c);

    void AddBody(BodyImpl& b);
    void RemoveBody(BodyImpl& b);
    // Kinematic flag changed: new flags, mass and pairs.
    void RebuildBody(BodyImpl& b);
    // A pose set from code. `sweep` on a kinematic body moves it over the next step.
    void MoveBody(BodyImpl& b, Vec3 position, Quat rotation, bool sweep);

    void Step(float dt, long long step);

    btVector3 gravity() const { return world_.getGravity(); }
    void SetGravity(const btVector3& g);
    void SetLayerCollision(int a, int b, bool collide);
    bool LayersCollide(int a, int b) const { return (layerRows_[a] >> b) & 1u; }

    const Queries& queries() const { return queries_; }
    void SetDebugDrawSink(PhysicsWorld::DebugDrawSink sink) { drawer_.SetSink(std::move(sink)); }
    void DebugDraw();

    // Wakes from static colliders that appeared or went since the last step, for this body (before
    // its sleep is read or changed, or its box moves) or for every body (before a step).
    void SettleWakes(BodyImpl& b);
    void SettleWakes();

private:
    struct WakeBox {
        btVector3 lo, hi;
    };

    BodyImpl* FindOwner(const ColliderImpl& c) const;
    // The body the collider joins or follows: its owner, unless it is a solid mesh.
    BodyImpl* WantedBody(ColliderImpl& c) const;
    void Place(ColliderImpl& c, BodyImpl* body, bool rebuildBody = true);
    void Detach(ColliderImpl& c, bool endContacts);
    void Unregister(ColliderImpl& c);
    void AddOwnObject(ColliderImpl& c);
    void RemoveOwnObject(ColliderImpl& c);
    void ShapeChanged(BodyImpl& b);
    void AddToBullet(BodyImpl& b);
    void RemoveFromBullet(BodyImpl& b);
    // Layers changed: the object's broadphase pairs filtered afresh.
    void Refresh(ColliderImpl& c);
    void UpdateTag(ColliderImpl& c);
    void UpdateTag(BodyImpl& b);
    void FollowBody(BodyImpl& b);
    void MarkPlaced(BodyImpl& b);
    void MarkPlaced(ColliderImpl& c);
    void WriteTransform(BodyImpl& b);
    void WakeSleepersAround(const btCollisionObject& o);
    // The same, settled later (SettleWakes): a level torn down or built adds and removes hundreds
    // of static colliders, and each would scan every body.
    void WakeSleepersLater(const btCollisionObject& o);
    // Drops the slots of unregistered colliders, keeping the order.
    void CompactColliders();
    std::uint64_t PlacedRevision(const ColliderImpl& c) const;
    btTransform LocalPose(const ColliderImpl& c, const BodyImpl& b) const;
    void RefreshAllPairs();

    void ForgetRollingContacts();
    void KeepSleepersInMovingSet();
    void ReadMovedBodies();
    void ReadMovedColliders();
    void ApplyForces(float dt);
    void ClampFastMotion();
    void WriteBodies(float dt);

    btDefaultCollisionConfiguration config_;
    std::optional<BoxTriangleAlgorithm::CreateFunc> boxTriangle_;
    SphereMeshAlgorithm::CreateFunc sphereMesh_{false};
    SphereMeshAlgorithm::CreateFunc meshSphere_{true};
    BoxTriangleMeshAlgorithm::CreateFunc boxMesh_{false};
    BoxTriangleMeshAlgorithm::CreateFunc meshBox_{true};
    btCollisionDispatcher dispatcher_;
    Broadphase broadphase_;
    btSequentialImpulseConstraintSolver solver_;
    DynamicsWorld world_;
    LayerFilter filter_;
    DebugDrawer drawer_;
    Queries queries_;
    MotionClamp clamp_;
    ContactTracker contacts_;

    std::array<std::uint32_t, PhysicsWorld::LayerCount> layerRows_{};
    std::vector<ColliderImpl*> colliders_;  // registration order; null where one left (CompactColliders)
    std::size_t colliderHoles_ = 0;
    std::vector<WakeBox> wakeBoxes_;  // boxes of static colliders that came or went, not yet settled
    std::uint32_t wakeRound_ = 1;     // counts settlings of every body
    std::vector<BodyImpl*> bodies_;
    std::vector<ColliderImpl*> leavingScratch_;  // the colliders of the body being removed
    std::vector<ColliderImpl*> scratch_;
    std::uint32_t nextKey_ = 0;
};

}  // namespace PhysicsDetail
