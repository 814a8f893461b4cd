#pragma once
// Bullet side of one Collider: its shape and, when it is static or a trigger, its own collision
// object. The world places it; see WorldImpl.
#include <cstdint>
#include <memory>

#include <btBulletDynamicsCommon.h>

#include "engine/core/Object.h"
#include "engine/physics/detail/ObjectTag.h"
#include "engine/physics/detail/ShapeBuild.h"

class Collider;

namespace PhysicsDetail {

class BodyImpl;
class WorldImpl;

class ColliderImpl {
public:
    explicit ColliderImpl(Collider& owner) : owner(owner) {}
    ~ColliderImpl();
    ColliderImpl(const ColliderImpl&) = delete;
    ColliderImpl& operator=(const ColliderImpl&) = delete;

    // Builds the shape at `scale`; the old shape stays alive in `previous` for whoever still uses it.
    void Rebuild(Vec3 scale, ShapeBuild& previous);
    // The collider's own pose in the world: its object's pose, moved to the shape's centre.
    btTransform WorldPose() const;
    bool isTrigger() const;
    int layer() const;
    // The collision object this collider's contacts come from: its own, or its body's.
    bool HasOwnObject() const { return object != nullptr && inWorld; }

    Collider& owner;
    WorldImpl* world = nullptr;  // set while registered
    BodyImpl* body = nullptr;    // set while part of (or, for a trigger, following) a body
    ShapeBuild build;
    std::unique_ptr<btCollisionObject> object;  // static or trigger colliders
    ObjectTag tag;
    btTransform localPose = btTransform::getIdentity();  // relative to the body
    std::uint32_t key = 0;                   // registration order in the world
    std::size_t slot = 0;                    // its place in the world's list
    std::uint64_t seenRevision = 0;          // transform revision the world last placed it at
    Vec3 seenScale{1.0f};
    bool inWorld = false;                    // its own object is in the Bullet world
    bool warnedStatic = false;
};

}  // namespace PhysicsDetail
